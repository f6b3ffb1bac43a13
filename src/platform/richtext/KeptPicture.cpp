/*
 * Hides a picture's original RTF bytes inside the QImage shown in its place and reads them back,
 * and draws a labelled grey box for pictures that cannot be shown. WithKeptPicture stores the
 * kind, size and base64 data as three text entries of the image, which travel with it;
 * KeptPictureOf returns nothing unless the kind entry exists and passes isControlWord.
 */
#include "platform/richtext/KeptPicture.h"

#include <QPainter>

namespace jornix {
namespace {

const QString KindKey = QStringLiteral("KeptPictureKind");
const QString SizeKey = QStringLiteral("KeptPictureSize");
const QString DataKey = QStringLiteral("KeptPictureData");

// Accepts 1 to 32 characters of lowercase letters and digits starting with a letter: "wmetafile8"
// passes, "Wmf" and "8bit" fail.
bool isControlWord(const QByteArray& word)
{
    if (word.isEmpty() || word.size() > 32)
        return false;
    for (const char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    // Digits sort below 'a', so this rejects a leading digit.
    return word[0] >= 'a';
}

} // namespace

QImage WithKeptPicture(QImage shown, const KeptPicture& kept)
{
    shown.setText(KindKey, QString::fromLatin1(kept.kind));
    shown.setText(SizeKey, QStringLiteral("%1 %2").arg(kept.width).arg(kept.height));
    shown.setText(DataKey, QString::fromLatin1(kept.data.toBase64()));
    return shown;
}

std::optional<KeptPicture> KeptPictureOf(const QImage& shown)
{
    const QString kind = shown.text(KindKey);
    if (kind.isEmpty())
        return std::nullopt;
    KeptPicture kept;
    kept.kind = kind.toLatin1();
    // The text of a picture from a stored document is data from outside too: only a control word is written
    // back into RTF.
    if (!isControlWord(kept.kind))
        return std::nullopt;
    const QStringList size = shown.text(SizeKey).split(QLatin1Char(' '));
    // A missing or non-numeric part reads as 0; values are held to 0 through 16777216.
    kept.width = qBound(0, size.value(0).toInt(), 1 << 24);
    kept.height = qBound(0, size.value(1).toInt(), 1 << 24);
    kept.data = QByteArray::fromBase64(shown.text(DataKey).toLatin1());
    return kept;
}

QImage PicturePlaceholder(QSize size, const QString& label)
{
    // Keeps the image valid for a zero, negative or huge size.
    const QSize bounded(qBound(1, size.width(), 4000), qBound(1, size.height(), 4000));
    QImage image(bounded, QImage::Format_RGB32);
    image.fill(QColor(232, 232, 232));
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(QRect(QPoint(0, 0), bounded).adjusted(0, 0, -1, -1));
    painter.setPen(QColor(64, 64, 64));
    // The label in the largest letters up to 14 pixels that fit the box.
    const QRect inside = QRect(QPoint(0, 0), bounded).adjusted(3, 3, -3, -3);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    QFont font = painter.font();
    // Tries 14 pixels down to 6; when nothing fits, the label is drawn at 6.
    for (int pixels = 14; pixels >= 6; --pixels) {
        font.setPixelSize(pixels);
        painter.setFont(font);
        if (inside.contains(painter.boundingRect(inside, flags, label)))
            break;
    }
    painter.drawText(inside, flags, label);
    painter.end();
    return image;
}

} // namespace jornix
