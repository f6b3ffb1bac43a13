#include "platform/reportengine/EmfExport.h"

#include "platform/reportengine/ExportPages.h"
#include "platform/reportengine/PageSpool.h"
#include "platform/reportengine/TextLines.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

// libEMF's headers define min, max, ERROR, TRANSPARENT and more as macros: they come last, in this file only.
#include <libEMF/emf.h>

namespace jornix {

namespace {

COLORREF Colour(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

class Metafile
{
public:
    Metafile(const QString& path, const QSizeF& paper, const QString& title)
    {
        RECT frame{0, 0, LONG(std::lround(paper.width() * 100)), LONG(std::lround(paper.height() * 100))};
        // The program's name and the title, each ending with a NUL, and a NUL after both. libEMF copies the
        // description in whole words, so NULs beyond the end keep it from reading past the buffer.
        std::string description = QCoreApplication::applicationName().toLatin1().toStdString();
        description.push_back('\0');
        description += title.toLatin1().toStdString(); // the file's code page: other characters as "?"
        description.append(16, '\0');
        dc_ = CreateEnhMetaFileA(0, QFile::encodeName(path).constData(), &frame, description.c_str());
        if (!dc_)
            return;
        // Logical units of a hundredth of a millimetre, mapped on the reference device's pixels, so that
        // positions and font sizes keep their precision whatever the device's resolution.
        const int pixels = GetDeviceCaps(dc_, HORZRES);
        const int millimetres = GetDeviceCaps(dc_, HORZSIZE);
        const double perMillimetre =
            pixels > 0 && millimetres > 0 ? double(pixels) / millimetres : 300 / 25.4;
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowExtEx(dc_, frame.right, frame.bottom, nullptr);
        SetViewportExtEx(dc_, INT(std::lround(paper.width() * perMillimetre)),
                         INT(std::lround(paper.height() * perMillimetre)), nullptr);
        scale_ = 100;
        devicePerUnit_ = perMillimetre / scale_;
        SetBkMode(dc_, TRANSPARENT);
        SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
    }
    ~Metafile()
    {
        if (dc_)
            Close();
    }
    bool IsOpen() const { return dc_ != 0; }
    bool Close()
    {
        // libEMF throws when it cannot write the file: that is a page that could not be written.
        HENHMETAFILE metafile = 0;
        try {
            metafile = CloseEnhMetaFile(dc_);
        } catch (...) {
        }
        dc_ = 0;
        if (!metafile)
            return false;
        DeleteEnhMetaFile(metafile);
        return true;
    }

    int X(double millimetres) const { return int(std::lround(millimetres * scale_)); }

    void Text(const PagePrimitive& run)
    {
        LOGFONTW font{};
        font.lfHeight =
            -LONG(std::lround((run.style.pointSize > 0 ? run.style.pointSize : 10) * 25.4 / 72 * scale_));
        font.lfWeight = run.style.bold ? FW_BOLD : FW_NORMAL;
        font.lfItalic = run.style.italic;
        font.lfUnderline = run.style.underline;
        font.lfCharSet = DEFAULT_CHARSET;
        const QString face = run.style.fontFamily.left(LF_FACESIZE - 1);
        for (qsizetype at = 0; at < face.size(); ++at)
            font.lfFaceName[at] = WCHAR(face.at(at).unicode());
        HFONT handle = CreateFontIndirectW(&font);
        HGDIOBJ before = SelectObject(dc_, handle);
        SetTextColor(dc_, Colour(run.style.colour));
        const QString text = run.text;
        std::vector<WCHAR> characters(std::size_t(text.size()));
        for (qsizetype at = 0; at < text.size(); ++at)
            characters[std::size_t(at)] = WCHAR(text.at(at).unicode());
        TextOutW(dc_, X(run.frame.left()), X(run.frame.top() + Ascent(run.style)), characters.data(),
                 INT(characters.size()));
        SelectObject(dc_, before);
        DeleteObject(handle);
    }

    void Shape(const PagePrimitive& shape)
    {
        const bool outlined = shape.kind == PrimitiveKind::Line || shape.penWidth > 0;
        HPEN pen = outlined ? CreatePen(PS_SOLID, qMax(X(shape.penWidth), 1), Colour(shape.pen)) : HPEN(0);
        HGDIOBJ beforePen = SelectObject(dc_, pen ? HGDIOBJ(pen) : GetStockObject(NULL_PEN));
        if (shape.kind == PrimitiveKind::Line) {
            MoveToEx(dc_, X(shape.frame.left()), X(shape.frame.top()), nullptr);
            LineTo(dc_, X(shape.frame.right()), X(shape.frame.bottom()));
        } else {
            HBRUSH brush = shape.fill.isValid() ? CreateSolidBrush(Colour(shape.fill)) : HBRUSH(0);
            HGDIOBJ beforeBrush = SelectObject(dc_, brush ? HGDIOBJ(brush) : GetStockObject(NULL_BRUSH));
            Rectangle(dc_, X(shape.frame.left()), X(shape.frame.top()), X(shape.frame.right()),
                      X(shape.frame.bottom()));
            SelectObject(dc_, beforeBrush);
            if (brush)
                DeleteObject(brush);
        }
        SelectObject(dc_, beforePen);
        if (pen)
            DeleteObject(pen);
    }

    // libEMF's StretchDIBits writes nothing: a picture is a record of ours, which Finish puts in the place of
    // a fill-mode record with a value of its own, so that it keeps its place among the drawing.
    void Picture(const PagePrimitive& picture)
    {
        // Rows bottom up in blue, green, red order, each a multiple of four bytes long, as QImage keeps them.
        const QImage image =
            PrimitiveImage(picture, ExportPictureDpi).convertToFormat(QImage::Format_BGR888).mirrored();
        if (image.isNull())
            return;
        const int left = X(picture.frame.left()), top = X(picture.frame.top());
        const int width = X(picture.frame.width()), height = X(picture.frame.height());
        QByteArray record(BitmapRecordHead + int(image.sizeInBytes()), '\0');
        char* at = record.data();
        const auto put = [&](qsizetype offset, quint32 value) { qToLittleEndian(value, at + offset); };
        put(0, BitmapRecordType);
        put(4, quint32(record.size()));
        // The bounds in the reference device's pixels, as the header's are.
        put(8, quint32(qint32(std::floor(left * devicePerUnit_))));
        put(12, quint32(qint32(std::floor(top * devicePerUnit_))));
        put(16, quint32(qint32(std::ceil((left + width) * devicePerUnit_))));
        put(20, quint32(qint32(std::ceil((top + height) * devicePerUnit_))));
        put(24, quint32(left));
        put(28, quint32(top));
        put(32, 0); // the whole bitmap
        put(36, 0);
        put(40, quint32(image.width()));
        put(44, quint32(image.height()));
        put(48, 80); // the bitmap's header follows the record's
        put(52, 40);
        put(56, 120); // and its rows follow that
        put(60, quint32(image.sizeInBytes()));
        put(64, DIB_RGB_COLORS);
        put(68, SRCCOPY);
        put(72, quint32(width));
        put(76, quint32(height));
        put(80, 40); // BITMAPINFOHEADER
        put(84, quint32(image.width()));
        put(88, quint32(image.height()));
        qToLittleEndian(quint16(1), at + 92);  // planes
        qToLittleEndian(quint16(24), at + 94); // bits per pixel
        put(96, BI_RGB);
        put(100, quint32(image.sizeInBytes()));
        std::memcpy(at + BitmapRecordHead, image.constBits(), std::size_t(image.sizeInBytes()));
        SetPolyFillMode(dc_, INT(PlaceMarker + pictures_.size()));
        pictures_.push_back(record);
    }

    // The file libEMF wrote, with the pictures in their places and the header's sizes and bounds made whole.
    QByteArray Finish(const QByteArray& written) const
    {
        const auto dword = [](const QByteArray& bytes, qsizetype at) {
            return qFromLittleEndian<quint32>(bytes.constData() + at);
        };
        if (written.size() < 88)
            return {};
        QByteArray file;
        file.reserve(written.size());
        qint32 bounds[4] = {qint32(dword(written, 8)), qint32(dword(written, 12)), qint32(dword(written, 16)),
                            qint32(dword(written, 20))};
        for (qsizetype at = 0; at + 8 <= written.size();) {
            const quint32 type = dword(written, at), size = dword(written, at + 4);
            if (size < 8 || at + size > quint32(written.size()))
                return {};
            const quint32 mode = size == 12 ? dword(written, at + 8) : 0;
            if (type == PolyFillModeType && mode >= PlaceMarker && mode - PlaceMarker < pictures_.size()) {
                const QByteArray& picture = pictures_[mode - PlaceMarker];
                for (int side = 0; side < 4; ++side) {
                    const qint32 edge = qint32(dword(picture, 8 + side * 4));
                    bounds[side] = side < 2 ? (std::min)(bounds[side], edge) : (std::max)(bounds[side], edge);
                }
                file += picture;
            } else {
                file += written.mid(at, size);
            }
            at += size;
        }
        char* header = file.data();
        for (int side = 0; side < 4; ++side)
            qToLittleEndian(quint32(bounds[side]), header + 8 + side * 4);
        qToLittleEndian(quint32(file.size()), header + 48);
        return file;
    }

private:
    static constexpr quint32 BitmapRecordType = 81; // EMR_STRETCHDIBITS
    static constexpr int BitmapRecordHead = 120;    // the record's fields and the bitmap's header
    static constexpr quint32 PolyFillModeType = 19; // EMR_SETPOLYFILLMODE
    static constexpr quint32 PlaceMarker = 0x4A580000;

    HDC dc_ = 0;
    double scale_ = 1;
    double devicePerUnit_ = 1; // the reference device's pixels per logical unit
    std::vector<QByteArray> pictures_;
};

// A file in memory that libEMF, which writes only to files it opens itself, writes the page into, so that the
// page reaches the disk through the export's save file.
class MemoryFile
{
public:
    MemoryFile() : fd_(memfd_create("page.emf", MFD_CLOEXEC)) {}
    ~MemoryFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // A name that opens this same file.
    QString Path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }
    QByteArray ReadAll() const
    {
        QByteArray bytes;
        char block[65536];
        ssize_t n = 0;
        for (off_t at = 0; (n = pread(fd_, block, sizeof block, at)) > 0; at += n)
            bytes.append(block, qsizetype(n));
        return n < 0 ? QByteArray() : bytes;
    }

private:
    int fd_;
};

// Whether the bytes are a whole metafile: libEMF does not say when a write of it failed, but its header
// gives the file's length.
bool IsWholeMetafile(const QByteArray& bytes)
{
    constexpr qsizetype signature = 40, length = 48;
    if (bytes.size() < length + 4)
        return false;
    const auto dword = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    return dword(signature) == 0x464D4520u && dword(length) == quint32(bytes.size()); // " EMF"
}

} // namespace

bool WriteEmf(const ExportSource& source, ExportFiles& files, QString& error)
{
    const int lastPage = source.spool.PageCount();
    return ForEachPage(
        source,
        [&](const Page& page, int n) {
            const QString path = files.PagePath(n);
            MemoryFile memory;
            if (!memory.IsOpen()) {
                error = QStringLiteral("\"%1\" cannot be written: %2")
                            .arg(path, QString::fromLocal8Bit(strerror(errno)));
                return false;
            }
            Metafile metafile(memory.Path(), page.paper, source.title);
            if (!metafile.IsOpen()) {
                error = QStringLiteral("\"%1\" cannot be written").arg(path);
                return false;
            }
            for (const PagePrimitive& primitive : ResolvedPrimitives(page, lastPage)) {
                switch (primitive.kind) {
                case PrimitiveKind::TextRun:
                    metafile.Text(primitive);
                    break;
                case PrimitiveKind::Line:
                case PrimitiveKind::Rectangle:
                    metafile.Shape(primitive);
                    break;
                case PrimitiveKind::Image:
                case PrimitiveKind::Drawing:
                case PrimitiveKind::Barcode:
                    metafile.Picture(primitive);
                    break;
                case PrimitiveKind::LateText:
                    break;
                }
            }
            const QByteArray bytes = metafile.Close() ? metafile.Finish(memory.ReadAll()) : QByteArray();
            if (!IsWholeMetafile(bytes)) {
                error = QStringLiteral("\"%1\" cannot be written: the page could not be drawn").arg(path);
                return false;
            }
            if (!WriteSavedFile(
                    path, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); }, error))
                return false;
            files.Written(path);
            return true;
        },
        error);
}

} // namespace jornix
