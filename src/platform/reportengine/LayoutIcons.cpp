/*
 * Draws the icons of the layout object commands and of the stacking order commands onto a 32×32
 * transparent pixmap with antialiased QPainter calls and wraps the result in a QIcon. Each
 * function sets up the same pixmap and colours, then chooses its shapes from its argument.
 */
#include "platform/reportengine/LayoutIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace jornix {

// The pictures of the object commands, drawn so that they match at any size.
QIcon LayoutObjectIcon(ObjectKind kind)
{
    // The pixmap is filled transparent first, so everything outside the drawn shapes shows the
    // background it is placed on.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2e, 0x34, 0x36), accent(0x34, 0x65, 0xa4), light(0xdb, 0xe6, 0xf4);
    painter.setPen(QPen(ink, 2));
    // A kind without a case here gives an empty transparent icon.
    switch (kind) {
    case ObjectKind::Text: {
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(26);
        font.setBold(true);
        painter.setFont(font);
        // Plain text is drawn with the pen, so setting the accent colour here overrides the ink
        // pen set above.
        painter.setPen(accent);
        painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case ObjectKind::Line:
        painter.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(5, 27, 27, 5);
        break;
    case ObjectKind::Rectangle:
        painter.setBrush(light);
        painter.setPen(QPen(accent, 2.5));
        painter.drawRect(QRectF(4.5, 7.5, 23, 17));
        break;
    case ObjectKind::Picture: {
        painter.setBrush(QColor(0xfc, 0xe9, 0x4f));
        painter.setPen(QPen(ink, 1.5));
        painter.drawRect(QRectF(3.5, 5.5, 25, 21));
        painter.setBrush(QColor(0x73, 0xd2, 0x16));
        QPainterPath hills;
        hills.moveTo(4, 26);
        hills.lineTo(13, 14);
        hills.lineTo(19, 21);
        hills.lineTo(23, 17);
        hills.lineTo(28, 26);
        hills.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.drawPath(hills);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(22, 11), 2.5, 2.5);
        break;
    }
    case ObjectKind::Barcode:
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // Bar widths repeat as 1, 3, 2 because (bar * 5) % 3 cycles 0, 2, 1: the first bar covers
        // x = 4, then x advances to 5, 8, 10, 11, 14 and so on, and only even bars are filled,
        // which gives the gaps.
        for (int x = 4, bar = 0; x < 28; ++bar) {
            const int width = 1 + (bar * 5) % 3;
            if (bar % 2 == 0)
                painter.drawRect(x, 6, width, 20);
            x += width;
        }
        break;
    case ObjectKind::Table:
        painter.setBrush(Qt::white);
        painter.setPen(QPen(accent, 1.5));
        painter.drawRect(QRectF(3.5, 5.5, 25, 21));
        painter.fillRect(QRectF(4, 6, 24, 6), light);
        painter.drawLine(QPointF(4, 12), QPointF(28, 12));
        painter.drawLine(QPointF(4, 19), QPointF(28, 19));
        painter.drawLine(QPointF(12.5, 6), QPointF(12.5, 26));
        painter.drawLine(QPointF(20.5, 6), QPointF(20.5, 26));
        break;
    }
    return QIcon(pixmap);
}

// Two overlapping sheets, the front or the back one highlighted.
QIcon LayoutOrderIcon(bool front)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2e, 0x34, 0x36), accent(0x34, 0x65, 0xa4);
    // The sheets overlap in the square from 11.5 to 20.5; the forward sheet is drawn second, so it
    // covers that part of the back one.
    const QRectF back(4.5, 4.5, 16, 16), forward(11.5, 11.5, 16, 16);
    painter.setPen(QPen(ink, 1.5));
    // front decides which sheet gets the accent fill; the other one is white.
    painter.setBrush(front ? QColor(Qt::white) : accent);
    painter.drawRect(back);
    painter.setBrush(front ? accent : QColor(Qt::white));
    painter.drawRect(forward);
    return QIcon(pixmap);
}

} // namespace jornix
