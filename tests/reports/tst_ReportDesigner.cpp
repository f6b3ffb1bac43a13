/*
 * Drives the Report Designer list window and the UpdateReportDesign layout form through
 * WindowDriver, over a DataFolder whose LLL_ layout table stays open for the whole run. Helpers
 * insert layout rows straight through AccessLLL_ and read them back in Ref order. Each slot opens
 * windows on program threads with StartProcedure or Start, then waits with WaitIdle before
 * checking rows, files, message boxes and report engine calls. The common dialog sink answers
 * every file dialog with chosenFile and records the request. init empties the table and the layout
 * files before each test, and cleanup closes any form before the designer.
 */
#include "core/CoreProcedures.h"
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/Procedures.h"
#include "core/SharedState.h"
#include "core/StandInWindows.h"
#include "platform/framework/FileManager.h"
#include "platform/reportengine/LayoutFile.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"
#include "reports/ReportAreas.h"
#include "reports/ReportData.h"
#include "reports/ReportsProcedures.h"
#include "reports/UpdateReportDesign.h"

#include "core/DataFolder.h"
#include "organizer/OrganizerTest.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"
#include "platform/reportengine/RecordingReportEngine.h"
#include "reports/FactoryOptions.h"
#include "reports/PrintOptionsTest.h"

#include <QAbstractButton>
#include <QFile>
#include <QSpinBox>
#include <QTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::CheckPicture;
using jornix::test::Column;
using jornix::test::RemoveAll;

// The Report Designer and the layout form as the user meets them, over a data folder of the test's own.
namespace {

using Values = QMap<QString, QVariant>;

// Inserts one layout row from field values and returns its Ref, or 0 when preparing or inserting
// fails. The buffer is cleared first so fields from an earlier row do not carry over. An empty
// file name becomes jx_ plus the Ref, which is read after PrepareRecord.
qint32 AddLayout(const Values& values)
{
    FileManager& access = *AccessLLL_;
    access.GetTable().ClearBuffer();
    if (access.PrepareRecord() != 0)
        return 0;
    Record& record = access.Buffer();
    for (auto value = values.begin(); value != values.end(); ++value)
        record.SetValue(value.key(), value.value());
    if (record.Value("LLL_:FileName").toString().isEmpty())
        record.SetValue("LLL_:FileName", "jx_" + record.Value("LLL_:Ref").toString());
    return access.Insert() == 0 ? record.Value("LLL_:Ref").toInt() : 0;
}

// Every layout row, in the order of their numbers.
std::vector<Record> Layouts()
{
    Table& table = AccessLLL_->GetTable();
    View all(table);
    all.SetOrder(table.KeyIndex("LLL_:RefKey"));
    std::vector<ViewRow> rows;
    // Reads at most 1000 rows in one pass. Each position is fetched again so the full record can
    // be copied out of the table buffer.
    all.Read({}, Direction::Forward, 1000, rows);
    std::vector<Record> records;
    for (const ViewRow& row : rows)
        if (table.FetchRow(row.position.rowId))
            records.push_back(table.Buffer());
    return records;
}

std::optional<Record> Layout(qint32 number)
{
    // A linear search over Layouts, so the result reflects what is stored after a form has closed.
    for (const Record& record : Layouts())
        if (record.Value("LLL_:Ref").toInt() == number)
            return record;
    return std::nullopt;
}

// Serializes an empty ReportLayout to give bytes the import accepts. A serialization failure is
// only logged, and the data as it stands is returned.
QByteArray ValidLayout()
{
    QByteArray data;
    QString error;
    ReportLayout layout;
    if (!SerializeLayout(layout, data, error))
        qWarning() << error;
    return data;
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Fails unless the file opens for a truncating write and every byte is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which the comparisons then catch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReportDesignerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataFolder> folder;
    // The frame and the data folder both live for the whole run; every init points GLO.DataPath at
    // the folder again.
    std::unique_ptr<test::TestFrame> frame;
    QString chosenFile; // what the file dialog answers
    // Every file dialog request of the current test, cleared in init.
    QList<CommonDialogRequest> dialogs;

    // Starts the designer and waits until idle. Tab 1 is the sheet's first page, so any other tab
    // is picked after the window exists. Returns null when the window never opened.
    WindowController* OpenDesigner(int tab = 1)
    {
        StartProcedure("ReportDesigner");
        WaitIdle();
        WindowController* window = FindWindow("ReportDesigner");
        if (window && tab != 1)
            PickTab(*window, ControlNumber(*window, "Sheet"), tab);
        return window;
    }

    // The form of the designer's row (or a new layout), opened with the button.
    WindowController* OpenForm(const QString& button, int tab = 1, int row = 0)
    {
        WindowController* window = OpenDesigner(tab);
        if (!window)
            return nullptr;
        // The row is picked before the press so that Change and Copy act on it; row 0 is the first
        // row listed.
        PickRow(*window, ControlNumber(*window, "List"), row);
        Press(*window, button);
        return FindWindow("UpdateReportDesign");
    }

    // Path of a file in the current data folder, made by appending the name to GLO.DataPath.
    QString DataFile(const QString& name) const { return GLO.DataPath + name; }

private slots:
    void initTestCase()
    {
        WindowDescription::SetImageFolder(QStringLiteral(":/icons"));
        folder = std::make_unique<test::DataFolder>();
        frame = std::make_unique<test::TestFrame>();
        // The relations are opened on the test thread so the helpers can use AccessLLL_ directly.
        // cleanupTestCase closes them only after the program threads have ended.
        QVERIFY(RelationsLLL_->Open() == Level::GoOn);
        RegisterStandInWindows();
        RegisterCoreProcedures();
        RegisterReportsProcedures();
        // The sink reports acceptance only when chosenFile is set, so a test that sets nothing
        // sees every dialog cancelled.
        SetCommonDialogSink([this](const CommonDialogRequest& request) {
            dialogs << request;
            CommonDialogAnswer answer;
            answer.accepted = !chosenFile.isEmpty();
            answer.path = chosenFile;
            return answer;
        });
    }
    void cleanupTestCase()
    {
        // The sink is removed and the program threads are ended before the table closes, so no
        // window is still using it.
        SetCommonDialogSink({});
        EndProgramThreads();
        RelationsLLL_->Close();
        frame.reset();
        folder.reset();
    }
    void init()
    {
        // Access is set to 2 in every area and GLO is reset to fresh settings in each test,
        // because some slots lower access or change AllowLayoutEdit.
        CurrentUserAccess.fill(2);
        GLO = PreservedSettings();
        GLO.DataPath = folder->Path();
        chosenFile.clear();
        dialogs.clear();
        // All layout rows and any leftover layout, printer, sketch, text and list files are
        // removed, so each test's Refs, file names and file listings start from nothing.
        RemoveAll(*AccessLLL_);
        QDir data(GLO.DataPath);
        for (const QString& file : data.entryList({"*.rpt", "*.prn", "*.bmp", "*.txt", "*.lst"}, QDir::Files))
            QVERIFY(data.remove(file));
    }
    void cleanup()
    {
        // Forms are closed before the designer, and the loop repeats while a window of that name
        // remains. CANCELACTION is zeroed first, as the tests do before each cancel.
        for (const char* procedure : {"UpdateReportDesign", "ReportDesigner"})
            while (WindowController* window = FindWindow(QString::fromLatin1(procedure))) {
                window->CANCELACTION = 0;
                PostEvent(Event::CloseWindow, 0, window->Thread());
                WaitIdle();
            }
        // A window left open would carry into the next test, so cleanup fails in that case.
        QVERIFY(WindowController::OpenWindows().empty());
    }

    void eachTabListsItsAreasLayouts()
    {
        // Area 3 gets two layouts added out of order, and the list shows them by description with
        // Addresses first. Type 3 maps to Label and 2 to Card, format 13 to TXT and 9 to PDF, and
        // style 1 to Summary and 3 to One Rec.
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Description", "Events"}, {"LLL_:FactoryDefault", 1}});
        AddLayout({{"LLL_:AreaRef", 3},
                   {"LLL_:Description", "Phone list"},
                   {"LLL_:Type", 2},
                   {"LLL_:OutputFormat", 9},
                   {"LLL_:Style", 3}});
        AddLayout({{"LLL_:AreaRef", 3},
                   {"LLL_:Description", "Addresses"},
                   {"LLL_:Type", 3},
                   {"LLL_:OutputFormat", 13},
                   {"LLL_:Style", 1}});
        WindowController* window = OpenDesigner(3);
        QVERIFY(window);
        QCOMPARE(DesignerArea, 3);
        QCOMPARE(Column(*window, 1), (QStringList{"Addresses", "Phone list"}));
        QCOMPARE(Column(*window, 2), (QStringList{"Label", "Card"}));
        QCOMPARE(Column(*window, 3), (QStringList{"TXT", "PDF"}));
        QCOMPARE(Column(*window, 4), (QStringList{"Summary", "One Rec"}));
        // Only the first 120 characters of the guidance text are compared.
        QCOMPARE(window->window.Label(ControlNumber(*window, "Guidance")).left(120),
                 QString("From here you can create your own report layouts. Please refer to the Jornix User "
                         "Manual for instructions on how to use the L&L")
                     .left(120));
        CheckPicture(*window, "ReportDesigner");
        PickTab(*window, ControlNumber(*window, "Sheet"), 1);
        QCOMPARE(DesignerArea, 1);
        QCOMPARE(Column(*window, 1), QStringList{"Events"});
        // Tab 5 has no layouts in this test, so Copy is expected to be disabled.
        PickTab(*window, ControlNumber(*window, "Sheet"), 5);
        QVERIFY(!window->window.IsEnabled(ControlNumber(*window, "Copy")));
    }

    // The descriptions of the layouts show whole: the column takes the width the others leave.
    void theDescriptionsShowWhole()
    {
        const QStringList descriptions{"Summary Report Grouped by Log Date",
                                       "Summary Report Grouped by Log Type"};
        for (const QString& description : descriptions)
            AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Description", description}});
        WindowController* window = OpenDesigner(1);
        QVERIFY(window);
        WaitIdle();
        // DescriptionColumnProblem returns empty text when every description fits; otherwise its
        // text becomes the failure message.
        const QString problem = test::DescriptionColumnProblem(*window, descriptions);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void theResetAsksFirstAndNoKeepsTheLayouts()
    {
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Description", "Mine"}});
        WindowController* window = OpenDesigner();
        QVERIFY(window);
        // The recorder answers No to the question. The designer then shows a second box saying the
        // reset was aborted, and the one row is still listed.
        test::MessageRecorder boxes({MessageButton::No});
        Press(*window, "Reset");
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Reset Report Layouts?"));
        QCOMPARE(boxes.boxes[1].text, QStringLiteral("Reset Report Layouts was aborted."));
        QCOMPARE(Column(*window, 1), QStringList{"Mine"});
    }

    void aUserWithoutAccessGetsAccessDenied()
    {
        // With no access to report designs, starting the designer shows one Access Denied box and
        // opens no window.
        CurrentUserAccess[AccessArea::ReportDesigns] = 0;
        test::MessageRecorder boxes;
        StartProcedure("ReportDesigner");
        WaitIdle();
        QCOMPARE(boxes.Captions(), QStringList{"Access Denied"});
        QCOMPARE(boxes.boxes[0].text,
                 QString("You are not allowed to view or edit Report Designs. Please contact "
                         "your system administrator to request access."));
        QVERIFY(WindowController::OpenWindows().empty());
    }

    void aNewLayoutTakesTheAreaAndPacksItsInitialOptions_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("memo");
        QTest::newRow("log events") << 1 << test::LogEventOptions;
        QTest::newRow("tasks") << 2 << test::TaskOptions;
        QTest::newRow("contacts") << 3 << test::ContactOptions;
        QTest::newRow("reminders") << 4 << test::ReminderOptions;
    }
    void aNewLayoutTakesTheAreaAndPacksItsInitialOptions()
    {
        QFETCH(int, area);
        QFETCH(QString, memo);
        // Insert on the area's tab opens the form for a new record, and the new layout takes its
        // area from that tab.
        WindowController* form = OpenForm("Insert", area);
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QString("Record will be Added  (New)"));
        Type(*form, ControlNumber(*form, "Description"), "Mine");
        CheckPicture(*form, QString("UpdateReportDesign%1").arg(area));
        Press(*form, "OK");
        WaitIdle();
        QVERIFY(!FindWindow("UpdateReportDesign"));
        const std::vector<Record> rows = Layouts();
        QCOMPARE(rows.size(), std::size_t(1));
        const Record& row = rows[0];
        QCOMPARE(row.Value("LLL_:AreaRef").toInt(), area);
        QCOMPARE(row.Value("LLL_:PrinterOptions").toInt(), 0);
        QCOMPARE(row.Value("LLL_:FileName").toString(), "jx_" + row.Value("LLL_:Ref").toString());
        // A new layout's filter is the area's initial options, packed as the form holds them. It
        // also has printer options 0 and no factory lock.
        QCOMPARE(row.Value("LLL_:Filter").toString(), memo);
        QCOMPARE(row.Value("LLL_:FactoryDefault").toInt(), 0);
    }

    void aChangedLayoutPacksTheOptionsItRead_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("packed");
        // The leading number counts the values, so a task layout is packed as 12 followed by all
        // twelve task values: the stored sort order 5, then the form's values for the rest. Text
        // that is not a number loads nothing, and a last value without a bar is not read. Area 9
        // has no options and packs to an empty filter.
        QTest::newRow("task sort order") << 2 << "12|5|"
                                         << "12|5|1|0|0|1|0|0|1|0|0|1|1|";
        QTest::newRow("not numbers") << 1 << "x|y|"
                                     << "5|0|0|1|0|0|";
        QTest::newRow("last value without bar") << 4 << "7|2|3|1"
                                                << "7|2|3|1|1|1|0|0|";
        QTest::newRow("area 9") << 9 << "5|1|"
                                << "";
    }
    void aChangedLayoutPacksTheOptionsItRead()
    {
        QFETCH(int, area);
        QFETCH(QString, stored);
        QFETCH(QString, packed);
        // The trailing blanks in the description are expected to be trimmed in the caption.
        const qint32 number =
            AddLayout({{"LLL_:AreaRef", area}, {"LLL_:Description", "Mine  "}, {"LLL_:Filter", stored}});
        // The designer area is set by hand because UpdateReportDesign is called directly, without
        // the designer window.
        DesignerArea = area;
        // Runs on a program thread. It opens the relations there, fetches the row by its Ref into
        // the buffer and sets the request code before calling the form.
        Start([number] {
            RelationsLLL_->Open();
            AccessLLL_->Buffer().SetValue("LLL_:Ref", number);
            AccessLLL_->Fetch(AccessLLL_->GetTable().KeyIndex("LLL_:RefKey"));
            CurrentContext().GlobalRequestCode = Request::Change;
            UpdateReportDesign();
            RelationsLLL_->Close();
        });
        WaitIdle();
        WindowController* form = FindWindow("UpdateReportDesign");
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QString("Record will be Changed  (Mine)"));
        // Areas past 6 have no options, so the options sheet is hidden.
        QCOMPARE(form->window.IsHidden(ControlNumber(*form, "OptionsSheet")), area > 6);
        Press(*form, "OK");
        WaitIdle();
        QCOMPARE(Layout(number)->Value("LLL_:Filter").toString(), packed);
    }

    void aViewShowsTheInitialOptions()
    {
        // Sort order 5 of the tasks is expected to show as the Description radio button.
        const qint32 number = AddLayout({{"LLL_:AreaRef", 2}, {"LLL_:Filter", "12|5|3|"}});
        Start([number] {
            RelationsLLL_->Open();
            AccessLLL_->Buffer().SetValue("LLL_:Ref", number);
            AccessLLL_->Fetch(AccessLLL_->GetTable().KeyIndex("LLL_:RefKey"));
            CurrentContext().GlobalRequestCode = Request::ViewOnly;
            UpdateReportDesign();
            RelationsLLL_->Close();
        });
        WaitIdle();
        WindowController* form = FindWindow("UpdateReportDesign");
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QString("View Record"));
        auto* sortOrder = form->window.Widget(ControlNumber(*form, "Option2_0"));
        QVERIFY(sortOrder);
        QString checked;
        for (const QAbstractButton* radio : sortOrder->findChildren<QAbstractButton*>())
            if (radio->isChecked())
                checked = radio->text();
        QCOMPARE(checked, QString("Description"));
        QCOMPARE(form->window.IsHidden(ControlNumber(*form, "WMFSpecialLoop")), true);
        Press(*form, "OK");
        WaitIdle();
        // A view does not repack the options: the stored text stays as written, even though it
        // holds fewer values than its count.
        QCOMPARE(Layout(number)->Value("LLL_:Filter").toString(), QString("12|5|3|"));
    }

    void rangeAllDisablesItsDatesAndKeepsThem()
    {
        // Range 2 with dates 45000 and 45100 starts with both date entries enabled.
        const qint32 number = AddLayout(
            {{"LLL_:AreaRef", 1}, {"LLL_:Filter", "5|1|0|2|45000|45100|"}, {"LLL_:FileName", "jx_1"}});
        Q_UNUSED(number);
        WindowController* form = OpenForm("Change");
        QVERIFY(form);
        const int from = ControlNumber(*form, "Date1_3");
        const int pick = ControlNumber(*form, "Pick1_4");
        QVERIFY(form->window.IsEnabled(from));
        QVERIFY(form->window.IsEnabled(pick));
        // Clicking the range group's first button is expected to disable both dates. The date text
        // remains, and OK packs range 1 with both dates unchanged.
        auto* all = form->window.Widget(ControlNumber(*form, "Range1_2"))->findChild<QAbstractButton*>();
        QVERIFY(all);
        all->click();
        WaitIdle();
        QVERIFY(!form->window.IsEnabled(from));
        QVERIFY(!form->window.IsEnabled(pick));
        QVERIFY(!qobject_cast<QSpinBox*>(form->window.Widget(from))->text().isEmpty());
        Press(*form, "OK");
        WaitIdle();
        QCOMPARE(Layouts()[0].Value("LLL_:Filter").toString(), QString("5|1|0|1|45000|45100|"));
    }

    void selectDatePicksFromTodayOrTheDate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("packed");
        QTest::newRow("empty from date") << "Pick1_3" << -1 << "Select Start Date"
                                         << "5|1|0|2|46000|45100|";
        QTest::newRow("to date") << "Pick1_4" << 45100 << "Select End Date"
                                 << "5|1|0|2|0|46000|";
    }
    void selectDatePicksFromTodayOrTheDate()
    {
        QFETCH(QString, button);
        QFETCH(int, shown);
        QFETCH(QString, title);
        QFETCH(QString, packed);
        QList<QPair<int, QString>> asked;
        // The stub records the date and title it is asked with and always answers 46000, which the
        // form stores in the pressed date.
        SetLayoutDatePicker([&](int date, const QString& caption) {
            asked.append({date, caption});
            return 46000;
        });
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Filter", "5|1|0|2|0|45100|"}});
        WindowController* form = OpenForm("Change");
        QVERIFY(form);
        Press(*form, button);
        WaitIdle();
        SetLayoutDatePicker({});
        QCOMPARE(asked.size(), 1);
        // A from date of 0 opens the picker at Today(); the to date opens at its stored 45100.
        QCOMPARE(asked[0].first, shown < 0 ? Today() : shown);
        QCOMPARE(asked[0].second, title);
        Press(*form, "OK");
        WaitIdle();
        QCOMPARE(Layouts()[0].Value("LLL_:Filter").toString(), packed);
    }

    void copyOfALockedLayoutIsUnlockedWithItsFiles()
    {
        // The source is a locked factory layout with format 9 and open-output set, and its layout
        // and printer files exist.
        const qint32 source = AddLayout({{"LLL_:AreaRef", 1},
                                         {"LLL_:Description", "Daily log"},
                                         {"LLL_:Notes", "One page a day"},
                                         {"LLL_:FileName", "jx_5"},
                                         {"LLL_:FactoryDefault", 1},
                                         {"LLL_:Type", 2},
                                         {"LLL_:OutputFormat", 9},
                                         {"LLL_:OpenOutputFile", 1},
                                         {"LLL_:PrinterOptions", 0}});
        QVERIFY(WriteFile(DataFile("jx_5.rpt"), "layout"));
        QVERIFY(WriteFile(DataFile("jx_5.prn"), "printer"));
        WindowController* form = OpenForm("Copy");
        QVERIFY(form);
        Press(*form, "OK");
        WaitIdle();
        const std::vector<Record> rows = Layouts();
        QCOMPARE(rows.size(), std::size_t(2));
        // The copy is expected second in Ref order, under a Ref different from the source's.
        const Record& copy = rows[1];
        const QString name = "jx_" + copy.Value("LLL_:Ref").toString();
        QVERIFY(copy.Value("LLL_:Ref").toInt() != source);
        QCOMPARE(copy.Value("LLL_:FileName").toString(), name);
        // The copy drops the factory lock and takes output format 2 and open-output 0, while type,
        // description and notes carry over.
        QCOMPARE(copy.Value("LLL_:FactoryDefault").toInt(), 0);
        QCOMPARE(copy.Value("LLL_:Type").toInt(), 2);
        QCOMPARE(copy.Value("LLL_:Description").toString(), QString("Daily log"));
        QCOMPARE(copy.Value("LLL_:Notes").toString(), QString("One page a day"));
        QCOMPARE(copy.Value("LLL_:OutputFormat").toInt(), 2);
        QCOMPARE(copy.Value("LLL_:OpenOutputFile").toInt(), 0);
        QCOMPARE(copy.Value("LLL_:PrinterOptions").toInt(), 0); // the form's own for a new layout
        // The .rpt and .prn files are copied under the new name. No .bmp appears, since the source
        // had none.
        QCOMPARE(ReadFile(DataFile(name + ".rpt")), QByteArray("layout"));
        QCOMPARE(ReadFile(DataFile(name + ".prn")), QByteArray("printer"));
        QVERIFY(!QFile::exists(DataFile(name + ".bmp")));
    }

    void aCancelledCopyLeavesNoRowAndNoFiles()
    {
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Description", "Daily log"}, {"LLL_:FileName", "jx_5"}});
        QVERIFY(WriteFile(DataFile("jx_5.rpt"), "layout"));
        WindowController* form = OpenForm("Copy");
        QVERIFY(form);
        // CANCELACTION is zeroed before Cancel, as in cleanup, and the form is then expected to be
        // closed.
        form->CANCELACTION = 0;
        Press(*form, "Cancel");
        WaitIdle();
        QVERIFY(!FindWindow("UpdateReportDesign"));
        QCOMPARE(Layouts().size(), std::size_t(1));
        const QStringList left = QDir(GLO.DataPath).entryList({"jx_*"}, QDir::Files);
        // Only the source's file remains, so cancelling made no copied file.
        QCOMPARE(left, QStringList{"jx_5.rpt"});
    }

    void aLockedLayoutKeepsItsDesignUnlessEditingIsAllowed_data()
    {
        QTest::addColumn<int>("allow");
        QTest::newRow("locked") << 0;
        QTest::newRow("editing allowed") << 1;
    }
    void aLockedLayoutKeepsItsDesignUnlessEditingIsAllowed()
    {
        QFETCH(int, allow);
        // AllowLayoutEdit 0 keeps a factory layout locked. Delete is disabled, and the form
        // disables editing, import and type while the other fields stay editable.
        GLO.AllowLayoutEdit = quint8(allow);
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Description", "Daily log"}, {"LLL_:FactoryDefault", 1}});
        WindowController* window = OpenDesigner();
        QVERIFY(window);
        QCOMPARE(window->window.IsEnabled(ControlNumber(*window, "Delete")), allow == 1);
        QVERIFY(window->window.IsEnabled(ControlNumber(*window, "Change")));
        Press(*window, "Change");
        WindowController* form = FindWindow("UpdateReportDesign");
        QVERIFY(form);
        for (const char* control : {"EditLayout", "ImportLayout", "Type"})
            QCOMPARE(form->window.IsEnabled(ControlNumber(*form, control)), allow == 1);
        for (const char* control : {"Description", "Style", "OutputFormat", "Option1_0"})
            QVERIFY(form->window.IsEnabled(ControlNumber(*form, control)));
    }

    // Delete follows the row the user highlights, whatever row was highlighted before and whatever a form
    // did in between: a locked factory layout cannot be deleted while layout editing is not allowed.
    void deleteFollowsTheHighlightedLayout_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("allow");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("own, then locked") << "Mine"
                                          << "Shipped" << 0 << false;
        QTest::newRow("locked, then own") << "Shipped"
                                          << "Mine" << 0 << true;
        QTest::newRow("locked, then locked") << "Shipped"
                                             << "Shipped" << 0 << false;
        QTest::newRow("own, then locked, editing allowed") << "Mine"
                                                           << "Shipped" << 1 << true;
        QTest::newRow("locked, then own, editing allowed") << "Shipped"
                                                           << "Mine" << 1 << true;
    }
    void deleteFollowsTheHighlightedLayout()
    {
        QFETCH(QString, first);
        QFETCH(QString, next);
        QFETCH(int, allow);
        QFETCH(bool, enabled);
        GLO.AllowLayoutEdit = quint8(allow);
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Description", "Mine"}});
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:Description", "Shipped"}, {"LLL_:FactoryDefault", 1}});
        WindowController* window = OpenDesigner();
        QVERIFY(window);
        const QStringList rows = Column(*window, 1);
        const int list = ControlNumber(*window, "List");
        PickRow(*window, list, int(rows.indexOf(first)));
        Press(*window, "Change");
        WindowController* form = FindWindow("UpdateReportDesign");
        QVERIFY(form);
        // The form is opened on the first row and cancelled, so the check shows that Delete
        // follows the next pick, not state left by the first row or by the form.
        form->CANCELACTION = 0;
        Press(*form, "Cancel");
        QVERIFY(!FindWindow("UpdateReportDesign"));
        PickRow(*window, list, int(rows.indexOf(next)));
        QCOMPARE(window->window.IsEnabled(ControlNumber(*window, "Delete")), enabled);
    }

    // The data layer itself keeps a locked factory layout while layout editing is not allowed: a delete
    // forced on it leaves the row and its files, and says why.
    void aLockedLayoutThatIsForcedToDeleteStays_data()
    {
        QTest::addColumn<int>("allow");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("kept");
        QTest::newRow("locked") << 0 << true << true;
        QTest::newRow("locked, editing allowed") << 1 << true << false;
        QTest::newRow("own") << 0 << false << false;
    }
    void aLockedLayoutThatIsForcedToDeleteStays()
    {
        QFETCH(int, allow);
        QFETCH(bool, locked);
        QFETCH(bool, kept);
        GLO.AllowLayoutEdit = quint8(allow);
        const qint32 number = AddLayout({{"LLL_:AreaRef", 1},
                                         {"LLL_:Description", "Daily log"},
                                         {"LLL_:FactoryDefault", locked ? 1 : 0}});
        QVERIFY(number);
        const QString name = "jx_" + QString::number(number);
        QVERIFY(WriteFile(DataFile(name + ".rpt"), "layout"));
        QVERIFY(WriteFile(DataFile(name + ".bmp"), "sketch"));
        test::MessageRecorder boxes;
        // -1 marks a fetch that found nothing; only a delete returning 0 counts as a removal.
        int level = -1;
        Start([&] {
            RelationsLLL_->Open();
            Table& table = AccessLLL_->GetTable();
            table.ClearBuffer();
            table.Buffer().SetValue("LLL_:Ref", number);
            // The delete is called on the relations directly, with no designer window and its
            // disabled Delete button involved.
            if (AccessLLL_->FetchQuiet(table.KeyIndex("LLL_:RefKey")) == 0)
                level = RelationsLLL_->Delete(false);
            RelationsLLL_->Close();
        });
        // A refused delete keeps the row and both files and shows one box whose text ends with the
        // locked reason.
        QCOMPARE(level == 0, !kept);
        QCOMPARE(Layout(number).has_value(), kept);
        QCOMPARE(QFile::exists(DataFile(name + ".rpt")), kept);
        QCOMPARE(QFile::exists(DataFile(name + ".bmp")), kept);
        QCOMPARE(boxes.Captions(), kept ? QStringList{"Record was not deleted"} : QStringList{});
        if (kept)
            QVERIFY2(boxes.boxes[0].text.endsWith("Error: The report layout is locked."),
                     qPrintable(boxes.boxes[0].text));
    }

    void importTakesOnlyALayoutOfOurs_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("taken");
        // Only the valid layout may be taken. Plain text, a cut-off XML page, an older binary list
        // and the target file itself are refused. The target row writes no source file, because
        // its data is empty.
        QTest::newRow("text file") << "notes.txt" << QByteArray("just some text\n") << false;
        QTest::newRow("damaged XML") << "jx_9.rpt" << QByteArray("<layout version=\"1\"><page") << false;
        QTest::newRow("version 1.x") << "ltlog.lst" << QByteArray("\x01\x02LL list") << false;
        QTest::newRow("the target itself") << "jx_1.rpt" << QByteArray() << false;
        QTest::newRow("a valid layout") << "jx_9.rpt" << ValidLayout() << true;
    }
    void importTakesOnlyALayoutOfOurs()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, data);
        QFETCH(bool, taken);
        // The old target is a valid layout plus a comment, so a refused import leaves bytes that
        // differ from any file that could be taken.
        const QByteArray old = ValidLayout() + "<!-- old -->";
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:FileName", "jx_1"}});
        QVERIFY(WriteFile(DataFile("jx_1.rpt"), old));
        if (!data.isEmpty())
            QVERIFY(WriteFile(DataFile(source), data));
        chosenFile = DataFile(source);
        WindowController* form = OpenForm("Change");
        QVERIFY(form);
        // The recorder answers Yes to the replace question, whose default button is No; a second
        // box then reports the outcome.
        test::MessageRecorder boxes({MessageButton::Yes});
        Press(*form, "ImportLayout");
        WaitIdle();
        QCOMPARE(boxes.Captions().value(0), QString("Replace Report Layout?"));
        QCOMPARE(boxes.boxes.value(0).defaultButton, int(MessageButton::No));
        QCOMPARE(dialogs.value(0).title, QString("Select Jornix Report Layout"));
        QCOMPARE(boxes.Captions().value(1), taken ? QString("Important Information") : QString("Error"));
        // The target changes only when the import is taken, and the form stays open either way.
        QCOMPARE(ReadFile(DataFile("jx_1.rpt")), taken ? data : old);
        QVERIFY(FindWindow("UpdateReportDesign"));
    }

    void editLayoutDeclaresTheAreasItemsBeforeTheDesignerOpens_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("type");
        QTest::newRow("log events list") << 1 << 1;
        QTest::newRow("tasks card") << 2 << 2;
        QTest::newRow("contacts label") << 3 << 3;
    }
    void editLayoutDeclaresTheAreasItemsBeforeTheDesignerOpens()
    {
        QFETCH(int, area);
        QFETCH(int, type);
        AddLayout({{"LLL_:AreaRef", area},
                   {"LLL_:Description", "Mine  "},
                   {"LLL_:FileName", "jx_1"},
                   {"LLL_:Type", type}});
        // The recording engine logs each engine call and the variables declared.
        test::RecordingReportEngine engine;
        WindowController* form = OpenForm("Change", area);
        QVERIFY(form);
        QStringList declaredBeforeDesigner;
        // Set after the form opens so that only the edit's calls count; at the designer call, the
        // names declared so far are captured.
        engine.onCall = [&](const QString& call) {
            if (call.startsWith("LlDefineLayoutA"))
                declaredBeforeDesigner = engine.variables.Names();
        };
        Press(*form, "EditLayout");
        WaitIdle();
        const QStringList designer = engine.Calls("LlDefineLayoutA(");
        QCOMPARE(designer.size(), 1);
        // The designer call names the layout file in the data folder and the description with its
        // blanks trimmed.
        QVERIFY2(designer[0].contains(GLO.DataPath + "jx_1") && designer[0].contains("Mine") &&
                     !designer[0].contains("Mine "),
                 qPrintable(designer[0]));
        // Builds the area's items the same way for design mode; each item must have been declared
        // before the designer opened.
        ReportData expected(area, 1, ProjectTypeOfLayout(type));
        expected.definitions = ReportData::FetchDefinitions(area);
        for (const ReportItem& item : expected.AreaItems(ItemMode::Design))
            QVERIFY2(declaredBeforeDesigner.contains(item.name), qPrintable(item.name));
        // Each of these four actions is prohibited exactly once, and the job is closed once.
        for (const int action : {524, 519, 515, 990})
            QVERIFY(engine.Calls(QString("LlDesignerProhibitAction(1, %1)").arg(action)).size() == 1);
        QCOMPARE(engine.Calls("LlJobClose(").size(), 1);
        QVERIFY(FindWindow("UpdateReportDesign"));
    }

    void importOntoANewFileAsksNothing()
    {
        // No jx_1.rpt exists, so the import replaces nothing and asks no question. Only the
        // information box shows, and the new file matches the valid layout.
        AddLayout({{"LLL_:AreaRef", 1}, {"LLL_:FileName", "jx_1"}});
        QVERIFY(WriteFile(DataFile("other.rpt"), ValidLayout()));
        chosenFile = DataFile("other.rpt");
        WindowController* form = OpenForm("Change");
        QVERIFY(form);
        test::MessageRecorder boxes;
        Press(*form, "ImportLayout");
        WaitIdle();
        QCOMPARE(boxes.Captions(), QStringList{"Important Information"});
        QCOMPARE(ReadFile(DataFile("jx_1.rpt")), ValidLayout());
    }
};

QTEST_MAIN(ReportDesignerTest)
#include "tst_ReportDesigner.moc"
