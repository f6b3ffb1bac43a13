/*
 * Draws spooled pages onto a QPainter, turning each primitive's millimetre frame into device
 * units. PaintPages reads the requested pages from the spool, starts a device page between them
 * and reports progress, which can stop the run. PaintPage derives the scale from the device's
 * resolution and hands each primitive to PaintPrimitive, which switches on its kind. A LateText is
 * first expanded by LateTextRuns, which evaluates its stored formulas against the page number and
 * the spool's page count, and the resulting runs are painted the same way.
 */
#include "platform/reportengine/PagePainter.h"

#include "platform/reportengine/Barcode.h"
#include "platform/reportengine/Formula.h"
#include "platform/reportengine/PageSpool.h"
#include "platform/reportengine/TextLines.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

namespace jornix {

namespace {

// The fitted rectangle is anchored at the frame's top left, not centred. For example, a 100×50
// picture in a 40×40 frame becomes 40×20 at the frame's corner.
QRectF Fitted(const QRectF& frame, QSizeF size, bool keepAspectRatio)
{
    if (!keepAspectRatio || size.isEmpty())
        return frame;
    size.scale(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.topLeft(), size);
}

// The picture's commands replayed into the frame: text as text, at the device's own resolution.
void PaintRecordedPicture(QPainter& painter, const PagePrimitive& primitive, const QRectF& frame)
{
    QPicture picture;
    picture.setData(primitive.data.constData(), uint(primitive.data.size()));
    const QRect bounds = picture.boundingRect();
    // An empty bounding box would make the scale below divide by zero, so nothing is drawn.
    if (bounds.isEmpty())
        return;
    const QRectF target = Fitted(frame, bounds.size(), primitive.keepAspectRatio);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    // This maps the picture's bounds onto the target. For example, bounds of 200×100 into a 50×25
    // target scale by 0.25 on each axis.
    painter.scale(target.width() / bounds.width(), target.height() / bounds.height());
    painter.translate(-bounds.topLeft());
    // Replay scales by the device's resolution over the picture's own; the scaling above already fits it.
    painter.scale(double(picture.logicalDpiX()) / painter.device()->logicalDpiX(),
                  double(picture.logicalDpiY()) / painter.device()->logicalDpiY());
    picture.play(&painter);
    painter.restore();
}

void PaintPrimitive(QPainter& painter, const PagePrimitive& primitive, double scale, int page, int lastPage)
{
    // scale is device units per millimetre. For example, at 300 dpi it is about 11.81, so a 10 mm
    // wide frame becomes about 118 units.
    const QRectF frame(primitive.frame.left() * scale, primitive.frame.top() * scale,
                       primitive.frame.width() * scale, primitive.frame.height() * scale);
    switch (primitive.kind) {
    case PrimitiveKind::TextRun:
        painter.setFont(FontOf(primitive.style));
        painter.setPen(primitive.style.colour);
        // drawText with a point places the text's baseline there. The ascent is added to the
        // millimetre top before scaling, so the run's frame top is the top of the text.
        painter.drawText(QPointF(frame.left(), (primitive.frame.top() + Ascent(primitive.style)) * scale),
                         primitive.text);
        break;
    case PrimitiveKind::LateText:
        for (const PagePrimitive& run : LateTextRuns(primitive, page, lastPage))
            PaintPrimitive(painter, run, scale, page, lastPage);
        break;
    case PrimitiveKind::Line:
        // The pen is at least one device unit wide, so thin lines stay visible on coarse devices.
        // For example, 0.05 mm at 96 dpi would be about 0.19 and is drawn as 1.
        painter.setPen(QPen(primitive.pen, std::max(primitive.penWidth * scale, 1.0)));
        painter.drawLine(frame.topLeft(), frame.bottomRight());
        break;
    case PrimitiveKind::Rectangle:
        // A pen width of zero or less draws the rectangle without an outline.
        painter.setPen(primitive.penWidth > 0 ? QPen(primitive.pen, std::max(primitive.penWidth * scale, 1.0))
                                              : QPen(Qt::NoPen));
        painter.setBrush(primitive.fill.isValid() ? QBrush(primitive.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(frame);
        // The brush is cleared so that the fill does not carry over to anything drawn after this
        // rectangle.
        painter.setBrush(Qt::NoBrush);
        break;
    case PrimitiveKind::Image: {
        QImage image;
        // Data that QImage cannot decode draws nothing.
        if (image.loadFromData(primitive.data))
            painter.drawImage(Fitted(frame, image.size(), primitive.keepAspectRatio), image);
        break;
    }
    case PrimitiveKind::Drawing: {
        // Recorded pictures are tested first. Any other drawing data is read as SVG, and data that
        // is neither draws nothing.
        if (IsRecordedPicture(primitive.data)) {
            PaintRecordedPicture(painter, primitive, frame);
            break;
        }
        QSvgRenderer drawing(primitive.data);
        if (drawing.isValid())
            drawing.render(&painter, Fitted(frame, drawing.defaultSize(), primitive.keepAspectRatio));
        break;
    }
    case PrimitiveKind::Barcode:
        // DrawBarcode returns false when it draws no barcode for this text and symbology.
        if (!DrawBarcode(painter, frame, primitive.text, primitive.symbology, primitive.showText,
                         primitive.style.colour)) {
            // A value the symbology refuses: the empty frame shows where the barcode belongs.
            painter.setPen(QPen(primitive.style.colour, std::max(0.25 * scale, 1.0)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        }
        break;
    }
}

} // namespace

std::vector<PagePrimitive> LateTextRuns(const PagePrimitive& late, int page, int lastPage)
{
    FormulaContext context;
    // Item names are matched without regard to case, in the order they were stored. value(at)
    // gives an empty value or type 0 if the lists are shorter than itemNames.
    context.items = [&late](const QString& name) -> std::optional<FormulaItem> {
        for (qsizetype at = 0; at < late.itemNames.size(); ++at)
            if (late.itemNames.at(at).compare(name, Qt::CaseInsensitive) == 0)
                return FormulaItem{late.itemValues.value(at), late.itemTypes.value(at)};
        return std::nullopt;
    };
    context.page = page;
    context.lastPage = lastPage;
    QStringList texts;
    for (const QString& formula : late.formulas)
        texts << Formula(formula).EvaluateForPrinting(context);
    const QStringList lines =
        BreakLines(texts.join(QLatin1Char('\n')), late.style, late.frame.width(), late.wrap);
    qsizetype count = lines.size();
    // A frame with height keeps only the lines that fit, but always at least one. For example, a
    // 12 mm frame with 5 mm lines gets 2. A frame of zero height keeps every line.
    if (late.frame.height() > 0)
        count = std::max<qsizetype>(1, qsizetype(late.frame.height() / LineHeight(late.style)));
    std::vector<PagePrimitive> runs;
    AddTextRuns(runs, lines, 0, count, late.style, late.frame.left(), late.frame.top(), late.frame.width());
    return runs;
}

void PaintPage(QPainter& painter, const Page& page, int lastPage)
{
    // The X resolution alone sets the scale for both axes.
    const double scale = painter.device()->logicalDpiX() / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PagePrimitive& primitive : page.primitives)
        PaintPrimitive(painter, primitive, scale, page.number, lastPage);
    painter.restore();
}

bool PaintPages(QPagedPaintDevice& device, QPainter& painter, PageSpool& spool, const QList<int>& pages,
                const std::function<bool(int done)>& progress, QString& error)
{
    // The last page is the spool's count, not the length of pages, so "of N" stays right when only
    // some pages are painted.
    const int lastPage = spool.PageCount();
    int done = 0;
    for (const int index : pages) {
        Page page;
        if (!spool.Read(index, page)) {
            error = QStringLiteral("page %1 cannot be read back from the page file").arg(index + 1);
            return false;
        }
        // No new page is started before the first page, since the device is already on one.
        if (done > 0 && !device.newPage()) {
            error = QStringLiteral("the output takes no further page");
            return false;
        }
        PaintPage(painter, page, lastPage);
        ++done;
        // When progress returns false, painting stops and the function returns false with error
        // left as it was.
        if (progress && !progress(done))
            return false;
    }
    return true;
}

} // namespace jornix
