#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// A picture of another program's document that the control cannot show as it came (a Windows metafile, an
// enhanced metafile, a picture too large to hold): the document shows a picture in its place (the metafile
// drawn, or a placeholder of its size that says what it is) and keeps the bytes as they came in that
// picture's text, so that they go wherever the picture goes (the own format's PNG keeps them) and are
// written back unchanged when the document is saved as RTF.
namespace jornix {

struct KeptPicture
{
    QByteArray kind; // the RTF control word of its format, parameter included: "wmetafile8", "emfblip"
    int width = 0;   // \picw and \pich as they came
    int height = 0;
    QByteArray data;
    bool operator==(const KeptPicture&) const = default;
};

// The picture shown, carrying the kept one.
QImage WithKeptPicture(QImage shown, const KeptPicture& kept);
// The picture kept in what a document shows; nothing for a picture of its own.
std::optional<KeptPicture> KeptPictureOf(const QImage& shown);
// A light grey box of the size (bounded to 4,000 pixels a side) with a thin frame and the label in it.
QImage PicturePlaceholder(QSize size, const QString& label);

} // namespace jornix
