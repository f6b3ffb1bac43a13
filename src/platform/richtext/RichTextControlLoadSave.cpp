// The rich-text control's loading and saving: the formats it reads and writes, whole or the selection, in
// memory and in files.

#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/TypingFont.h"
#include "platform/runtime/SafeFileWriter.h"
#include "platform/runtime/TextFromOutside.h"

#include "platform/richtext/ButtonBar.h"
#include "platform/richtext/CodePages.h"
#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/HeaderFooterEditor.h"
#include "platform/richtext/HeadersFooters.h"
#include "platform/richtext/HtmlNesting.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/PagePainter.h"
#include "platform/richtext/ParagraphFrames.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/Ruler.h"
#include "platform/richtext/StatusBar.h"
#include "platform/richtext/TextFields.h"
#include "platform/richtext/WordConverter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <memory>

namespace jornix {
namespace {

QString noDocumentMessage()
{
    return QStringLiteral("The bytes are no document of this format.");
}

QString withoutObjects(QString text)
{
    return text.remove(QChar::ObjectReplacementCharacter);
}

// A document of its own holding the selection, with the images it shows.
void copySelection(const QTextDocument& source, const QTextCursor& selection, QTextDocument& target)
{
    target.setDefaultFont(source.defaultFont());
    QTextCursor cursor(&target);
    InsertWithImages(cursor, source, selection.selection());
}

// Text in which everything outside ASCII is written as RTF's Unicode characters, for the reader.
QByteArray rtfBytesOf(const QString& rtf)
{
    QByteArray bytes;
    bytes.reserve(rtf.size());
    for (const QChar c : rtf) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else
            bytes += "{\\uc0\\u" + QByteArray::number(qint16(c.unicode())) + '}';
    }
    return bytes;
}

bool writeFile(const QString& fileName, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (SafeFileWriter::WriteWhole(fileName, bytes, reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

} // namespace

void RichTextControl::loadWithoutChange(const std::function<void()>& load)
{
    const bool wasLoading = loading_;
    loading_ = true;
    HeadersFooters::Remove(*document()); // a document without them has none
    Fields().RemoveAll();
    load();
    applyPageLayout(); // a new document has the plain margins
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    loading_ = wasLoading;
}

bool RichTextControl::Load(const QByteArray& bytes, int format, QString* error)
{
    if (!IsLoadableTextFormat(format)) {
        if (error)
            *error = UnsupportedTextFormatMessage(format);
        return false;
    }
    bool loaded = true;
    QList<NamedStyle> styles;
    loadProblems_.clear();
    loadWithoutChange([&] {
        switch (format) {
        case TextFormat::PlainText: {
            QString text = DecodeTextFromOutside(bytes);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            // Plain text has no font of its own: it takes the one the user types with.
            const QTextCharFormat typing = TypingFont(textCursor());
            document()->clear();
            setPlainText(text);
            QTextCursor all(document());
            all.select(QTextCursor::Document);
            all.mergeBlockCharFormat(typing);
            all.mergeCharFormat(typing);
            setCurrentCharFormat(typing);
            break;
        }
        case TextFormat::Html: {
            document()->clear();
            setHtml(FlattenDeepHtml(DecodeHtml(bytes)));
            TakeImagesIn(*document());
            // A picture the page names that is missing, too large to hold or no picture shows as an empty
            // one.
            for (const QString& name : ImageNames(*document()))
                if (ImageResource(*document(), name).isNull())
                    loadProblems_ << QStringLiteral("The picture \"%1\" cannot be read.").arg(name);
            break;
        }
        case TextFormat::OwnFormat: {
            QList<TextField> fields;
            loaded = ReadOwnFormat(bytes, *document(), &styles, &fields);
            Fields().Restore(fields);
            break;
        }
        case TextFormat::Rtf: {
            // Read apart and put in whole, so that the editor lays the document out once.
            QTextDocument read;
            PageSettings page = page_;
            loaded = ReadRtf(bytes, read, &page, &loadProblems_);
            document()->clear();
            QTextCursor cursor(document());
            InsertWithImages(cursor, read, QTextDocumentFragment(&read));
            if (page != page_)
                SetPage(page);
            break;
        }
        }
        GiveImagesTheFontOfTheirText(*document());
    });
    if (namedStyles_ != styles) {
        namedStyles_ = styles;
        emit NamedStylesChanged();
    }
    if (!loaded && error)
        *error = noDocumentMessage();
    return loaded;
}

QByteArray RichTextControl::PlainTextOf(const QTextDocument& document)
{
    return (withoutObjects(document.toPlainText()) + QLatin1Char('\n')).toUtf8();
}

Conversion RichTextControl::Save(int format, bool selectionOnly) const
{
    Conversion result;
    if (!IsSupportedTextFormat(format)) {
        result.error = UnsupportedTextFormatMessage(format);
        return result;
    }
    if (format == TextFormat::PlainText) {
        // Every paragraph of the document ends with a line break, so an empty document is one byte long.
        result.bytes = selectionOnly ? withoutObjects(textCursor().selection().toPlainText()).toUtf8()
                                     : PlainTextOf(*document());
        return result;
    }
    // The page margins of page view belong to the view, not to the document: a copy without them is saved.
    std::unique_ptr<QTextDocument> copy;
    if (selectionOnly) {
        copy = std::make_unique<QTextDocument>();
        copySelection(*document(), textCursor(), *copy);
    } else if (viewMode_ == ViewMode::Page) {
        copy.reset(document()->clone());
        QTextFrameFormat root = copy->rootFrame()->frameFormat();
        root.setMargin(copy->documentMargin());
        copy->rootFrame()->setFrameFormat(root);
        HeadersFooters::Copy(*document(), *copy);
    }
    const QTextDocument& source = copy ? *copy : *document();
    switch (format) {
    case TextFormat::Html:
        result.bytes = html(source, QString(), QString(), nullptr);
        break;
    case TextFormat::Rtf:
        result.bytes = WriteRtf(source, page_);
        break;
    case TextFormat::Word:
        result.error = ConvertRtfToWord(WriteRtf(source, page_), result.bytes);
        if (!result.ok())
            result.bytes.clear();
        break;
    case TextFormat::Pdf:
        result.bytes = WritePdf(source, page_);
        break;
    default:
        result.bytes =
            WriteOwnFormat(source, namedStyles_, selectionOnly ? Fields().In(*copy) : Fields().All());
        break;
    }
    return result;
}

qint32 RichTextControl::SaveLength(int format, bool selectionOnly) const
{
    return qint32(Save(format, selectionOnly).bytes.size());
}

bool RichTextControl::LoadFile(const QString& fileName, int format, QString* error)
{
    if (!IsLoadableTextFormat(format)) {
        if (error)
            *error = UnsupportedTextFormatMessage(format);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if ((format == TextFormat::OwnFormat && !IsOwnFormat(bytes)) ||
        (format == TextFormat::Rtf && !IsRtf(bytes))) {
        if (error)
            *error = noDocumentMessage();
        return false;
    }
    // The pictures of an HTML page are files named relative to its folder: only while it loads do names point
    // there, and loading takes them into the document. Every other picture is a resource of the document
    // under a relative name, which a base URL left in place would send to a file that does not exist.
    if (format != TextFormat::Html)
        return Load(bytes, format, error);
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath() + QLatin1Char('/')));
    const bool loaded = Load(bytes, format, error);
    document()->setBaseUrl(QUrl());
    return loaded;
}

bool RichTextControl::SaveFile(const QString& fileName, int format, QString* error) const
{
    if (format == TextFormat::Html && imageSaveMode_ == 0) {
        const QFileInfo info(fileName);
        QList<std::pair<QString, QImage>> images;
        const QByteArray bytes = html(*document(), info.absolutePath(), info.completeBaseName(), &images);
        for (const auto& [path, image] : images)
            if (!writeFile(path, PngBytes(image), error))
                return false;
        return writeFile(fileName, bytes, error);
    }
    const Conversion conversion = Save(format);
    if (!conversion.ok()) {
        if (error)
            *error = conversion.error;
        return false;
    }
    return writeFile(fileName, conversion.bytes, error);
}

QByteArray RichTextControl::html(const QTextDocument& source, const QString& imageFolder,
                                 const QString& imageBase,
                                 QList<std::pair<QString, QImage>>* imageFiles) const
{
    // Embedded, a picture is named by its data; beside the file, by the file it is written to.
    QHash<QString, QString> sources;
    for (const QString& name : ImageNames(source)) {
        const QImage image = ImageResource(source, name);
        if (image.isNull())
            continue;
        if (imageFiles) {
            const QString file = QStringLiteral("%1-%2.png").arg(imageBase).arg(imageFiles->size() + 1);
            imageFiles->append({QDir(imageFolder).filePath(file), image});
            sources.insert(name, file);
        } else if (imageSaveMode_ == 1) {
            sources.insert(name, QStringLiteral("data:image/png;base64,") +
                                     QString::fromLatin1(PngBytes(image).toBase64()));
        }
    }
    if (sources.isEmpty())
        return source.toHtml().toUtf8();
    std::unique_ptr<QTextDocument> copy(source.clone());
    QList<std::pair<QTextFragment, QTextImageFormat>> renamed;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            if (format.isValid() && sources.contains(format.name())) {
                format.setName(sources.value(format.name()));
                renamed.append({it.fragment(), format});
            }
        }
    for (const auto& [fragment, format] : renamed) {
        QTextCursor cursor(copy.get());
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    return copy->toHtml().toUtf8();
}

QString RichTextControl::RTFSelText() const
{
    return QString::fromLatin1(WriteRtf(textCursor()));
}

void RichTextControl::SetRTFSelText(const QString& rtf)
{
    QTextCursor cursor = textCursor();
    loadProblems_.clear();
    if (InsertRtf(rtfBytesOf(rtf), cursor, &loadProblems_))
        setTextCursor(cursor);
}

} // namespace jornix
