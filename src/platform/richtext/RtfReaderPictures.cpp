// The RTF reader's pictures: the words of a \pict group, and the picture it gives, shown as it is, drawn, or
// as a placeholder that keeps its bytes.

#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/KeptPicture.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/WindowsMetafile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

#include <utility>

namespace jornix::rtf {

const WordTable& RtfReader::pictureWords()
{
    // The word of the picture's format; only PNG, JPEG and Windows metafiles are shown as they are.
    static const WordHandler format = [](RtfReader& reader, GroupState&, const ControlWord& word) {
        reader.picture_.kind =
            word.name.toByteArray() + (word.hasParameter ? QByteArray::number(word.parameter) : QByteArray());
        reader.picture_.format = word.name == "pngblip"     ? "png"
                                 : word.name == "jpegblip"  ? "jpg"
                                 : word.name == "wmetafile" ? "wmf"
                                                            : "";
    };
    static const WordTable table = [] {
        WordTable words;
        for (const char* name :
             {"pngblip", "jpegblip", "wmetafile", "macpict", "pmmetafile", "dibitmap", "wbitmap"})
            words.words.insert(QByteArrayView(name), format);
        words.words.insert("picw", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.picture_.width = word.value();
        });
        words.words.insert("pich", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.picture_.height = word.value();
        });
        words.words.insert("picwgoal", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.picture_.widthGoal = word.value();
        });
        words.words.insert("pichgoal", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.picture_.heightGoal = word.value();
        });
        words.words.insert("picscalex", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.picture_.scaleX = word.value();
        });
        words.words.insert("picscaley", [](RtfReader& reader, GroupState&, const ControlWord& word) {
            reader.picture_.scaleY = word.value();
        });
        // The other formats' words all end so: "emfblip", "pmmetafileblip" ...
        words.others = [](RtfReader& reader, GroupState& group, const ControlWord& word) {
            if (word.name.endsWith("blip"))
                format(reader, group, word);
        };
        return words;
    }();
    return table;
}

void RtfReader::insertPicture()
{
    Picture picture = std::exchange(picture_, Picture());
    const Destination destination = state().destination;
    if (picture.data.isEmpty() || (destination != Destination::Text && destination != Destination::Shape))
        return;
    ++pictureCount_;
    // The size it is shown at: its goal, else its own size (a metafile's in hundredths of a millimetre).
    const bool metafile = picture.kind.startsWith("wmetafile") || picture.kind == "emfblip" ||
                          picture.kind.startsWith("pmmetafile");
    const auto own = [&](int size) { return metafile ? size * 96.0 / 2540 : double(size); };
    double width =
        picture.widthGoal > 0 ? picture.widthGoal / double(TwipsPerLayoutUnit) : own(picture.width);
    double height =
        picture.heightGoal > 0 ? picture.heightGoal / double(TwipsPerLayoutUnit) : own(picture.height);
    width *= qBound(1, picture.scaleX, 1000) / 100.0;
    height *= qBound(1, picture.scaleY, 1000) / 100.0;
    bool kept = false;
    // A picture that gives no size of its own stands for one inch square until its own size is known.
    const QSize size(width < 1 ? 96 : qBound(1, qRound(width), 4000),
                     height < 1 ? 96 : qBound(1, qRound(height), 4000));
    const QImage image = pictureToShow(picture, size, &kept);
    if (width < 1 || height < 1) { // no size given: the size the picture has
        width = image.width();
        height = image.height();
    }
    enterParagraph();
    flushRun();
    const QString name =
        QStringLiteral("rtf-%1.%2")
            .arg(
                QString::fromLatin1(QCryptographicHash::hash(picture.data, QCryptographicHash::Sha1).toHex()),
                kept ? QStringLiteral("png") : QString::fromLatin1(picture.format));
    document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(qBound(1.0, width, 20000.0));
    format.setHeight(qBound(1.0, height, 20000.0));
    cursor_.insertImage(format);
    paragraphHasContent_ = true;
    if (destination == Destination::Shape)
        shapeHasPicture_ = true;
}

// The picture as the control shows it. A picture it cannot show as it came (a metafile, a format it does not
// read, one too large to hold, one cut short) is drawn by libwmf or stands as a placeholder that says why,
// and carries its bytes to be written back: kept tells.
QImage RtfReader::pictureToShow(const Picture& picture, QSize size, bool* kept)
{
    *kept = false;
    QString problem;
    if (picture.format == "png" || picture.format == "jpg") {
        QBuffer buffer;
        buffer.setData(picture.data);
        QImageReader reader(&buffer, picture.format);
        const QSize pixels = reader.size();
        // A picture cut short (the RTF ends inside it) is not half shown.
        const bool whole = picture.format == "png"
                               ? picture.data.size() >= 12 &&
                                     picture.data.right(12).startsWith(QByteArrayView("\0\0\0\0IEND", 8))
                               : picture.data.endsWith("\xff\xd9");
        if (pixels.isValid() && QImageReader::allocationLimit() > 0 &&
            qint64(pixels.width()) * pixels.height() * 4 >
                qint64(QImageReader::allocationLimit()) * 1024 * 1024)
            problem =
                QStringLiteral("Picture %1 (%2 x %3 pixels) is too large to show; it is kept as it came.")
                    .arg(pictureCount_)
                    .arg(pixels.width())
                    .arg(pixels.height());
        else if (QImage image; whole && reader.read(&image))
            return image;
        else
            problem = QStringLiteral("Picture %1 cannot be read; it is kept as it came.").arg(pictureCount_);
    }
    *kept = true;
    const KeptPicture keptPicture{picture.kind, picture.width, picture.height, picture.data};
    if (picture.format == "wmf")
        if (const QImage drawn = DrawWindowsMetafile(picture.data, size); !drawn.isNull())
            return WithKeptPicture(drawn, keptPicture);
    if (problem.isEmpty()) {
        const QString kind = picture.kind.startsWith("wmetafile") ? QStringLiteral("Windows metafile")
                             : picture.kind == "emfblip"          ? QStringLiteral("Enhanced metafile")
                             : picture.kind.isEmpty()             ? QStringLiteral("Picture")
                                                                  : QString::fromLatin1(picture.kind);
        return WithKeptPicture(
            PicturePlaceholder(size, QStringLiteral("%1 (picture %2)").arg(kind).arg(pictureCount_)),
            keptPicture);
    }
    if (problems_)
        problems_->append(problem);
    return WithKeptPicture(PicturePlaceholder(size, problem.section(QLatin1Char(';'), 0, 0)), keptPicture);
}

} // namespace jornix::rtf
