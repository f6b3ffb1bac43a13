/*
 * Drives report exports to PDF, pictures, spreadsheet, HTML, MHTML, XML, RTF and text, and checks
 * the files they write. Two layouts are written once into a temporary folder: a contact list with
 * a table and a barcode, and a card layout of one page per record. Most tests open a job, set the
 * export parameters and print records as the program does, then end the run. Some skip the print
 * engine: they fill a PageSpool and RowSpool and call RunExport with a format's writer directly.
 * The files are read back with byte offsets, external tools such as python3 with xlrd, xmllint and
 * unrtf, and a small MIME splitter.
 */
#include "platform/reportengine/ExportOutput.h"
#include "platform/reportengine/Pager.h"
#include "platform/reportengine/PageSpool.h"
#include "platform/reportengine/RowSpool.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/ShellOpen.h"

#include "platform/reportengine/ReportRuns.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>

using namespace jornix;
using namespace jornix::test;
using namespace ReportResult;

namespace {

// The company name holds every character that HTML and XML must escape.
const QString Company = QStringLiteral("O'Neil & <Partners> \"Ltd\"");
// The notes hold an XML CDATA end, a closing table-cell tag, and RTF braces and backslashes. They
// must come out as literal text in each format.
const QString Notes = QStringLiteral("]]></td>{\\b x}\\par");

// The engine's date value of a day.
QString DateValue(const QDate& date)
{
    // The engine's date value is the Julian day number less one. The spreadsheet test expects the
    // serial 45351 for 2024-02-29 and 36525 for 1999-12-31.
    return QString::number(date.toJulianDay() - 1);
}

// A list of contacts: a heading, a barcode as the page's picture and a table of four columns.
ReportLayout ContactList()
{
    ReportLayout layout;
    layout.projectType = ProjectType::List;
    layout.description = "Contacts";
    // The heading is a quoted literal, so it prints as the text "Contact list" on every page.
    layout.Layer(LayoutLayer::EveryPage).push_back(TextObject(QRectF(0, 0, 120, 8), {"\"Contact list\""}));
    LayoutObject barcode;
    barcode.kind = ObjectKind::Barcode;
    barcode.frame = QRectF(130, 0, 50, 12);
    barcode.barcodeFormula = "\"JORNIX\"";
    layout.Layer(LayoutLayer::EveryPage).push_back(barcode);
    LayoutObject table;
    table.kind = ObjectKind::Table;
    table.frame = QRectF(0, 20, 190, 240);
    // Column widths in millimetres: 70 + 60 + 25 + 35 = 190, the table's full width. The text
    // export's column check relies on the Company column being 70 mm wide.
    table.table.columns = {{"Company", 70}, {"Notes", 60}, {"Amount", 25}, {"Due", 35}};
    // One data line whose four cells are the field names that PrintContacts defines for each
    // record.
    table.table.dataLines = {Line({"Contacts.Company", "Contacts.Notes", "Contacts.Amount", "Contacts.Due"})};
    layout.Layer(LayoutLayer::EveryPage).push_back(table);
    return layout;
}

// A card per record: one page each.
ReportLayout Cards()
{
    ReportLayout layout;
    layout.projectType = ProjectType::Card;
    // The text object is named "Company", and its formula is the variable that PrintCards sets.
    LayoutObject name = TextObject(QRectF(0, 0, 150, 10), {"Contacts.Company"});
    name.name = "Company";
    layout.Layer(LayoutLayer::EveryPage).push_back(name);
    LayoutObject frame;
    frame.kind = ObjectKind::Rectangle;
    frame.frame = QRectF(0, 20, 100, 50);
    layout.Layer(LayoutLayer::EveryPage).push_back(frame);
    return layout;
}

// The four values are kept as the engine's texts. Amount and due are handed over as Numeric and
// Date fields, so an empty or unreadable value reaches the export's type handling.
struct Contact
{
    QString company;
    QString notes;
    QString amount;
    QString due;
};

// A job that is to export `file` in `folder`, for writers run on pages and rows made by the test.
ReportJob& ExportJob(ReportJobs& engine, const QString& format, const QString& folder, const QString& file)
{
    // Only the file and folder parameters are set, and the run is never started here. The returned
    // job just carries the export's target, its files written and its cancel flag for RunExport.
    const int job = engine.LlJobOpen(1);
    engine.LlXSetParameterA(job, 1, format, "Export.File", file);
    engine.LlXSetParameterA(job, 1, format, "Export.Path", folder);
    return *engine.Job(job);
}

void PrintContacts(ReportJobs& engine, int job, const QList<Contact>& contacts)
{
    // The first LlPrint opens the first page before any record is printed.
    engine.LlPrint(job);
    for (const Contact& contact : contacts) {
        engine.LlDefineFieldExtA(job, "Contacts.Company", contact.company, ReportItemType::Text, 0);
        engine.LlDefineFieldExtA(job, "Contacts.Notes", contact.notes, ReportItemType::Text, 0);
        engine.LlDefineFieldExtA(job, "Contacts.Amount", contact.amount, ReportItemType::Numeric, 0);
        engine.LlDefineFieldExtA(job, "Contacts.Due", contact.due, ReportItemType::Date, 0);
        // Each record may overflow onto a new page; PrintListRecord prints the page and retries
        // until the record fits.
        PrintListRecord(engine, job);
    }
    // Ends the table's records before the run is ended.
    engine.LlPrintFieldsEnd(job);
}

void PrintCards(ReportJobs& engine, int job, int cards)
{
    for (int card = 1; card <= cards; ++card) {
        // Each card's company is set before LlPrint, so each printed page carries "Card 1", "Card
        // 2" and so on.
        engine.LlDefineVariableExtA(job, "Contacts.Company", QString("Card %1").arg(card),
                                    ReportItemType::Text, 0);
        engine.LlPrint(job);
    }
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so the checks that follow fail on its contents
    // rather than crash here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 Dword(const QByteArray& bytes, int at)
{
    // An offset whose four bytes pass the end of the data gives 0 instead of reading beyond it.
    // This keeps the record walk below from overrunning on a broken file.
    return bytes.size() >= at + 4 ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

qint32 Long(const QByteArray& bytes, int at)
{
    // The same four little-endian bytes taken as signed, for coordinates that may be negative.
    return qint32(Dword(bytes, at));
}

// The exit code and output of a program.
std::pair<int, QString> Execute(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that has not finished after 30 seconds gives exit code -1 and no output.
    if (!process.waitForFinished(30000))
        return {-1, {}};
    // Standard error is appended to standard output, so a failure message from the tool shows in
    // the test's report.
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// The parts of a MIME multipart message: their headers and their decoded bodies.
struct MimePart
{
    QString headers;
    QByteArray body;
};

QList<MimePart> MimeParts(const QByteArray& message)
{
    // The first boundary="..." anywhere in the message names the marker. Without one, the result
    // is no parts.
    const QRegularExpressionMatch boundary =
        QRegularExpression("boundary=\"([^\"]+)\"").match(QString::fromLatin1(message));
    QList<MimePart> parts;
    if (!boundary.hasMatch())
        return parts;
    const QList<QByteArray> pieces = message.split('\n');
    const QByteArray marker = "--" + boundary.captured(1).toLatin1();
    QList<QByteArray> chunks;
    QByteArray current;
    bool inPart = false;
    for (QByteArray line : pieces) {
        // Trimming drops the carriage returns of CRLF lines, so a blank line between headers and
        // body comes out as "\n\n".
        line = line.trimmed();
        // Each marker line ends the part being collected. A marker ending in "--" closes the
        // message, so the lines after it are not collected.
        if (line.startsWith(marker)) {
            if (inPart)
                chunks << current;
            current.clear();
            inPart = !line.endsWith("--");
            continue;
        }
        if (inPart)
            current += line + '\n';
    }
    for (const QByteArray& chunk : chunks) {
        // The first blank line splits the part's headers from its body.
        const qsizetype split = chunk.indexOf("\n\n");
        MimePart part;
        part.headers = QString::fromLatin1(chunk.left(split));
        // The body's line breaks are removed before decoding. With AbortOnBase64DecodingErrors, a
        // body that is not valid base64 decodes to an empty array.
        part.body = QByteArray::fromBase64(chunk.mid(split + 2).replace('\n', QByteArray()),
                                           QByteArray::AbortOnBase64DecodingErrors);
        parts << part;
    }
    return parts;
}

} // namespace

class TestExports : public QObject
{
    Q_OBJECT

    QTemporaryDir folder_;
    // Every path under the fixture's one temporary folder, which holds the layouts and most
    // exports.
    QString Path(const QString& name) const { return folder_.filePath(name); }

    // Runs an export of the contacts in a folder of its own and gives the files written.
    QStringList ExportContacts(const QString& format, const QString& file, const QList<Contact>& contacts,
                               QString* error = nullptr, const QString& folder = {})
    {
        // A new engine is used for each export, so no job state carries over between calls.
        ReportJobs engine;
        // Without a folder of its own, the export goes into the fixture folder beside the layouts.
        const int job = StartExport(engine, 2, Path("contacts.rpt"), format,
                                    folder.isEmpty() ? folder_.path() : folder, file);
        PrintContacts(engine, job, contacts);
        const int ended = engine.LlPrintEnd(job, 0);
        if (error)
            *error = ended == Ok ? QString() : engine.Job(job)->lastError;
        QString files;
        // The files written come back as one string, with paths joined by ';'. An empty string
        // means none were written and gives an empty list.
        engine.LlGetOptionStringA(job, ReportOptionString::FilesWritten, files, 10240);
        engine.LlJobClose(job);
        return files.isEmpty() ? QStringList() : files.split(';');
    }

private slots:
    void initTestCase()
    {
        // Both layouts are written once for the whole run. A failure to write them stops the
        // program through qFatal.
        Write(ContactList(), Path("contacts.rpt"));
        Write(Cards(), Path("cards.rpt"));
    }

    // Ends the program threads that showResultOpensTheFirstFile starts, before the application
    // quits.
    void cleanupTestCase() { EndProgramThreads(); }

    void pictureExportsWriteAFilePerPage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("expected");
        // The first page keeps the asked-for name. Each later page is prefixed with its number and
        // an underscore: 2_week.bmp, 3_week.bmp.
        QTest::newRow("three BMP pages")
            << "PICTURE_BMP"
            << "week.bmp" << 3 << QStringList{"week.bmp", "2_week.bmp", "3_week.bmp"};
        QTest::newRow("one BMP page") << "PICTURE_BMP"
                                      << "day.bmp" << 1 << QStringList{"day.bmp"};
        QTest::newRow("three EMF pages")
            << "PICTURE_EMF"
            << "week.emf" << 3 << QStringList{"week.emf", "2_week.emf", "3_week.emf"};
        QTest::newRow("one EMF page") << "PICTURE_EMF"
                                      << "day.emf" << 1 << QStringList{"day.emf"};
        QTest::newRow("two JPG pages") << "PICTURE_JPEG"
                                       << "week.jpg" << 2 << QStringList{"week.jpg", "2_week.jpg"};
    }

    void pictureExportsWriteAFilePerPage()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(QStringList, expected);
        QTemporaryDir out;
        ReportJobs engine;
        const int job = StartExport(engine, 3, Path("cards.rpt"), format, out.path(), file);
        PrintCards(engine, job, pages);
        // LlPrintEnd must succeed before the option string lists the files.
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        QString files;
        QCOMPARE(engine.LlGetOptionStringA(job, ReportOptionString::FilesWritten, files, 10240), Ok);
        QStringList paths;
        for (const QString& name : expected)
            paths << QDir(out.path()).filePath(name);
        // Each path is listed in page order, joined by ';'.
        QCOMPARE(files, paths.join(';'));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(),
                 expected.size()); // no temporary file is left
        for (const QString& path : paths) {
            const QByteArray bytes = Contents(path);
            if (format == "PICTURE_EMF") {
                QCOMPARE(Dword(bytes, 0), 1u);           // EMR_HEADER
                QCOMPARE(Dword(bytes, 40), 0x464D4520u); // " EMF"
                // The header's size field equals the whole file's length.
                QCOMPARE(Dword(bytes, 48), quint32(bytes.size()));
                QCOMPARE(Long(bytes, 24), 0); // the frame: the A4 paper in hundredths of a millimetre
                QCOMPARE(Long(bytes, 32), 21000);
                QCOMPARE(Long(bytes, 36), 29700);
                QVERIFY(Long(bytes, 16) > Long(bytes, 8)); // bounds around what was drawn
                QVERIFY(Long(bytes, 20) > Long(bytes, 12));
            } else {
                const QImage image(path);
                QVERIFY2(!image.isNull(), qPrintable(path));
                QCOMPARE(image.size(), QSize(1240, 1754)); // A4 at 150 dots per inch
                if (format == "PICTURE_BMP")
                    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
            }
        }
    }

    void aPictureOfThePageIsABitmapRecordOfTheMetafile()
    {
        // The contact list's barcode, 50 by 12 millimetres, as a bitmap at 150 dots per inch.
        const QStringList files = ExportContacts("PICTURE_EMF", "contacts.emf", {{"Ann", "", "1", ""}});
        QCOMPARE(files.size(), 1);
        const QByteArray bytes = Contents(files.first());
        // The records tile the file, the header counts them and the last ends it.
        QList<qsizetype> bitmaps;
        quint32 records = 0, last = 0;
        // The records are walked by each one's size field at offset 4, starting at offset 0. A
        // size under 8, not a multiple of 4, or running past the end fails with the offset where
        // it happened.
        for (qsizetype at = 0; at < bytes.size(); ++records) {
            const quint32 size = Dword(bytes, int(at) + 4);
            QVERIFY2(size >= 8 && size % 4 == 0 && at + size <= bytes.size(),
                     qPrintable(QString::number(at)));
            last = Dword(bytes, int(at));
            if (last == 81) // EMR_STRETCHDIBITS
                bitmaps << at;
            at += size;
        }
        // Offset 52 of the header holds the record count, which must equal the number of records
        // walked.
        QCOMPARE(Dword(bytes, 52), records);
        QCOMPARE(last, 14u); // EMR_EOF
        QCOMPARE(bitmaps.size(), 1);
        const int at = int(bitmaps.first());
        const int width = Long(bytes, at + 40), height = Long(bytes, at + 44);
        // 50 mm at 150 dots per inch is 50 / 25.4 × 150 ≈ 295.3 pixels, so the width must be 295
        // or 296. The height, 12 mm, gives about 70.9, so 70 or 71.
        QVERIFY2(qAbs(width - 50 / 25.4 * 150) < 1, qPrintable(QString::number(width)));
        QVERIFY2(qAbs(height - 12 / 25.4 * 150) < 1, qPrintable(QString::number(height)));
        QCOMPARE(Long(bytes, at + 72), 5000); // drawn over the frame, in hundredths of a millimetre
        QCOMPARE(Long(bytes, at + 76), 1200);
        QCOMPARE(Long(bytes, at + 24),
                 14000); // at the frame's place: 130 mm in from the left margin of 10 mm
        // The bitmap's header and rows as a reader takes them: 24-bit rows, bottom up, the bars dark.
        const int header = at + Long(bytes, at + 48), rows = at + Long(bytes, at + 56);
        QCOMPARE(Long(bytes, header + 4), width);
        QCOMPARE(Long(bytes, header + 8), height);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + header + 14), quint16(24));
        // Each 24-bit row is padded to a multiple of four bytes. For example, a width of 295 gives
        // 885 bytes, rounded up to 888.
        const int stride = (width * 3 + 3) / 4 * 4;
        // The pixel data's size is one padded row per line of height.
        QCOMPARE(Long(bytes, at + 60), stride * height);
        // The rows are stored bottom up, so the image is mirrored to put the first stored row at
        // the bottom.
        const QImage image = QImage(reinterpret_cast<const uchar*>(bytes.constData() + rows), width, height,
                                    stride, QImage::Format_BGR888)
                                 .mirrored();
        int dark = 0;
        for (int x = 0; x < width; ++x)
            dark += qGray(image.pixel(x, height / 2)) < 128;
        // Along the middle row, more than a fifth and less than four fifths of the pixels must be
        // dark: the barcode has bars and gaps, neither blank nor solid.
        QVERIFY2(dark > width / 5 && dark < width * 4 / 5, qPrintable(QString::number(dark)));
        // The header's bounds, in the reference device's pixels, take the picture in.
        QVERIFY(Long(bytes, 16) >= Long(bytes, at + 16));
    }

    void theFilesOfAnExportNeverReplaceOnesTheRunWrote_data()
    {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("expected");
        // Nothing written yet: page 1 takes the file name, and page 3 gets the "3_" prefix.
        QTest::newRow("first page") << QStringList{} << 1 << "/out/week.bmp";
        QTest::newRow("third page") << QStringList{} << 3 << "/out/3_week.bmp";
        // A name this run already wrote gets "_2" before the extension. If that one was written
        // too, it gets "_3", as for page 2.
        QTest::newRow("the file asked for was written")
            << QStringList{"/out/week.bmp"} << 1 << "/out/week_2.bmp";
        QTest::newRow("a page's name was written")
            << QStringList{"/out/2_week.bmp", "/out/2_week_2.bmp"} << 2 << "/out/2_week_3.bmp";
    }

    void theFilesOfAnExportNeverReplaceOnesTheRunWrote()
    {
        QFETCH(QStringList, written);
        QFETCH(int, page);
        QFETCH(QString, expected);
        // The files written so far are passed in, so the naming is checked on its own, without
        // writing any file.
        ExportFiles files("/out/week.bmp", written);
        QCOMPARE(files.PagePath(page), expected);
    }

    void theSpreadsheetHoldsTheRowsWithTheirTypes()
    {
        const QStringList files =
            ExportContacts("XLS", "contacts.xls",
                           {{"Alpha Ltd", "first", "12.5", DateValue(QDate(2024, 2, 29))},
                            {Company, Notes, "-3", "1e1000"},
                            {"Gamma", QString(40000, 'g'), "", DateValue(QDate(1999, 12, 31))}});
        QCOMPARE(files, QStringList{Path("contacts.xls")});
        // The file must begin with the fixed eight-byte signature that xlrd reads as a workbook.
        QVERIFY(Contents(files.first()).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
        const QString script =
            "import sys, json, xlrd\n"
            "book = xlrd.open_workbook(sys.argv[1])\n"
            "sheet = book.sheet_by_index(0)\n"
            "print(json.dumps([[[c.ctype, c.value] for c in sheet.row(r)] for r in range(sheet.nrows)]))\n";
        // xlrd prints each row as [cell type, value] pairs in JSON. The type codes are named just
        // below.
        const auto [code, output] = Execute("/usr/bin/python3", {"-c", script, files.first()});
        QVERIFY2(code == 0, qPrintable(output));
        const QJsonArray rows = QJsonDocument::fromJson(output.toUtf8()).array();
        // Four rows: the header row of column titles, then one row per record.
        QCOMPARE(rows.size(), 4);
        const auto cell = [&rows](int row, int column) {
            return rows.at(row).toArray().at(column).toArray();
        };
        const int Text = 1, Number = 2, Date = 3, Empty = 0;
        const QStringList titles{"Company", "Notes", "Amount", "Due"};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(cell(0, column).at(0).toInt(), Text);
            QCOMPARE(cell(0, column).at(1).toString(), titles.at(column));
        }
        QCOMPARE(cell(1, 0).at(1).toString(), QStringLiteral("Alpha Ltd"));
        QCOMPARE(cell(1, 2).at(0).toInt(), Number);
        QCOMPARE(cell(1, 2).at(1).toDouble(), 12.5);
        QCOMPARE(cell(1, 3).at(0).toInt(), Date);
        // The engine's value for 2024-02-29 reaches the sheet as the date serial 45351.
        QCOMPARE(cell(1, 3).at(1).toDouble(), 45351.0);
        QCOMPARE(cell(2, 0).at(1).toString(), Company);
        QCOMPARE(cell(2, 1).at(1).toString(), Notes);
        QCOMPARE(cell(2, 2).at(1).toDouble(), -3.0);
        QCOMPARE(cell(2, 3).at(0).toInt(), Empty);           // no date
        QCOMPARE(cell(3, 1).at(1).toString().size(), 32767); // a long text goes through the continued strings
        QCOMPARE(cell(3, 2).at(0).toInt(), Empty);
        // The engine's value for 1999-12-31 reaches the sheet as the serial 36525.
        QCOMPARE(cell(3, 3).at(1).toDouble(), 36525.0);
    }

    void tableCellsLeaveOutTheBlanksThatPadTheItems_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("itemCell");   // the item alone
        QTest::addColumn<QString>("joinedCell"); // a formula over the item, which sees its padding
        const struct
        {
            const char* name;
            QString value;
            QString itemCell;
            QString joinedCell;
        } cases[] = {{"padded text", "Alpha" + QString(20, ' '), "Alpha", "Alpha" + QString(20, ' ') + "|"},
                     {"blanks only", QString(10, ' '), "", QString(10, ' ') + "|"},
                     {"leading blanks stay", "  Beta   ", "  Beta", "  Beta   |"},
                     {"no blanks", "Gamma", "Gamma", "Gamma|"}};
        // Each case runs for both XLS and XML, giving eight rows such as "XLS, padded text".
        for (const char* format : {"XLS", "XML"})
            for (const auto& row : cases)
                QTest::addRow("%s, %s", format, row.name)
                    << format << row.value << row.itemCell << row.joinedCell;
    }
    void tableCellsLeaveOutTheBlanksThatPadTheItems()
    {
        QFETCH(QString, format);
        QFETCH(QString, value);
        ReportLayout layout;
        layout.projectType = ProjectType::List;
        LayoutObject table;
        table.kind = ObjectKind::Table;
        table.frame = QRectF(0, 0, 190, 250);
        table.table.columns = {{"Item", 90}, {"Joined", 90}};
        // The Joined cell adds "|" after the item, so the padding the item carries shows in that
        // cell while the Item cell drops its trailing blanks.
        table.table.dataLines = {Line({"Pad.Text", "Pad.Text & \"|\""})};
        layout.Layer(LayoutLayer::EveryPage).push_back(table);
        Write(layout, Path("padded.rpt"));
        const QString file = format == "XLS" ? "padded.xls" : "padded.xml";
        ReportJobs engine;
        const int job = StartExport(engine, 2, Path("padded.rpt"), format, folder_.path(), file);
        engine.LlPrint(job);
        engine.LlDefineFieldExtA(job, "Pad.Text", value, ReportItemType::Text, 0);
        // The record is printed through the same overflow loop as the contact list.
        PrintListRecord(engine, job);
        engine.LlPrintFieldsEnd(job);
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        engine.LlJobClose(job);

        QFETCH(QString, itemCell);
        QFETCH(QString, joinedCell);
        QStringList cells;
        if (format == "XLS") {
            const QString script = "import sys, json, xlrd\n"
                                   "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                   "print(json.dumps([str(c.value) for c in sheet.row(1)]))\n";
            const auto [code, output] = Execute("/usr/bin/python3", {"-c", script, Path(file)});
            QVERIFY2(code == 0, qPrintable(output));
            for (const QJsonValue& cell : QJsonDocument::fromJson(output.toUtf8()).array())
                cells << cell.toString();
        } else {
            for (const char* column : {"Item", "Joined"}) {
                // string() of the element, quoted so that the blanks show
                const QString path =
                    QString("concat('[', string(//*[local-name()='record'][1]/*[@name='%1']), ']')")
                        .arg(column);
                QString text = Execute("xmllint", {"--xpath", path, Path(file)}).second.trimmed();
                QVERIFY2(text.startsWith('[') && text.endsWith(']'), qPrintable(text));
                cells << text.mid(1, text.size() - 2);
            }
        }
        QCOMPARE(cells, (QStringList{itemCell, joinedCell}));
    }

    void recordsBeyondASheetGoOnInTheNext()
    {
        QTemporaryDir out;
        ReportJobs engine;
        ReportJob& kept = ExportJob(engine, "XLS", out.path(), "many.xls");
        PageSpool spool;
        QVERIFY(spool.Append(Page{}));
        RowSpool rows({"Number"});
        // 65540 records: the first sheet takes its header row and 65535 records, 65536 rows in
        // all. The second takes a header and the last 5 records, 6 rows.
        const int records = 65535 + 5; // a sheet holds its header row and 65535 rows
        for (int record = 1; record <= records; ++record)
            QVERIFY(rows.Append({1, {{ExportCell::Kind::Number, {}, double(record)}}}));
        QString error;
        // The ExportSource gives one page of the spool, the row spool, the title and no progress
        // callback.
        QVERIFY2(RunExport(*FindExportFormat("XLS"), kept, {kept, spool, {0}, &rows, "Many", {}}, error),
                 qPrintable(error));
        const QString script =
            "import sys, xlrd\n"
            "book = xlrd.open_workbook(sys.argv[1])\n"
            "for s in book.sheets(): print(s.name, s.nrows, s.cell_value(0, 0), s.cell_value(1, 0), "
            "s.cell_value(s.nrows - 1, 0))\n";
        const auto [code, output] = Execute("/usr/bin/python3", {"-c", script, out.filePath("many.xls")});
        QVERIFY2(code == 0, qPrintable(output));
        // One line per sheet: name, row count, header cell, first record and last record. The
        // second sheet, "Report 2", starts at record 65536 and ends at 65540.
        QCOMPARE(output,
                 QStringLiteral("Report 65536 Number 1.0 65535.0\nReport 2 6 Number 65536.0 65540.0\n"));
    }

    void textsWithMarkupAreData_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("HTML") << "HTML"
                              << "contacts.html";
        QTest::newRow("XML") << "XML"
                             << "contacts.xml";
        QTest::newRow("RTF") << "RTF"
                             << "contacts.rtf";
        QTest::newRow("MHTML") << "MHTML"
                               << "contacts.mht";
    }

    void textsWithMarkupAreData()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        const QStringList files = ExportContacts(
            format, file,
            {{Company, Notes, "1", DateValue(QDate(2024, 2, 29))}, {"Ünïcode — €", "", "", ""}});
        QCOMPARE(files, QStringList{Path(file)});
        const QByteArray bytes = Contents(files.first());
        QByteArray html = bytes;
        if (format == "MHTML") {
            const QList<MimePart> parts = MimeParts(bytes);
            // An MHTML file has at least two parts: the HTML page first, then at least one PNG
            // picture from the layout.
            QVERIFY(parts.size() >= 2);
            QVERIFY(parts.first().headers.contains("text/html"));
            html = parts.first().body;
            for (const MimePart& part : parts.mid(1)) {
                QVERIFY(part.headers.contains("Content-Location: "));
                // Each picture part must be named by its Content-Location somewhere in the HTML
                // part, so the page can refer to it.
                QVERIFY(html.contains(
                    QRegularExpression("Content-Location: (\\S+)").match(part.headers).captured(1).toUtf8()));
                QVERIFY(!QImage::fromData(part.body, "PNG").isNull());
            }
        }
        if (format == "HTML" || format == "MHTML") {
            // Each markup character of the company name comes out as an entity, and the raw forms
            // must be absent.
            QVERIFY(html.contains("O&#39;Neil &amp; &lt;Partners&gt; &quot;Ltd&quot;"));
            QVERIFY(html.contains("]]&gt;&lt;/td&gt;{\\b x}\\par"));
            QVERIFY(!html.contains(Company.toUtf8()) && !html.contains("]]></td>"));
            // Non-ASCII characters go through unescaped, as UTF-8.
            QVERIFY(html.contains("Ünïcode — €"));
            if (format == "HTML")
                QVERIFY(html.contains("src=\"data:image/png;base64,"));
            QTemporaryFile part;
            QVERIFY(part.open());
            part.write(html);
            part.close();
            const auto [code, output] = Execute("xmllint", {"--html", "--noout", part.fileName()});
            // The HTML is written to a temporary file so that xmllint can parse it. Any parser
            // message fails the test.
            QVERIFY2(code == 0 && output.isEmpty(), qPrintable(output));
        } else if (format == "XML") {
            const auto [code, output] = Execute("xmllint", {"--noout", files.first()});
            QVERIFY2(code == 0, qPrintable(output));
            const auto value = [&](const QString& path) {
                QString text = Execute("xmllint", {"--xpath", path, files.first()}).second;
                if (text.endsWith('\n'))
                    text.chop(1);
                return text;
            };
            QCOMPARE(value("string(//*[local-name()='record'][1]/*[@name='Company'])"), Company);
            QCOMPARE(value("string(//*[local-name()='record'][1]/*[@name='Notes'])"), Notes);
            // The Due item is typed as a date and written as an ISO date, rather than as the
            // engine's day number.
            QCOMPARE(value("string(//*[local-name()='record'][1]/*[@name='Due']/@type)"),
                     QStringLiteral("date"));
            QCOMPARE(value("string(//*[local-name()='record'][1]/*[@name='Due'])"),
                     QStringLiteral("2024-02-29"));
            QCOMPARE(value("string(//*[local-name()='record'][2]/*[@name='Company'])"),
                     QStringLiteral("Ünïcode — €"));
        } else {
            QVERIFY(bytes.contains("O'Neil & <Partners> \"Ltd\""));
            // Braces and backslashes are escaped with a backslash. The angle brackets and quotes
            // stay as they are.
            QVERIFY(bytes.contains("]]></td>\\{\\\\b x\\}\\\\par"));
            QVERIFY(bytes.contains("\\u220?n\\u239?code \\u8212? \\u8364?"));
            const auto [code, output] = Execute("unrtf", {"--nopict", "--text", files.first()});
            QVERIFY2(code == 0, qPrintable(output));
            // unrtf must read the escaped texts back exactly.
            QVERIFY2(output.contains(Company), qPrintable(output));
            QVERIFY2(output.contains(Notes), qPrintable(output));
        }
    }

    void plainTextKeepsColumnsAndBreaksPages()
    {
        QList<Contact> contacts;
        // Seventy records make the list run onto a second page. Each note holds a tab, and the
        // check at "Note " expects the tab to come out as a blank.
        for (int record = 1; record <= 70; ++record)
            contacts << Contact{QString("Company %1").arg(record), QString("Note\t%1").arg(record),
                                QString::number(record), ""};
        const QStringList files = ExportContacts("TXT", "contacts.txt", contacts);
        QCOMPARE(files, QStringList{Path("contacts.txt")});
        const QString text = QString::fromUtf8(Contents(files.first()));
        // Exactly one form feed separates the two pages.
        QCOMPARE(text.count('\f'), 1);
        const QStringList pages = text.split('\f');
        QVERIFY(pages.at(0).trimmed().startsWith("Contact list"));
        int rows = 0;
        qsizetype notes = -1, amounts = -1;
        for (const QString& page : pages)
            for (const QString& line : page.split('\n')) {
                // Only record lines are checked, so headings and column titles are skipped.
                if (!line.contains(QRegularExpression("^\\s*Company \\d+")))
                    continue;
                ++rows;
                const qsizetype note = line.indexOf("Note "),
                                amount = line.indexOf(QRegularExpression("\\d+$"));
                // The first record line sets the note column and the amount column. Every later
                // line on both pages must keep the same note column.
                if (notes < 0) {
                    notes = note;
                    amounts = line.lastIndexOf(' ') + 1;
                }
                QCOMPARE(note, notes);
                // The line ends with the amount: its last blank-separated word starts no earlier
                // than the digits at the end.
                QCOMPARE(line.lastIndexOf(' ') + 1 >= amount, true);
                QVERIFY(line.length() > amounts);
            }
        QCOMPARE(rows, 70);
        // The column starts 70 mm on in the table, which starts at the 10 mm margin: 2 mm characters.
        QCOMPARE(notes, qsizetype(std::lround((10 + 70 + Pager::CellPadding) / 2.0)));
    }

    void aWriteThatFailsEndsTheRunAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format :
             {"PDF", "RTF", "HTML", "MHTML", "XML", "XLS", "TXT", "PICTURE_BMP", "PICTURE_EMF"})
            QTest::newRow(format) << format;
    }

    void aWriteThatFailsEndsTheRunAndLeavesNoFile()
    {
        QFETCH(QString, format);
        QTemporaryDir out;
        // A folder stands where the file should go, so it cannot be written.
        QVERIFY(QDir(out.path()).mkdir("taken"));
        QString error;
        const QStringList files =
            ExportContacts(format, "taken", {{"Alpha", "", "1", ""}}, &error, out.path());
        QVERIFY(files.isEmpty());
        QVERIFY2(error.contains("cannot be written"), qPrintable(error));
        // The failed run leaves the folder as it was: just "taken", with no partial or temporary
        // file beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"taken"});
        // A folder that does not exist fails in the same way, with the same message.
        QVERIFY(ExportContacts(format, "none", {{"Alpha", "", "1", ""}}, &error, out.filePath("missing"))
                    .isEmpty());
        QVERIFY2(error.contains("cannot be written"), qPrintable(error));
    }

    // On a disk that fills up while the export writes, the file that was there keeps every byte, nothing is
    // left beside it, and the run says which file could not be written.
    void aFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("PDF") << "PDF"
                             << "contacts.pdf";
        QTest::newRow("RTF") << "RTF"
                             << "contacts.rtf";
        QTest::newRow("HTML") << "HTML"
                              << "contacts.htm";
        QTest::newRow("XML") << "XML"
                             << "contacts.xml";
        QTest::newRow("XLS") << "XLS"
                             << "contacts.xls";
        QTest::newRow("TXT") << "TXT"
                             << "contacts.txt";
        QTest::newRow("BMP") << "PICTURE_BMP"
                             << "contacts.bmp";
        QTest::newRow("EMF") << "PICTURE_EMF"
                             << "contacts.emf";
    }

    void aFullDiskKeepsTheOldFile()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QTemporaryDir out;
        // The old file holds a short known text, so any change to it is seen.
        const QByteArray old = "the export of yesterday";
        {
            QFile before(out.filePath(file));
            QVERIFY(before.open(QIODevice::WriteOnly) && before.write(old) == old.size());
        }
        // A page of forty lines and their records, spooled before the disk is full.
        ReportJobs engine;
        ReportJob& kept = ExportJob(engine, format, out.path(), file);
        Page page;
        RowSpool rows({"Company"});
        for (int line = 1; line <= 40; ++line) {
            PagePrimitive text;
            text.frame = QRectF(10, 10 + 6 * line, 150, 5);
            text.text = QStringLiteral("Company %1, a line of the contact list").arg(line);
            page.primitives.push_back(text);
            QVERIFY(rows.Append({1, {{ExportCell::Kind::Text, text.text, 0}}}));
        }
        PageSpool spool;
        QVERIFY(spool.Append(page));
        const ExportFormat* writer = FindExportFormat(format);
        QVERIFY(writer);
        // The export runs with file size limited to 256. The answer is the files written, joined
        // by ';', then "|", then the error text if the run failed.
        const QByteArray answer = RunWithFileSizeLimit(256, [&] {
            QString error;
            const bool written = RunExport(*writer, kept, {kept, spool, {0}, &rows, "Contacts", {}}, error);
            return (kept.filesWritten.join(';') + QLatin1Char('|') + (written ? QString() : error)).toUtf8();
        });
        // The answer must start with "|", which means no file was recorded as written, and it must
        // carry the failure message.
        QVERIFY2(answer.startsWith('|') && answer.contains("cannot be written"), answer.constData());
        // The message names the file that could not be written.
        QVERIFY2(answer.contains(QFile::encodeName(file)), answer.constData());
        QCOMPARE(Contents(out.filePath(file)), old);
        QCOMPARE(FilesIn(out.path()), QStringList{file});
    }

    void aCardIsARecordOfTheTableExports()
    {
        QTemporaryDir out;
        ReportJobs engine;
        const int job = StartExport(engine, 3, Path("cards.rpt"), "XML", out.path(), "cards.xml");
        PrintCards(engine, job, 3);
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        const QString xml = QString::fromUtf8(Contents(out.filePath("cards.xml")));
        // Each card becomes one record, numbered 1 to 3, each on a single-digit page.
        QCOMPARE(Captures(xml, "<record number=\"(\\d)\" page=\"\\d\">"), QStringList({"1", "2", "3"}));
        QCOMPARE(Captures(xml, "<item name=\"Company\" type=\"text\">([^<]*)</item>"),
                 QStringList({"Card 1", "Card 2", "Card 3"}));
    }

    void pagesOfFramesAreSectionsOfTheirOwn()
    {
        // Readers lay out frames placed on the page section by section: a page break alone piles them on one.
        QTemporaryDir out;
        ReportJobs engine;
        const int job = StartExport(engine, 3, Path("cards.rpt"), "RTF", out.path(), "cards.rtf");
        PrintCards(engine, job, 3);
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        const QByteArray rtf = Contents(out.filePath("cards.rtf"));
        // No \page control word appears: each page is a section of its own.
        QVERIFY(!rtf.contains("\\page"));
        const QList<QByteArray> sections =
            QByteArray(rtf).replace("\\sect\\sectd\\sbkpage", "\x01").split('\x01');
        QCOMPARE(sections.size(), 3);
        for (int card = 1; card <= 3; ++card) {
            const QByteArray& section = sections[card - 1];
            // Each section positions its frames against the page once, and holds only its own
            // card's text.
            QCOMPARE(section.count("\\pvpg\\phpg"), 1);
            for (int other = 1; other <= 3; ++other)
                QCOMPARE(section.contains("Card " + QByteArray::number(other)), other == card);
        }
        const auto [code, text] = Execute("unrtf", {"--nopict", "--text", out.filePath("cards.rtf")});
        QCOMPARE(code, 0);
        QCOMPARE(Captures(text, "(Card \\d)"), QStringList({"Card 1", "Card 2", "Card 3"}));
    }

    void aCancelledExportRemovesThePagesItWrote()
    {
        QTemporaryDir out;
        ReportJobs engine;
        ReportJob& kept = ExportJob(engine, "PICTURE_BMP", out.path(), "week.bmp");
        PageSpool spool;
        Page page;
        // Three pages numbered 1 to 3 are spooled with no primitives.
        for (int number = 1; number <= 3; ++number) {
            page.number = number;
            QVERIFY(spool.Append(page));
        }
        const ExportFormat* format = FindExportFormat("BMP");
        QVERIFY(format);
        // The callback receives the pages done so far. At 2 it sets the job's cancel flag and
        // returns false, which stops the run before the third page.
        const ExportSource source{kept, spool, {0, 1, 2}, nullptr, "Cards", [&kept](int done) {
                                      kept.cancelled = done == 2;
                                      return !kept.cancelled;
                                  }};
        QString error;
        // A cancelled run returns false with no error text. It also lists no files and removes the
        // two pages it had already written.
        QVERIFY(!RunExport(*format, kept, source, error));
        QVERIFY(error.isEmpty());
        QVERIFY(kept.filesWritten.isEmpty());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
    }

    void showResultOpensTheFirstFile_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("1 opens the first page") << "1" << QStringList{"shown.bmp"};
        QTest::newRow("0 opens nothing") << "0" << QStringList{};
    }

    void showResultOpensTheFirstFile()
    {
        QFETCH(QString, show);
        QFETCH(QStringList, opened);
        QTemporaryDir out;
        QStringList arguments;
        // The runner records each argument handed to the shell open and reports success, so no
        // program is really started.
        SetShellOpenRunner([&arguments](const QString& argument) {
            arguments << argument;
            return 0;
        });
        ReportJobs engine;
        // The export runs on a procedure thread, and the test waits for that thread to finish
        // before checking.
        StartProcedureThread([&] {
            const int job = StartExport(engine, 3, Path("cards.rpt"), "PICTURE_BMP", out.path(), "shown.bmp");
            // Export.ShowResult is set again after StartExport, which had set it to "0".
            engine.LlXSetParameterA(job, 1, "PICTURE_BMP", "Export.ShowResult", show);
            PrintCards(engine, job, 2);
            engine.LlPrintEnd(job, 0);
        });
        QVERIFY(WaitForProgramThreads());
        SetShellOpenRunner({});
        // Only the first page's file, shown.bmp, is expected: the second page's file is not
        // opened.
        for (QString& name : opened)
            name = QDir(out.path()).filePath(name);
        QCOMPARE(arguments, opened);
    }
};

QTEST_MAIN(TestExports)
#include "tst_Exports.moc"
