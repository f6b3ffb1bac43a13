/*
 * Tests the resetting of report layouts and the factory layouts that a first run installs, using a
 * fresh data folder for each test. init copies the shipped DefaultData files into ProgramFolder
 * and installs a message box sink that records every request and answers it, so no dialog ever
 * blocks. FirstRun builds a sample database once in a temporary folder and copies its files into
 * each test's folder. Procedures run on a procedure thread through Run or PrintThrough, which wait
 * for it to end. The tests then read records back with Rows and Layout and compare files with
 * Contents and Files.
 */
#include "../core/DataFolder.h"
#include "core/CreateJornixDatabase.h"
#include "core/DataLayer.h"
#include "core/Procedures.h"
#include "core/SetTableFileNames.h"
#include "documents/SampleDocuments.h"
#include "platform/framework/WindowController.h"
#include "platform/reportengine/Formula.h"
#include "platform/reportengine/LayoutFile.h"
#include "platform/reportengine/ReportRuns.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"
#include "reports/PrintProcess.h"
#include "reports/ReportAreas.h"
#include "reports/ReportsProcedures.h"
#include "reports/ResetReportLayouts.h"

#include "platform/runtime/DayNumbers.h"
#include "reports/FactoryOptions.h"

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

using namespace jornix;

namespace {

// Every row of a table in number order, each as all its values.
QList<QVariantList> Rows(FileManager* access)
{
    // Rows opens the table for this read only and closes it again, so a later procedure finds it
    // in the state the test left it.
    QList<QVariantList> rows;
    access->Open();
    View view(access->GetTable());
    view.SetOrder(0);
    std::vector<ViewRow> read;
    // Reads forward from an empty start key in order 0; the 1000 passed to Read bounds how many
    // rows are asked for, well above the row counts these tests expect (18 to 21 layouts).
    view.Read({}, Direction::Forward, 1000, read);
    for (const ViewRow& row : read) {
        QVariantList values;
        for (int field = 0; field < row.record.FieldCount(); ++field)
            values << row.record.Value(field);
        rows << values;
    }
    // Closes before returning, so the copied values outlive the open table and a procedure thread
    // can open it afresh.
    access->Close();
    return rows;
}

// Looks up one layout row by its Ref on key 0, giving an empty optional when the fetch returns
// anything but 0 (no such row).
std::optional<Record> Layout(qint32 ref)
{
    // The buffer is cleared first so that fields left over from an earlier fetch cannot become
    // part of the key search.
    AccessLLL_->Open();
    AccessLLL_->GetTable().ClearBuffer();
    AccessLLL_->Buffer().SetValue("LLL_:Ref", ref);
    std::optional<Record> row;
    if (AccessLLL_->FetchQuiet(0) == 0)
        row = AccessLLL_->Buffer();
    AccessLLL_->Close();
    return row;
}

// A file that cannot be opened, including a missing one, gives an empty array, so a missing file
// and an empty file compare equal.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // True only when the file opened and every byte was written; Truncate drops any longer earlier
    // content.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The layout files of the data folder with their contents (the record files are compared by their rows).
QMap<QString, QByteArray> Files(const QString& folder)
{
    // Only names starting with "jx_" are gathered, covering the layout, sketch and printer files
    // of every layout number.
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info :
         QDir(folder).entryInfoList({"jx_*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        files.insert(info.fileName(), info.isDir() ? QByteArray("<folder>") : Contents(info.filePath()));
    return files;
}

// Every formula of a layout: texts, conditions, table cells, groups.
QStringList Formulas(const ReportLayout& layout)
{
    // Empty texts are collected as well, since each object adds its condition and group formula
    // whether or not they are set.
    QStringList formulas;
    for (const std::vector<LayoutObject>& layer : layout.layers)
        for (const LayoutObject& object : layer) {
            formulas << object.lines << object.condition << object.table.groupFormula;
            // Walks the header, group header, data and footer lines of an object's table, taking
            // each line's condition and every cell's formula.
            for (const auto* lines : {&object.table.headerLines, &object.table.groupHeaderLines,
                                      &object.table.dataLines, &object.table.footerLines})
                for (const TableLine& line : *lines) {
                    formulas << line.condition;
                    for (const TableCell& cell : line.cells)
                        formulas << cell.formula;
                }
        }
    return formulas;
}

// Runs a print of the area's records (those the filter chooses) through a layout of the data folder.
void PrintThrough(int area, int layout, int output, const QString& file, const QString& filter)
{
    // The lambda captures by reference; the arguments stay valid because the function waits for
    // the thread before it returns.
    StartProcedureThread([&] {
        // Opens every table a print may read: the area tables and the layout table.
        const std::vector<FileManager*> tables{AccessLOG, AccessTSK, AccessCON, AccessREM,
                                               AccessSTK, AccessSCR, AccessMSC, AccessLLL_};
        for (FileManager* access : tables)
            access->Open();
        // The fixed 1, 0, 0 and "All records" are passed as they stand; the filter limits which
        // records of the area print, e.g. "LOG:LogNum >= 100" keeps only events a test added.
        PrintProcess(area, layout, 1, output, 0, 0, file, "All records", filter);
        for (FileManager* access : tables)
            access->Close();
    });
    // Waits up to 60 seconds; a print that takes longer fails the test rather than hanging it.
    QVERIFY(WaitForProgramThreads(60000));
}

void AddLogEvent(qint32 number, int dayNumber, const QString& description)
{
    // The event is inserted directly on the table, outside any procedure thread, with the location
    // "Leeds" that the export test later looks for.
    AccessLOG->Open();
    Table& table = AccessLOG->GetTable();
    table.ClearBuffer();
    table.Buffer().SetValue("LOG:LogNum", number);
    table.Buffer().SetValue("LOG:LogDate", dayNumber);
    table.Buffer().SetValue("LOG:LogDescription", description);
    table.Buffer().SetValue("LOG:LogLocation", "Leeds");
    QVERIFY(table.Insert());
    AccessLOG->Close();
}

} // namespace

class TestResetReportLayouts : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataFolder> dir_;
    // Every message box request made during a test, in order; tests count these and read their
    // caption, icon, buttons and text.
    QList<MessageBoxRequest> asked_;
    // The button returned for any request that offers Yes; init resets it to Yes before each test.
    int answer_ = MessageButton::Yes;
    // The global response code that the last procedure passed to Run left behind.
    int response_ = 0;

    // GLO.DataPath ends in a slash (init sets it to "data/"), so a bare file name can be appended.
    QString DataFile(const QString& name) const { return GLO.DataPath + name; }

    void Run(const std::function<void()>& work)
    {
        // The response code is read inside the thread from its current context, where the
        // procedure set it.
        StartProcedureThread([&] {
            work();
            response_ = CurrentContext().GlobalResponseCode;
        });
        // Waiting here keeps the reference-captured work alive for as long as the thread uses it.
        QVERIFY(WaitForProgramThreads(60000));
    }

    // The data folder of a first run with the sample data, made once and copied into each test's data folder:
    // making it is most of this test's time, and every test starts from the same files.
    std::unique_ptr<QTemporaryDir> firstRun_;

    void FirstRun()
    {
        // The database is built only on the first call; later calls reuse the same folder and only
        // copy files.
        if (!firstRun_) {
            firstRun_ = std::make_unique<QTemporaryDir>();
            // The data path and table file names are switched to the temporary folder while it is
            // built, then restored, so the test's own folder is not touched by the creation.
            const QString data = GLO.DataPath;
            GLO.DataPath = firstRun_->path() + "/";
            SetTableFileNames(GLO.DataPath);
            Run([] {
                // Creates the database with sample data (the second argument true), failing with
                // its failure text or on any note it returns.
                const DatabaseCreation made = CreateJornixDatabase({"PS", "Pat Sample", ""}, true);
                QVERIFY2(made.Ok(), qPrintable(made.failure));
                QCOMPARE(made.notes, QStringList());
            });
            GLO.DataPath = data;
            SetTableFileNames(GLO.DataPath);
        }
        // Only plain files are copied; QFile::copy does not overwrite, which works because init
        // gives each test an empty data folder.
        const QDir made(firstRun_->path());
        for (const QString& name : made.entryList(QDir::Files))
            QVERIFY(QFile::copy(made.filePath(name), GLO.DataPath + name));
    }

    // Turns a factory row into a layout of the user's, of the given type, with its three files.
    void MakeUserLayout(qint32 ref, int type, const QString& description)
    {
        // Turns a factory row into a user layout: FactoryDefault 0 makes the reset treat the row
        // as the user's to keep.
        AccessLLL_->Open();
        AccessLLL_->GetTable().ClearBuffer();
        AccessLLL_->Buffer().SetValue("LLL_:Ref", ref);
        QCOMPARE(AccessLLL_->FetchQuiet(0), 0);
        Record& row = AccessLLL_->Buffer();
        row.SetValue("LLL_:FactoryDefault", 0);
        row.SetValue("LLL_:Type", type);
        row.SetValue("LLL_:Description", description);
        // Misc1 gets a distinctive value so the field-by-field comparison after a move shows the
        // row was carried whole, not rebuilt.
        row.SetValue("LLL_:Misc1", "kept " + description);
        QCOMPARE(AccessLLL_->UpdateQuiet(), 0);
        AccessLLL_->Close();
        // Writes the three files with contents that name the layout and extension, e.g. ref 3
        // described "My labels" gets jx_3.rpt holding "My labels/rpt", so moved files can be
        // matched to their layout.
        for (const char* extension : {"rpt", "bmp", "prn"})
            QVERIFY(WriteFile(DataFile(QStringLiteral("jx_%1.%2").arg(ref).arg(extension)),
                              (description + "/" + extension).toUtf8()));
    }

private slots:
    void initTestCase()
    {
        UseMinimumPasswordLimits(true);
        SetSampleDocumentReader(LoadSampleDocument); // as the program does
    }
    void cleanupTestCase() { EndProgramThreads(); }

    void init()
    {
        // Each test gets its own DataFolder, and the data path, table file names and DataPathText
        // all point at its "data/" subfolder.
        dir_ = std::make_unique<test::DataFolder>();
        GLO.DataPath = dir_->FilePath("data/");
        QVERIFY(QDir().mkpath(GLO.DataPath));
        QVERIFY(QDir().mkpath(ProgramFolder + "DefaultData"));
        SetTableFileNames(GLO.DataPath);
        DataPathText = GLO.DataPath;
        // The shipped layouts are copied into the program folder, so a test can delete or damage
        // them without touching the shipped files.
        const QDir shipped(JORNIX_PROGRAM_DIR "/DefaultData");
        for (const QString& name : shipped.entryList(QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(name), ProgramFolder + "DefaultData/" + name));
        // The report procedures are registered again for each test because cleanup clears them.
        RegisterReportsProcedures();
        asked_.clear();
        answer_ = MessageButton::Yes;
        // When a request offers Yes, the sink answers with answer_; otherwise it returns the
        // request's own default button, so an information box is simply acknowledged.
        SetMessageBoxSink([this](const MessageBoxRequest& request) {
            asked_ << request;
            return request.buttons & MessageButton::Yes ? answer_ : request.defaultButton;
        });
    }

    void cleanup()
    {
        // The sink captures this test object, so it is removed before the next test installs a new
        // one.
        SetMessageBoxSink({});
        ClearProcedures();
        dir_.reset();
    }

    void aFirstRunInstallsTheFactoryLayouts_data()
    {
        QTest::addColumn<int>("ref");
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QVariantList>("options"); // type, style, output, cover page, print filter
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QVariantList>("wmf"); // loop, width, height
        // The shipped option strings for log events, tasks and reminders come from the test
        // helpers, while other rows spell their filter string out.
        const QString &log = test::LogEventOptions, &task = test::TaskOptions,
                      &reminder = test::ReminderOptions;
        // Layouts without the WMF loop have loop 0 and a width and height of 0.0.
        const QVariantList noWmf{0, 0.0, 0.0};
        // Each row is named after its layout number, so a failure names the layout, e.g. "4".
        const auto row = [](int ref, int area, const char* description, QVariantList options, QString filter,
                            QString notes, QVariantList wmf) {
            QTest::addRow("%d", ref) << ref << area << QString(description) << options << filter << notes
                                     << wmf;
        };
        row(1, 1, "Summary Report Grouped by Log Date", {1, 1, 2, 1, 1}, log,
            "This report will print a simple summary list of Log Events grouped by Log Date.", noWmf);
        row(2, 1, "Summary Report Sorted by Log Description", {1, 1, 2, 1, 1}, "5|2|0|1|0|0|",
            "This report will print a simple summary list of Log Events sorted by Log Description.", noWmf);
        row(3, 1, "Summary Report Grouped by Log Type", {1, 1, 2, 1, 1}, "5|3|0|1|0|0|",
            "This report will print a simple summary list of Log Events grouped by Log Type.", noWmf);
        row(4, 1, "Formatted Log Notes (Detail)", {2, 3, 2, 1, 1}, log,
            "This report will use the special WMF loop to print the formatted Log Notes text. The Log Event "
            "details will also be printed, so the Log Notes will be limited in size when printing greater "
            "than "
            "one page.",
            {1, 7.5, 6.5});
        row(5, 3, "Summary Contact List", {1, 1, 2, 1, 1}, test::ContactOptions, "Summary Report of Contacts",
            noWmf);
        row(6, 3, "Avery Laser Labels", {3, 2, 2, 1, 1}, test::ContactOptions,
            "1\" x 2 5/8\" (30 labels/sheet)", noWmf);
        row(7, 3, "Detail Contact", {1, 2, 2, 1, 1}, test::ContactOptions, "Detail Contact", noWmf);
        row(8, 2, "Summary Report Sorted by Task Description", {1, 1, 2, 1, 1}, task,
            "This report will print a simple summary list of Tasks sorted by Task Description.", noWmf);
        row(9, 2, "Detail Report", {1, 2, 2, 1, 1}, task,
            "This report will print the Task details sorted by Description", noWmf);
        row(10, 2, "Summary Grouped by Priority", {1, 1, 2, 1, 1}, "12|5|1|0|0|1|0|0|1|0|0|1|1|",
            "This report will print a simple summary list of Tasks grouped by Task Priority.", noWmf);
        row(11, 4, "Reminder Summary", {1, 1, 2, 1, 1}, reminder, "Reminder Summary", noWmf);
        row(12, 4, "Reminder (Detail)", {1, 2, 2, 1, 1}, reminder, "Reminder (Detail)", noWmf);
        row(13, 5, "Sticky Notes (Detail)", {1, 2, 2, 1, 1}, test::OneRecordOptions, "Sticky Notes (Detail)",
            noWmf);
        row(14, 6, "Scrap Book (Detail)", {1, 2, 2, 1, 1}, test::OneRecordOptions, "Scrap Book (Detail)",
            noWmf);
        row(15, 1, "Larger Formatted Log Notes", {2, 3, 2, 1, 1}, log,
            "This report will use the special WMF loop to print the formatted Log Notes text. No Log Event "
            "details will be printed. Use this report when you want to print more of the formatted Log "
            "Notes.",
            {1, 7.5, 8.5});
        row(16, 1, "Export to Microsoft Excel", {1, 2, 12, 0, 0}, log,
            "This report shows the new export to Microsoft Excel capabilities added with Jornix 2.0.", noWmf);
        row(17, 1, "Plain Text Log Notes (Detail)", {1, 2, 2, 1, 1}, log,
            "This report will print the Log Notes as plain text. All formatting will be removed prior to "
            "being "
            "printed.",
            noWmf);
    }

    // Checks one factory layout row and its files, as a first run with sample data leaves them.
    void aFirstRunInstallsTheFactoryLayouts()
    {
        QFETCH(int, ref);
        QFETCH(int, area);
        QFETCH(QVariantList, options);
        QFETCH(QVariantList, wmf);
        FirstRun();
        // A first run must not ask or tell anything through a message box.
        QCOMPARE(asked_.size(), 0);
        const std::optional<Record> row = Layout(ref);
        QVERIFY(row);
        // Collects the named LLL_ fields in order, so a group of fields can be compared with one
        // list from the data row.
        const auto values = [&](const QStringList& fields) {
            QVariantList list;
            for (const QString& field : fields)
                list << row->Value("LLL_:" + field);
            return list;
        };
        QCOMPARE(row->Value("LLL_:AreaRef").toInt(), area);
        QTEST(row->Value("LLL_:Description").toString(), "description");
        QCOMPARE(values({"Type", "Style", "OutputFormat", "PrintCoverPage", "PrintFilter"}), options);
        QTEST(row->Value("LLL_:Filter").toString(), "filter");
        QTEST(row->Value("LLL_:Notes").toString(), "notes");
        QCOMPARE(values({"WMFSpecialLoop", "WMFWidth", "WMFHeight"}), wmf);
        // Fields that hold the same value for every factory layout: the file name is "jx_" and the
        // Ref, e.g. "jx_4", and FactoryDefault is 1.
        QCOMPARE(values({"FileName", "FactoryDefault", "PrinterOptions", "OpenOutputFile", "SortOrder",
                         "Pages", "Misc1", "Misc2", "Misc3"}),
                 QVariantList({QString("jx_%1").arg(ref), 1, 0, 0, 1, 1, "", "", ""}));

        ReportLayout layout;
        QString error;
        // The layout file must parse, and the sketch must be an image QImageReader can read.
        QVERIFY2(ReadLayoutFile(DataFile(QString("jx_%1.rpt").arg(ref)), layout, error), qPrintable(error));
        QVERIFY(QImageReader(DataFile(QString("jx_%1.bmp").arg(ref))).canRead());

        // The sentinels, once each: the setup's area row 99 stays as it was.
        const QList<QVariantList> layouts = Rows(AccessLLL_);
        // 17 factory layouts and one sentinel row make 18; the sentinel sorts last with 99 as its
        // first two values.
        QCOMPARE(layouts.size(), 18);
        QCOMPARE(layouts.last().mid(0, 2), QVariantList({99, 99}));
        // The area table ends with the "Dummy Record" row 99.
        QCOMPARE(Rows(AccessLLA_).last(), QVariantList({99, "Dummy Record", ""}));
    }

    void everyFormulaOfTheShippedLayoutsIsSound_data()
    {
        QTest::addColumn<int>("number");
        // One row for each shipped layout, jx_1 to jx_17.
        for (int number = 1; number <= 17; ++number)
            QTest::addRow("jx_%d", number) << number;
    }

    void everyFormulaOfTheShippedLayoutsIsSound()
    {
        QFETCH(int, number);
        ReportLayout layout;
        QString error;
        // Reads from the program folder's copy of the shipped files, not from the data folder.
        QVERIFY2(ReadLayoutFile(ProgramFolder + QString("DefaultData/jx_%1.rpt").arg(number), layout, error),
                 qPrintable(error));
        const QStringList formulas = Formulas(layout);
        // More than five formulas shows that the walk reached the layout's objects and tables.
        QVERIFY(formulas.size() > 5);
        for (const QString& text : formulas) {
            const Formula formula(text);
            QVERIFY2(formula.Problem(), qPrintable(text + ": " + formula.Problem().Message()));
        }
    }

    void eachFactoryLayoutPrintsTheSampleDataToPdf_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("area");
        QTest::addColumn<QStringList>("shows");
        // The area of each layout number, indexed by number minus one: jx_5 gives areas[4], which
        // is 3.
        const int areas[] = {1, 1, 1, 1, 3, 3, 3, 2, 2, 2, 4, 4, 5, 6, 1, 1, 1};
        const QMap<int, QStringList> shows{{1, {"Welcome to Jornix"}},
                                           {5, {"Sample, Pat", "Example Company, Inc."}},
                                           {8, {"Sample Task"}},
                                           {13, {"A quick note", "Here is an example sticky note."}},
                                           {14, {".Sig 1", ".Sig 2"}},
                                           {4, {"Welcome to Jornix"}},
                                           {17, {"Welcome to Jornix", "This is your journal."}}};
        // Numbers not in the map get an empty list, so their test only checks that a PDF was
        // written.
        for (int number = 1; number <= 17; ++number)
            QTest::addRow("jx_%d", number) << number << areas[number - 1] << shows.value(number);
    }

    void eachFactoryLayoutPrintsTheSampleDataToPdf()
    {
        QFETCH(int, number);
        QFETCH(int, area);
        QFETCH(QStringList, shows);
        FirstRun();
        const QString pdf = GLO.DataPath + QString("jx_%1.pdf").arg(number);
        Run([&] {
            const std::vector<FileManager*> tables{AccessLOG, AccessTSK, AccessCON, AccessREM,
                                                   AccessSTK, AccessSCR, AccessMSC, AccessLLL_};
            for (FileManager* access : tables)
                access->Open();
            // Prints all records of the area through the layout to a PDF in the data folder, with
            // no filter.
            PrintProcess(area, number, 1, OutputFormat::Pdf, 0, 0, pdf, "All records", "");
            for (FileManager* access : tables)
                access->Close();
        });
        QVERIFY2(asked_.isEmpty(), qPrintable(asked_.value(0).caption + ": " + asked_.value(0).text));
        // The sample data holds no reminder, so reminder layouts write no file at all.
        if (area == 4) { // no sample reminder: no page
            QVERIFY(!QFileInfo::exists(pdf));
            return;
        }
        QVERIFY(QFileInfo::exists(pdf));
        // The text of every page, joined, must contain each expected text, e.g. "Sample, Pat" for
        // jx_5.
        const QString text = test::PdfPages(pdf).join("\n");
        for (const QString& shown : shows)
            QVERIFY2(text.contains(shown), qPrintable(shown + " not in:\n" + text));
    }

    // The spreadsheet of the shipped export layout, as a reset brings it: a date cell for a dated event,
    // an empty cell for an undated one, texts without the blanks that pad the fields.
    void theExportLayoutWritesDatesAsDateCells()
    {
        // The reset runs with 0, and the later check that nothing was asked confirms it shows no
        // question.
        FirstRun();
        Run([] { ResetReportLayouts(0); });
        // One event dated 15 July 2010 and one with day number 0, which the layout treats as no
        // date.
        AddLogEvent(100, DayNumberFromDate(QDate(2010, 7, 15)), "Dated event");
        AddLogEvent(101, 0, "Undated event");
        const QString xls = GLO.DataPath + "events.xls";
        // Layout 16 is the shipped export, printed as XLS for the two added events only.
        PrintThrough(1, 16, OutputFormat::Xls, xls, "LOG:LogNum >= 100");
        QVERIFY2(asked_.isEmpty(), qPrintable(asked_.value(0).caption + ": " + asked_.value(0).text));
        // Reads the workbook with Python's xlrd and prints, for each row, each cell's type and
        // value as JSON.
        const QString script =
            "import sys, json, xlrd\n"
            "book = xlrd.open_workbook(sys.argv[1])\n"
            "sheet = book.sheet_by_index(0)\n"
            "print(json.dumps([[[c.ctype, c.value] for c in sheet.row(r)] for r in range(sheet.nrows)]))\n";
        QProcess python;
        python.start("/usr/bin/python3", {"-c", script, xls});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // A header row and the two events.
        QCOMPARE(rows.size(), 3);
        // The rows by the events' numbers: the undated event sorts first.
        const auto cell = [&rows](int number, int column) {
            for (const QJsonValue& row : rows)
                if (row.toArray().at(0).toArray().at(1).toDouble() == number)
                    return row.toArray().at(column).toArray();
            return QJsonArray();
        };
        // These are xlrd's cell type codes for an empty, text and date cell.
        const int Empty = 0, Text = 1, Date = 3;
        QCOMPARE(rows.at(0).toArray().at(1).toArray().at(1).toString(), QString("Date"));
        QCOMPARE(cell(100, 1).at(0).toInt(), Date);
        // The date is stored as an Excel serial day number: 1 January 2010 is 40179, and 15 July
        // is 195 days later, giving 40374.
        QCOMPARE(cell(100, 1).at(1).toDouble(), 40374.0);
        QCOMPARE(cell(100, 4).at(0).toInt(), Text);
        QCOMPARE(cell(100, 4).at(1).toString(), QString("Dated event"));
        QCOMPARE(cell(100, 5).at(1).toString(), QString("Leeds"));
        QCOMPARE(cell(101, 1).at(0).toInt(), Empty);
        QCOMPARE(cell(101, 4).at(1).toString(), QString("Undated event"));
        // Column 6 holds the duration, which these events do not have.
        QCOMPARE(cell(101, 6).at(0).toInt(), Empty); // no duration
    }

    // The cover page of the shipped cards holds the cover and the page's header and footer; each event
    // (of one page) prints on a page of its own after it.
    void theCardsPrintTheirCoverPageBeforeTheRecords_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("jx_4") << 4;
        QTest::newRow("jx_15") << 15;
    }
    void theCardsPrintTheirCoverPageBeforeTheRecords()
    {
        QFETCH(int, number);
        FirstRun();
        const QStringList events{"First event", "Second event", "Third event", "Fourth event"};
        // Four events dated 15 to 18 July 2010, numbered 100 to 103.
        for (int event = 0; event < events.size(); ++event)
            AddLogEvent(100 + event, DayNumberFromDate(QDate(2010, 7, 15 + event)), events[event]);
        const QString pdf = GLO.DataPath + "cards.pdf";
        PrintThrough(1, number, OutputFormat::Pdf, pdf, "LOG:LogNum >= 100");
        QVERIFY2(asked_.isEmpty(), qPrintable(asked_.value(0).caption + ": " + asked_.value(0).text));
        const QStringList pages = test::PdfPages(pdf);
        // A cover page plus one page for each event: five pages.
        QCOMPARE(pages.size(), events.size() + 1);
        const QString& cover = pages.first();
        // The cover carries the selection and the page footer but no event text, location or date.
        QVERIFY2(cover.contains("Selection:") && cover.contains("Page 1 of 5"), qPrintable(cover));
        QVERIFY2(!cover.contains(" event") && !cover.contains("Location:") && !cover.contains("July"),
                 qPrintable(cover));
        for (int event = 0; event < events.size(); ++event) {
            const QString& page = pages[event + 1];
            QVERIFY2(!page.contains("Selection:"), qPrintable(page));
            // jx_4 prints the event details on each page; jx_15 prints only the notes, so the
            // description never appears.
            QCOMPARE(page.contains(events[event]), number == 4);
            // Page numbers continue after the cover: event 0 is on "Page 2 of 5".
            QVERIFY(page.contains(QString("Page %1 of 5").arg(event + 2)));
        }
    }

    void userLayoutsMoveAboveTheHighestNumberWithTheirFiles()
    {
        // Makes layouts 3 and 12 the user's; the reset moves them above the highest number and
        // restores the factory rows.
        FirstRun();
        MakeUserLayout(3, 3, "My labels");
        MakeUserLayout(12, 2, "My cards");
        // A user layout above the sentinel, as the Report Designer numbers new ones.
        AccessLLL_->Open();
        // PrepareRecord gives the next number above the sentinel 99, as new designer layouts get.
        QCOMPARE(AccessLLL_->PrepareRecord(), 0);
        const qint32 above = AccessLLL_->Buffer().Value("LLL_:Ref").toInt();
        AccessLLL_->Buffer().SetValue("LLL_:Description", "Above");
        AccessLLL_->Buffer().SetValue("LLL_:FileName", QString("jx_%1").arg(above));
        QCOMPARE(AccessLLL_->Insert(), 0);
        AccessLLL_->Close();
        QVERIFY(above > 99);
        QVERIFY(WriteFile(DataFile(QString("jx_%1.rpt").arg(above)), "above"));
        // Snapshots taken before the reset, compared field by field after it.
        const std::optional<Record> before3 = Layout(3), before12 = Layout(12), beforeAbove = Layout(above);

        Run([] { ResetReportLayouts(0); });
        QCOMPARE(response_, int(Response::Completed));
        QCOMPARE(asked_.size(), 0);

        // The moved layouts take the next free numbers in the order of their old numbers: 3 goes
        // to above + 1 and 12 to above + 2.
        const QList<std::pair<qint32, std::optional<Record>>> moved{{above + 1, before3},
                                                                    {above + 2, before12}};
        for (const auto& [number, before] : moved) {
            const std::optional<Record> after = Layout(number);
            QVERIFY(after);
            const qint32 old = before->Value("LLL_:Ref").toInt();
            // Any field ending in "Ref", except AreaRef, takes the new number; the file name
            // follows it, e.g. "jx_103"; every other field must be unchanged.
            for (int field = 0; field < after->FieldCount(); ++field) {
                const QString name = after->Owner()->Field(field).name;
                if (name.endsWith("Ref", Qt::CaseInsensitive) &&
                    !name.endsWith("AreaRef", Qt::CaseInsensitive))
                    QCOMPARE(after->Value(field).toInt(), number);
                else if (name.endsWith("FileName", Qt::CaseInsensitive))
                    QCOMPARE(after->Value(field).toString(), QString("jx_%1").arg(number));
                else
                    QCOMPARE(after->Value(field), before->Value(field));
            }
            // The three files moved with the row, keeping the contents MakeUserLayout wrote.
            for (const char* extension : {"rpt", "bmp", "prn"})
                QCOMPARE(Contents(DataFile(QString("jx_%1.%2").arg(number).arg(extension))),
                         (before->Value("LLL_:Description").toString() + "/" + extension).toUtf8());
            // The old number holds a factory layout again: FactoryDefault 1, no printer file, and
            // the shipped layout file.
            QCOMPARE(Layout(old)->Value("LLL_:FactoryDefault").toInt(), 1);
            QVERIFY(!QFileInfo::exists(DataFile(QString("jx_%1.prn").arg(old))));
            QCOMPARE(Contents(DataFile(QString("jx_%1.rpt").arg(old))),
                     Contents(ProgramFolder + QString("DefaultData/jx_%1.rpt").arg(old)));
        }
        QCOMPARE(Layout(3)->Value("LLL_:Description").toString(),
                 QString("Summary Report Grouped by Log Type"));
        QCOMPARE(Layout(3)->Value("LLL_:Type").toInt(), 1);
        // A user layout already above the sentinel is neither moved nor changed.
        QVERIFY(*Layout(above) == *beforeAbove);
        QCOMPARE(Contents(DataFile(QString("jx_%1.rpt").arg(above))), QByteArray("above"));

        // A second reset adds no second sentinel and moves nothing more.
        Run([] { ResetReportLayouts(0); });
        const QList<QVariantList> layouts = Rows(AccessLLL_);
        // Exactly one row with Ref 99 after the second reset.
        QCOMPARE(std::count_if(layouts.cbegin(), layouts.cend(),
                               [](const QVariantList& row) { return row[0] == 99; }),
                 1);
        // 17 factory rows, the sentinel and three user layouts (the two moved and the one above).
        QCOMPARE(layouts.size(), 17 + 1 + 3);
        QCOMPARE(Rows(AccessLLA_).size(), 7);
    }

    void aFailureChangesNothingAndSaysWhat_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        // Each row names the fault and a part of the text the failure message must hold.
        QTest::newRow("a shipped sketch missing") << "missing sketch"
                                                  << "jx_5.bmp";
        QTest::newRow("a shipped layout that does not parse") << "damaged layout"
                                                              << "jx_7";
        QTest::newRow("a copy that cannot be written") << "target is a folder"
                                                       << "could not be written";
    }

    void aFailureChangesNothingAndSaysWhat()
    {
        QFETCH(QString, fault);
        QFETCH(QString, told);
        FirstRun();
        MakeUserLayout(3, 3, "My labels");
        MakeUserLayout(12, 2, "My cards");
        // Breaks one shipped file, or blocks the copies with folders under the sketch names.
        if (fault == "missing sketch")
            QVERIFY(QFile::remove(ProgramFolder + "DefaultData/jx_5.bmp"));
        else if (fault == "damaged layout")
            QVERIFY(WriteFile(ProgramFolder + "DefaultData/jx_7.rpt", "<not a layout"));
        else // the second copy's file name is taken by a folder
            for (int number = 100; number < 110; ++number)
                QVERIFY(QDir().mkpath(DataFile(QString("jx_%1.bmp").arg(number))));
        // Snapshots of both tables and of every jx_ file, compared after the failed reset.
        const QList<QVariantList> rows = Rows(AccessLLL_), areas = Rows(AccessLLA_);
        const QMap<QString, QByteArray> files = Files(GLO.DataPath);

        // With 1 the reset asks first; the sink answers Yes, so the failure happens after the user
        // agreed.
        Run([] { ResetReportLayouts(1); });
        QCOMPARE(response_, int(Response::Cancelled));
        QCOMPARE(Rows(AccessLLL_), rows);
        QCOMPARE(Rows(AccessLLA_), areas);
        QCOMPARE(Files(GLO.DataPath), files);
        QCOMPARE(asked_.size(), 2); // the question, then what failed
        QCOMPARE(asked_[1].icon, MessageIcon::Exclamation);
        QVERIFY2(asked_[1].text.contains(told), qPrintable(asked_[1].text));
        // The message ends by stating that nothing was changed, matching the unchanged tables and
        // files checked above.
        QVERIFY(asked_[1].text.endsWith("No report layout was changed."));
    }

    void askingFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("response");
        QTest::newRow("yes") << int(MessageButton::Yes) << QStringList{"Report Layouts were reset."}
                             << int(Response::Completed);
        QTest::newRow("no") << int(MessageButton::No) << QStringList{"Reset Report Layouts was aborted."}
                            << int(Response::Cancelled);
    }

    void askingFirst()
    {
        QFETCH(int, answer);
        FirstRun();
        // A user layout gives the reset something to move, so a Yes changes the rows and a No
        // leaves them as they were.
        MakeUserLayout(3, 3, "My labels");
        const QList<QVariantList> rows = Rows(AccessLLL_);
        answer_ = answer;
        // The reset runs with 1, so it asks the question first and reports the result in a second
        // message.
        Run([] { ResetReportLayouts(1); });
        QTEST(response_, "response");
        QCOMPARE(asked_.size(), 2);
        QCOMPARE(asked_[0].caption, QString("Reset Report Layouts?"));
        QCOMPARE(asked_[0].icon, MessageIcon::Question);
        QCOMPARE(asked_[0].buttons, MessageButton::Yes | MessageButton::No);
        // Yes is the default button of the question, and the sink returns answer_ since Yes is
        // offered.
        QCOMPARE(asked_[0].defaultButton, int(MessageButton::Yes));
        QVERIFY(asked_[0].text.endsWith("before proceeding.\n\nProceed with the Report Layout Update?"));
        QCOMPARE(asked_[1].caption, QString("Information"));
        QCOMPARE(asked_[1].icon, MessageIcon::Information);
        // The information message must be exactly the one expected text for the answer.
        QTEST(QStringList(asked_[1].text), "told");
        // The layout rows stay the same exactly when the answer was No.
        QCOMPARE(Rows(AccessLLL_) == rows, answer == MessageButton::No);
    }
};

QTEST_MAIN(TestResetReportLayouts)
#include "tst_ResetReportLayouts.moc"
