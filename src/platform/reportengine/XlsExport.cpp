/*
 * Writes report rows as a BIFF8 workbook stream, the binary format of the older spreadsheet files,
 * then hands that stream to MakeWorkbookFile and saves the bytes it returns. WriteXls feeds each
 * exported row to a Workbook, which keeps every sheet's cell records and a table of distinct
 * strings in memory. Only when all the rows are in does Stream lay out the global records, the
 * shared strings and then each sheet, patching each sheet's position into its BOUNDSHEET entry.
 * Bytes builds little-endian record data and Put frames it with the record number and length. A
 * sheet that reaches its row limit is followed by a new one that repeats the column titles.
 */
#include "platform/reportengine/XlsExport.h"

#include "platform/reportengine/ExportPages.h"
#include "platform/reportengine/RowSpool.h"
#include "platform/reportengine/XlsContainer.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace jornix {

namespace {

// Record numbers of BIFF8.
enum Record : quint16
{
    Bof = 0x0809,
    Eof = 0x000A,
    CodePage = 0x0042,
    Window1 = 0x003D,
    Font = 0x0031,
    Xf = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    Dimensions = 0x0200,
    Window2 = 0x023E,
    LabelSst = 0x00FD,
    Number = 0x0203
};

// The most data one BIFF8 record may carry. Only the shared strings can grow past it, so
// SharedStrings splits them over CONTINUE records at this size.
constexpr qsizetype MaxRecordData = 8224;

// Cell formats: the fifteen style formats come first, as readers expect.
constexpr quint16 GeneralXf = 15;
constexpr quint16 DateXf = 16;     // built-in number format 14, the desktop's short date
constexpr quint16 DateTimeXf = 17; // built-in number format 22, date and time
constexpr quint16 TitleXf = 18;    // bold
constexpr quint16 BoldFont = 5;    // font index 4 does not exist in BIFF

// Appends values to data in little-endian order, as BIFF stores them. Each call returns the same
// object, so fields chain in record order.
class Bytes
{
public:
    QByteArray data;
    Bytes& U8(quint8 value)
    {
        data += char(value);
        return *this;
    }
    Bytes& U16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        data.append(bytes, 2);
        return *this;
    }
    Bytes& U32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        data.append(bytes, 4);
        return *this;
    }
    // The double's bits are copied unchanged and written as eight little-endian bytes, so the cell
    // holds the same IEEE value.
    Bytes& F64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        char bytes[8];
        qToLittleEndian(bits, bytes);
        data.append(bytes, 8);
        return *this;
    }
    // Writes UTF-16 code units of two bytes each. A character outside the Basic Multilingual Plane
    // takes two units, as QString holds it, and the lengths written elsewhere count units too.
    Bytes& Utf16(const QString& text)
    {
        for (const QChar c : text)
            U16(c.unicode());
        return *this;
    }
};

// Frames data with its record number and its length as 16 bits, so data must stay short. Cell
// records are small, and SharedStrings keeps its records within MaxRecordData.
void Put(QByteArray& stream, quint16 record, const QByteArray& data)
{
    Bytes header;
    header.U16(record).U16(quint16(data.size()));
    stream += header.data + data;
}

QByteArray BofRecord(quint16 type)
{
    Bytes bof;
    bof.U16(0x0600).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
    return bof.data;
}

// Weight 700 makes the bold font and 400 the regular one. The name follows as its length (5) in a
// byte, a flags byte, then its Latin-1 bytes.
QByteArray FontRecord(bool bold)
{
    Bytes font;
    font.U16(200).U16(0).U16(0x7FFF).U16(bold ? 700 : 400).U16(0).U8(0).U8(0).U8(0).U8(0);
    font.U8(5).U8(0);
    font.data += "Arial";
    return font.data;
}

// Records with style set stand for the fifteen style formats; the others are cell formats that
// name a font index and a built-in number format.
QByteArray XfRecord(quint16 font, quint16 format, bool style, quint8 used)
{
    Bytes xf;
    xf.U16(font).U16(format).U16(style ? 0xFFF5 : 0x0001).U8(0x20).U8(0).U8(0).U8(used);
    xf.U32(0).U32(0).U16(0x20C0);
    return xf.data;
}

// The shared strings in SST and CONTINUE records: a string that does not fit the record goes on in the next,
// which starts again with the string's flags byte; a string's length and flags are never split.
QByteArray SharedStrings(const QStringList& strings, quint32 uses)
{
    QByteArray stream;
    Bytes record;
    // The SST record opens with the count of all string cells, then the count of distinct strings.
    record.U32(uses).U32(quint32(strings.size()));
    quint16 type = Sst;
    // Writes the pending record under the current record number and makes every later one a
    // CONTINUE, so the first call writes the SST itself.
    const auto flush = [&] {
        Put(stream, type, record.data);
        record.data.clear();
        type = Continue;
    };
    for (const QString& text : strings) {
        // A string's 2-byte length and flags byte go in only with room for at least one character
        // after them (3 + 2 bytes); otherwise the record ends first. For example, with 8220 bytes
        // used, 8225 exceeds 8224 and a CONTINUE starts.
        if (record.data.size() + 3 + 2 > MaxRecordData)
            flush();
        record.U16(quint16(text.size())).U8(0x01);
        // An empty string is only its header, because the loop below writes no characters.
        qsizetype at = 0;
        while (at < text.size()) {
            // Room is counted in whole two-byte characters. For example, with 8003 bytes used
            // after a header, room is 110, and those characters fill the record to 8223. Room is
            // then 0, so the rest of the string goes on in a CONTINUE after a new flags byte.
            const qsizetype room = (MaxRecordData - record.data.size()) / 2;
            if (room <= 0) {
                flush();
                record.U8(0x01);
                continue;
            }
            const qsizetype take = std::min(room, text.size() - at);
            record.Utf16(text.mid(at, take));
            at += take;
        }
    }
    // The last record goes out even when no string was added, so an SST is always written.
    flush();
    return stream;
}

// Collects a workbook in memory: AddRow is called for each row, then Stream once the rows are
// done. The sheet list is never empty, because the constructor opens the first sheet.
class Workbook
{
public:
    // Titles past XlsMaxColumns are dropped, and columns_ then bounds the cells taken from every
    // row.
    explicit Workbook(const QStringList& columns)
        : titles_(columns.mid(0, XlsMaxColumns)), columns_(int(titles_.size()))
    {
        NewSheet();
    }

    void AddRow(const ExportRow& row)
    {
        // The row count includes the title row, so a full sheet is followed by one that starts
        // again with the titles.
        if (sheets_.back().rows >= XlsMaxRows)
            NewSheet();
        Sheet& sheet = sheets_.back();
        // Cells past the title count are dropped, and a short row leaves its later cells empty.
        const int count = int(std::min<std::size_t>(row.cells.size(), std::size_t(columns_)));
        for (int column = 0; column < count; ++column) {
            const ExportCell& cell = row.cells[std::size_t(column)];
            switch (cell.kind) {
            case ExportCell::Kind::Number:
                NumberCell(sheet, column, cell.number, GeneralXf);
                break;
            case ExportCell::Kind::Date: {
                // The serial is the number less XlsDateOffset. A whole serial such as 45000 shows
                // as a date, while one such as 45000.5 shows as date and time.
                const double serial = cell.number - XlsDateOffset;
                NumberCell(sheet, column, serial, serial == std::floor(serial) ? DateXf : DateTimeXf);
                break;
            }
            case ExportCell::Kind::Text:
                // Empty text writes no cell record, leaving the cell blank.
                if (!cell.text.isEmpty())
                    Text(sheet, column, cell.text, GeneralXf);
                break;
            }
        }
        // The row advances even when no cell was written, so empty rows keep their place.
        ++sheet.rows;
    }

    // The globals come first and are built whole, because a sheet's position is known only once
    // the globals, with all the shared strings, have their final size.
    QByteArray Stream() const
    {
        QByteArray globals;
        Put(globals, Bof, BofRecord(0x0005));
        Put(globals, CodePage, Bytes().U16(0x04B0).data);
        Put(globals, Window1,
            Bytes().U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x38).U16(0).U16(0).U16(1).U16(0x258).data);
        // Four regular fonts take indices 0 to 3, and the bold one that follows is addressed as
        // BoldFont.
        for (int font = 0; font < 4; ++font)
            Put(globals, Font, FontRecord(false));
        Put(globals, Font, FontRecord(true));
        // Fifteen style XFs come first, then cell XFs in the order GeneralXf 15, DateXf 16,
        // DateTimeXf 17 and TitleXf 18. Reordering these records would change what the constants
        // point at.
        for (int style = 0; style < 15; ++style)
            Put(globals, Xf, XfRecord(0, 0, true, 0));
        Put(globals, Xf, XfRecord(0, 0, false, 0));
        Put(globals, Xf, XfRecord(0, 14, false, 0x04));
        Put(globals, Xf, XfRecord(0, 22, false, 0x04));
        Put(globals, Xf, XfRecord(BoldFont, 0, false, 0x08));
        Put(globals, Style, Bytes().U16(0x8000).U8(0).U8(0xFF).data);
        // The offset in globals where each BOUNDSHEET record starts, so that its sheet position
        // can be patched in below.
        std::vector<qsizetype> entries;
        for (std::size_t at = 0; at < sheets_.size(); ++at) {
            // Sheets are named Report, Report 2, Report 3 and so on.
            const QByteArray name = at == 0 ? QByteArray("Report") : "Report " + QByteArray::number(at + 1);
            Bytes entry;
            // The position field starts as zero and is filled in once the sheets are laid out.
            entry.U32(0).U8(0).U8(0).U8(quint8(name.size())).U8(0);
            entry.data += name;
            entries.push_back(globals.size());
            Put(globals, BoundSheet, entry.data);
        }
        globals += SharedStrings(strings_, uses_);
        Put(globals, Eof, {});

        // Because stream begins as a copy of globals, the offsets in entries hold in it too. The
        // +4 steps over the record's number and length to reach the position field.
        QByteArray stream = globals;
        for (std::size_t at = 0; at < sheets_.size(); ++at) {
            // Each sheet's place in the stream goes into its BOUNDSHEET record.
            qToLittleEndian(quint32(stream.size()), stream.data() + entries[at] + 4);
            const Sheet& sheet = sheets_[at];
            Put(stream, Bof, BofRecord(0x0010));
            // The row count already includes the title row, and the column count is the number of
            // titles.
            Put(stream, Dimensions,
                Bytes().U32(0).U32(quint32(sheet.rows)).U16(0).U16(quint16(columns_)).U16(0).data);
            stream += sheet.cells;
            Put(stream, Window2,
                Bytes().U16(at == 0 ? 0x06B6 : 0x00B6).U16(0).U16(0).U32(0x40).U16(0).U16(0).U32(0).data);
            Put(stream, Eof, {});
        }
        return stream;
    }

private:
    // A sheet's cell records, written as the rows arrive, and its row count so far, which is also
    // the index of the next row.
    struct Sheet
    {
        QByteArray cells;
        int rows = 0;
    };

    // A sheet begins with the column titles.
    void NewSheet()
    {
        sheets_.emplace_back();
        for (int column = 0; column < columns_; ++column)
            Text(sheets_.back(), column, titles_.at(column), TitleXf);
        // Row 0 holds the titles, so the first data row has index 1.
        sheets_.back().rows = 1;
    }

    // Text goes in as an index into the shared strings, with its cell format.
    void Text(Sheet& sheet, int column, const QString& text, quint16 xf)
    {
        // Texts are cut to XlsMaxText before the lookup, so texts that differ only past the cut
        // share one entry.
        const QString cut = text.left(XlsMaxText);
        auto found = index_.constFind(cut);
        if (found == index_.constEnd()) {
            found = index_.insert(cut, quint32(strings_.size()));
            strings_ << cut;
        }
        // Every text cell counts as a use, repeated strings and titles included, for the SST
        // header.
        ++uses_;
        Put(sheet.cells, LabelSst,
            Bytes().U16(quint16(sheet.rows)).U16(quint16(column)).U16(xf).U32(*found).data);
    }

    void NumberCell(Sheet& sheet, int column, double value, quint16 xf)
    {
        Put(sheet.cells, Number,
            Bytes().U16(quint16(sheet.rows)).U16(quint16(column)).U16(xf).F64(value).data);
    }

    QStringList titles_;
    int columns_ = 0;
    std::vector<Sheet> sheets_;
    QStringList strings_;
    // Maps each distinct string to its index in strings_, so that a repeated string is stored
    // once.
    QHash<QString, quint32> index_;
    quint32 uses_ = 0;
};

} // namespace

bool WriteXls(const ExportSource& source, ExportFiles& files, QString& error)
{
    Workbook workbook(source.rows->Columns());
    // Returns false with error as ForEachRow leaves it. The callback always returns true, so every
    // row is taken.
    if (!ForEachRow(
            source,
            [&](const ExportRow& row, int) {
                workbook.AddRow(row);
                return true;
            },
            error))
        return false;
    const QByteArray stream = workbook.Stream();
    std::string bytes, reason;
    // A failure here turns the reason given into the error, together with the file's path.
    if (!MakeWorkbookFile(reinterpret_cast<const unsigned char*>(stream.constData()),
                          std::size_t(stream.size()), bytes, reason)) {
        error =
            QStringLiteral("\"%1\" cannot be written: %2").arg(files.Path(), QString::fromStdString(reason));
        return false;
    }
    if (!WriteSavedFile(
            files.Path(),
            [&](QIODevice& out) {
                // Succeeds only when every byte is written.
                return out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
            },
            error))
        return false;
    // The file is reported as written only after the save succeeded.
    files.Written(files.Path());
    return true;
}

} // namespace jornix
