/*
 * Writes the report as one MHTML file, a MIME multipart/related message. Its first part is the
 * HTML of every page, and the following parts are the PNG pictures that the HTML refers to.
 * WriteMhtml walks the spool twice with ForEachPage: once to stream the HTML and once to encode
 * the pictures. Both passes name pictures through PictureName, so the HTML references match the
 * Content-Location of each picture part. All bytes go out through WriteSavedFile, and the file is
 * registered with files only after the write succeeds.
 */
#include "platform/reportengine/MhtmlExport.h"

#include "platform/reportengine/ExportPages.h"
#include "platform/reportengine/HtmlExport.h"
#include "platform/reportengine/PageSpool.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

namespace jornix {

namespace {

// The same name appears in the HTML and in the Content-Location of the matching picture part. For
// example, page 2 and picture 3 give page2-picture3.png.
QString PictureName(int page, int k)
{
    return QStringLiteral("page%1-picture%2.png").arg(page).arg(k);
}

// Base64 in lines of 76 characters, as MIME asks.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // Room is reserved for the encoded text plus a CR LF after each full line, with a little
    // spare.
    lines.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    // The last line may be shorter than 76 characters, and empty data gives an empty result.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + "\r\n";
    return lines;
}

// A header value in plain ASCII: other characters and line breaks would end or break the header.
QByteArray HeaderText(const QString& text)
{
    QByteArray ascii;
    // Each QChar outside the printable range 0x20–0x7E becomes '_'. A character stored as a
    // surrogate pair therefore becomes two underscores.
    for (const QChar c : text)
        ascii += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? char(c.unicode()) : '_';
    return ascii;
}

} // namespace

bool WriteMhtml(const ExportSource& source, ExportFiles& files, QString& error)
{
    const int lastPage = source.spool.PageCount();
    // The boundary contains '-', '=' and '_'. None of these is in the base64 alphabet, so no line
    // of a base64 body can be mistaken for a boundary line.
    const QByteArray boundary = "----=_Part_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // This lambda is handed to WriteSavedFile and returns false at the first write that fails.
    const auto write = [&](QIODevice& out) {
        // A write counts as successful only when every byte was accepted.
        const auto put = [&out](const QByteArray& bytes) { return out.write(bytes) == bytes.size(); };
        const QByteArray header =
            "From: <Saved by " + HeaderText(QCoreApplication::applicationName()) +
            ">\r\nSubject: " + HeaderText(source.title) +
            "\r\nDate: " + QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date).toLatin1() +
            "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related; type=\"text/html\"; "
            "boundary=\"" +
            boundary + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n";
        if (!put(header) || !put("--" + boundary +
                                 "\r\nContent-Type: text/html; charset=\"utf-8\"\r\n"
                                 "Content-Transfer-Encoding: base64\r\n"
                                 "Content-Location: report.html\r\n\r\n"))
            return false;
        // The HTML part goes out page by page, in base64 so that every line stays short and 8-bit safe;
        // whole lines of 57 bytes are encoded as they come.
        QByteArray pending = html::Head(source.title).toUtf8();
        // Pending bytes are encoded only in multiples of 57, because 57 bytes give exactly 76
        // base64 characters. The output then stays one continuous base64 stream across flushes,
        // with no padding in the middle. For example, with 200 bytes pending, 171 are written as 3
        // lines and 29 wait for the next page. flush(true) writes the remainder with its padding.
        const auto flush = [&](bool all) {
            const qsizetype whole = all ? pending.size() : pending.size() / 57 * 57;
            const bool written = put(Base64Lines(pending.left(whole)));
            pending.remove(0, whole);
            return written;
        };
        const bool pages = ForEachPage(
            source,
            [&](const Page& page, int) {
                // Each picture in the page body is referred to by the name PictureName gives it.
                pending += html::PageBody(page, lastPage, [&page](const PagePrimitive&, int k) {
                               return PictureName(page.number, k);
                           }).toUtf8();
                return flush(false);
            },
            error);
        pending += html::Tail().toUtf8();
        // The extra CR LF after the last base64 line separates the HTML part from the next
        // boundary.
        if (!pages || !flush(true) || !put("\r\n"))
            return false;
        // The pictures, read again page by page in the same order.
        ExportSource again = source;
        // The copy drops the progress reporter, so only the first pass reports progress.
        again.progress = nullptr;
        const bool pictures = ForEachPage(
            again,
            [&](const Page& page, int) {
                int k = 0;
                // The second pass numbers pictures with k from 1, counting only images, drawings
                // and barcodes in page order. The names in the first pass must be numbered the
                // same way, or the references in the HTML will not find their parts.
                for (const PagePrimitive& primitive : page.primitives) {
                    if (primitive.kind != PrimitiveKind::Image && primitive.kind != PrimitiveKind::Drawing &&
                        primitive.kind != PrimitiveKind::Barcode)
                        continue;
                    const QByteArray part =
                        "--" + boundary +
                        "\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
                        "Content-Location: " +
                        PictureName(page.number, ++k).toLatin1() + "\r\n\r\n" +
                        Base64Lines(ExportPngBytes(PrimitiveImage(primitive, ExportPictureDpi))) + "\r\n";
                    if (!put(part))
                        return false;
                }
                return true;
            },
            error);
        // The closing boundary, ending in "--", is written only when every picture part was
        // written.
        return pictures && put("--" + boundary + "--\r\n");
    };
    if (!WriteSavedFile(files.Path(), write, error))
        return false;
    files.Written(files.Path());
    return true;
}

} // namespace jornix
