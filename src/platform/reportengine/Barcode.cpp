/*
 * Turns a barcode type's name into a zint symbology and draws a value encoded with it into a frame
 * with a QPainter. BarcodeSymbology folds the name before looking it up, so spacing, punctuation
 * and case do not matter. DrawBarcode encodes the value into zint's vector form and scales that to
 * the frame, keeping the proportions for symbologies zint marks as fixed ratio. It then paints the
 * rectangles, hexagons, circles and texts in the one colour. The zint symbol is held by a
 * unique_ptr with SymbolDeleter, so it is freed on every return.
 */
#include "platform/reportengine/Barcode.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPolygonF>

#include <zint.h>

#include <cmath>
#include <memory>

namespace jornix {

namespace {

// Keeps letters and digits only, in lower case: "EAN-13" and "Ean 13" both give "ean13".
QString Folded(const QString& name)
{
    QString folded;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            folded += c.toLower();
    return folded;
}

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

int BarcodeSymbology(const QString& name)
{
    // Some names share a type, such as "ean13", "ean8" and "ean", so the name alone does not
    // choose between them.
    static const QHash<QString, int> names{
        {"code128", BARCODE_CODE128},
        {"code39", BARCODE_CODE39},
        {"code39extended", BARCODE_EXCODE39},
        {"code93", BARCODE_CODE93},
        {"code11", BARCODE_CODE11},
        {"codabar", BARCODE_CODABAR},
        {"ean13", BARCODE_EANX},
        {"ean8", BARCODE_EANX},
        {"ean", BARCODE_EANX},
        {"ean128", BARCODE_GS1_128},
        {"gs1128", BARCODE_GS1_128},
        {"ean14", BARCODE_EAN14},
        {"upca", BARCODE_UPCA},
        {"upce", BARCODE_UPCE},
        {"isbn", BARCODE_ISBNX},
        {"interleaved2of5", BARCODE_C25INTER},
        {"2of5", BARCODE_C25STANDARD},
        {"itf14", BARCODE_ITF14},
        {"postnet", BARCODE_POSTNET},
        {"msi", BARCODE_MSI_PLESSEY},
        {"pharmacode", BARCODE_PHARMA},
        {"qr", BARCODE_QRCODE},
        {"qrcode", BARCODE_QRCODE},
        {"microqr", BARCODE_MICROQR},
        {"datamatrix", BARCODE_DATAMATRIX},
        {"pdf417", BARCODE_PDF417},
        {"micropdf417", BARCODE_MICROPDF417},
        {"aztec", BARCODE_AZTEC},
        {"maxicode", BARCODE_MAXICODE},
        {"telepen", BARCODE_TELEPEN},
    };
    // 0 marks an unknown name, and DrawBarcode rejects it.
    return names.value(Folded(name), 0);
}

bool DrawBarcode(QPainter& painter, const QRectF& frame, const QString& value, const QString& symbology,
                 bool showText, const QColor& colour, QString* error)
{
    const int id = BarcodeSymbology(symbology);
    if (id == 0) {
        if (error)
            *error = QStringLiteral("the barcode type \"%1\" is not known").arg(symbology);
        return false;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    // A symbol that cannot be created fails without an error text.
    if (!symbol)
        return false;
    symbol->symbology = id;
    symbol->show_hrt = showText ? 1 : 0;
    // In this mode zint takes the input as UTF-8, hence toUtf8 below.
    symbol->input_mode = UNICODE_MODE;
    const QByteArray data = value.toUtf8();
    // Results below ZINT_ERROR are warnings, and the symbol is still drawn.
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    const zint_vector* vector = symbol->vector;
    if (result >= ZINT_ERROR || !vector || vector->width <= 0 || vector->height <= 0) {
        if (error)
            *error = QString::fromUtf8(symbol->errtxt);
        return false;
    }

    // For example, a vector of 100x50 units in a 200x50 frame gives sx 2 and sy 1. At a fixed
    // ratio both become 1, and the origin moves right by (200-100)/2 = 50 to centre the symbol.
    double sx = frame.width() / vector->width;
    double sy = frame.height() / vector->height;
    QPointF origin = frame.topLeft();
    if (ZBarcode_Cap(id, ZINT_CAP_FIXED_RATIO) & ZINT_CAP_FIXED_RATIO) {
        sx = sy = std::min(sx, sy);
        origin +=
            QPointF((frame.width() - vector->width * sx) / 2, (frame.height() - vector->height * sy) / 2);
    }
    // Maps zint's coordinates, measured from the symbol's top left, into the frame.
    const auto at = [&](double x, double y) { return QPointF(origin.x() + x * sx, origin.y() + y * sy); };

    // The restore at the end gives the caller back its pen, brush and font.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const zint_vector_rect* rect = vector->rectangles; rect; rect = rect->next) {
        if (rect->colour == 8) // white: the background shows through
            continue;
        painter.drawRect(QRectF(at(rect->x, rect->y), QSizeF(rect->width * sx, rect->height * sy)));
    }
    for (const zint_vector_hexagon* hexagon = vector->hexagons; hexagon; hexagon = hexagon->next) {
        QPolygonF corners;
        for (int corner = 0; corner < 6; ++corner) {
            // With no rotation the corners lie at 30, 90, ... 330 degrees; if sx and sy differ,
            // the hexagon stretches with the frame.
            const double angle = (60.0 * corner + 30 + hexagon->rotation) * M_PI / 180;
            const double radius = hexagon->diameter / 2;
            corners << at(hexagon->x + radius * std::cos(angle), hexagon->y + radius * std::sin(angle));
        }
        painter.drawPolygon(corners);
    }
    for (const zint_vector_circle* circle = vector->circles; circle; circle = circle->next) {
        // A circle with a non-zero colour is painted white and any other in the chosen colour; the
        // brush is left as it was last set.
        painter.setBrush(circle->colour ? QColor(Qt::white) : colour);
        const double radius = circle->diameter / 2;
        painter.drawEllipse(at(circle->x, circle->y), radius * sx, radius * sy);
    }
    // drawText paints with the pen, not the brush.
    painter.setPen(colour);
    for (const zint_vector_string* string = vector->strings; string; string = string->next) {
        QFont font(QStringLiteral("Sans Serif"));
        // The font scales with the height and is at least 1 pixel, so a tiny frame still gets a
        // valid size.
        font.setPixelSize(std::max(1, int(std::lround(string->fsize * sy))));
        painter.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length);
        const double width = painter.fontMetrics().horizontalAdvance(text);
        const QPointF base = at(string->x, string->y);
        // halign 1 puts the text's left edge at x, 2 puts its right edge there, and anything else
        // centres it: a 40-pixel text at x 100 centred starts at 80.
        const double x = string->halign == 1   ? base.x()
                         : string->halign == 2 ? base.x() - width
                                               : base.x() - width / 2;
        painter.drawText(QPointF(x, base.y()), text);
    }
    painter.restore();
    return true;
}

} // namespace jornix
