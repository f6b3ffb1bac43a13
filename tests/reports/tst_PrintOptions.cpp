/*
 * Drives the PrintOptions window through the procedure the menus start, with a fixture that
 * collects the print jobs it is handed instead of printing. Each test adds layout rows with
 * AddLayouts, then opens the window for an area with Open. It reads or presses controls by their
 * names and gets the PrintJobRequest that PRINTREPORT produces. init resets the fixture before
 * each test. cleanup closes the window and requires that no window stays open, so tests do not
 * carry windows into one another.
 */
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/Procedures.h"
#include "core/SharedState.h"
#include "platform/framework/TableRelations.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/runtime/FileFolders.h"
#include "reports/CallPrintProcess.h"
#include "reports/ReportLayoutList.h"
#include "reports/ReportsProcedures.h"

#include "core/DataFolder.h"
#include "platform/framework/WindowDriver.h"
#include "reports/PrintOptionsTest.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::AddLayouts;
using jornix::test::LayoutRows;

// The print options for many records as the user meets them from the menus.
class tst_PrintOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::PrintOptionsFixture> fixture;

    // StartProcedure takes no area, so the global CurrentReportArea must be set before it runs.
    // The result is null when no PrintOptions window is left once the program is idle, as when
    // access to the area is refused.
    WindowController* Open(int area)
    {
        CurrentReportArea = area;
        StartProcedure(QStringLiteral("PrintOptions"));
        WaitIdle();
        return FindWindow("PrintOptions");
    }
    bool Enabled(WindowController& window, const QString& name)
    {
        return window.window.IsEnabled(ControlNumber(window, name));
    }
    // Tests compare this with the area number: tab 2 for tasks, tab 4 for reminders.
    int Tab(WindowController& window)
    {
        return window.window.SelectedTab(ControlNumber(window, "FILTEROPTIONS"));
    }
    // Prints with the layout's output; gives the job.
    PrintJobRequest Print(WindowController& window)
    {
        // Clearing first means an earlier job cannot be taken for this press. When the press
        // prints nothing, an empty PrintJobRequest comes back.
        fixture->jobs.clear();
        Press(window, "PRINTREPORT");
        return fixture->jobs.empty() ? PrintJobRequest{} : fixture->jobs.back();
    }

private slots:
    void initTestCase()
    {
        // Dates in the expected criteria, such as 3/5/2026, rely on this locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // the entries' short date
        fixture = std::make_unique<test::PrintOptionsFixture>();
        QVERIFY(fixture->open);
    }
    void cleanupTestCase() { fixture.reset(); }
    void init() { fixture->Reset(); }
    void cleanup()
    {
        fixture->Close("PrintOptions");
        // A window left open would be found by the next test's Open, so each test must end with
        // none.
        QVERIFY(WindowController::OpenWindows().empty());
    }

    // Started for tasks, then again for reminders: one window, which comes forward for reminders.
    void startedAgainTheWindowTakesTheNewArea()
    {
        // The rows show how a layout's fields appear in the list. A factoryDefault of 1 shows
        // "lock", and a default row reads List and Preview. Type 2 reads Card, output format 9
        // reads PDF and 5 reads HTML.
        AddLayouts({{.area = 2, .description = "Task List", .factoryDefault = 1},
                    {.area = 4, .description = "Reminder Cards", .outputFormat = 9, .type = 2},
                    {.area = 4, .description = "Reminder List", .outputFormat = 5}});
        WindowController* window = Open(2);
        QVERIFY(window);
        QCOMPARE(window->window.Caption(), QStringLiteral("Print Options - Tasks"));
        QCOMPARE(window->window.Label(ControlNumber(*window, "TOPPANELTEXT")),
                 QStringLiteral("Print Options - Tasks"));
        QCOMPARE(Tab(*window), 2);
        QCOMPARE(LayoutRows(*window), QStringList{"lock|Task List|List|Preview|Detail"});
        test::CheckPicture(*window, "PrintOptions-Tasks");
        // Kept so the second start can be shown to reuse the same thread as well as the same
        // window.
        const ThreadNumber thread = window->Thread();

        QVERIFY(Open(4) == window);
        QCOMPARE(window->Thread(), thread);
        QCOMPARE(WindowController::OpenWindows().size(), 1u);
        QCOMPARE(window->window.Caption(), QStringLiteral("Print Options - Reminders"));
        QCOMPARE(window->window.Label(ControlNumber(*window, "TOPPANELTEXT")),
                 QStringLiteral("Print Options - Reminders"));
        QCOMPARE(Tab(*window), 4);
        QCOMPARE(LayoutRows(*window),
                 (QStringList{"|Reminder Cards|Card|PDF|Detail", "|Reminder List|List|HTML|Detail"}));
        test::CheckPicture(*window, "PrintOptions-Reminders");
    }

    // Opened for contacts and started again for tasks: the window grows to what the tasks' options need.
    void switchedToAnotherAreaEveryOptionShowsWhole()
    {
        AddLayouts({{.area = 3, .description = "Contact List"}, {.area = 2, .description = "Task List"}});
        WindowController* window = Open(3);
        QVERIFY(window);
        QVERIFY(Open(2) == window);
        QCOMPARE(Tab(*window), 2);
        WaitIdle();
        const QWidget* root = window->window.Root();
        // Each control must be visible, lie wholly inside the root window and be at least as large
        // as its minimumSizeHint.
        for (const char* name :
             {"TASK:SORTORDER", "TASK:COMPLETED", "TASK:PRIORITY", "TASK:DUEDATERANGE", "TASK:CLOSEDATERANGE",
              "TASK:STARTDATERANGE", "TASK:DUEDATESDATE", "TASK:STARTDATEEDATE:PICK", "PRINTREPORT"}) {
            const QWidget* option = window->window.Widget(ControlNumber(*window, name));
            QVERIFY2(option && option->isVisible(), name);
            // Maps the control's corner into root coordinates so it can be compared with
            // root->rect().
            const QRect place(option->mapTo(root, QPoint(0, 0)), option->size());
            QVERIFY2(root->rect().contains(place), qPrintable(QString("%1 at %2,%3 %4x%5 outside %6x%7")
                                                                  .arg(name)
                                                                  .arg(place.x())
                                                                  .arg(place.y())
                                                                  .arg(place.width())
                                                                  .arg(place.height())
                                                                  .arg(root->width())
                                                                  .arg(root->height())));
            const QSize needed = option->minimumSizeHint();
            QVERIFY2(option->width() >= needed.width() && option->height() >= needed.height(),
                     qPrintable(QString("%1 is %2x%3, needs %4x%5")
                                    .arg(name)
                                    .arg(option->width())
                                    .arg(option->height())
                                    .arg(needed.width())
                                    .arg(needed.height())));
        }
    }

    // The descriptions of the layouts show whole: the column takes the width the others leave.
    void theDescriptionsShowWhole()
    {
        const QStringList descriptions{"Summary Report Grouped by Log Date",
                                       "Summary Report Grouped by Log Type",
                                       "Summary Report Sorted by Log Description"};
        for (const QString& description : descriptions)
            AddLayouts({{.area = 1, .description = description}});
        WindowController* window = Open(1);
        QVERIFY(window);
        WaitIdle();
        // Gives empty text when every description shows whole; otherwise it gives text that tells
        // what does not.
        const QString problem = test::DescriptionColumnProblem(*window, descriptions);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The selection a layout keeps is loaded when it is highlighted; what it does not hold stays.
    void theLayoutsSelectionIsLoaded()
    {
        const QDate from(2026, 3, 5), to(2026, 3, 8);
        const QString dates = QString("%1|%2|").arg(DayNumberFromDate(from)).arg(DayNumberFromDate(to));
        // Each filter memo leads with a count of the values it holds. "2|2|1|" holds two values:
        // sort order 2 and type 1. A's five values give sort order 1, type 0, then a range and two
        // day numbers.
        const QList<qint32> numbers =
            AddLayouts({{.area = 1, .description = "A all five", .filter = "5|1|0|2|" + dates},
                        {.area = 1, .description = "B count and two", .filter = "2|2|1|"},
                        {.area = 1, .description = "C nothing kept"}});
        WindowController* window = Open(1);
        QVERIFY(window);
        const int list = ControlNumber(*window, "List");
        // The first row is highlighted on open, so the first job comes from layout A.
        PrintJobRequest job = Print(*window);
        QCOMPARE(job.layoutNumber, numbers[0]);
        QCOMPARE(job.sortOrder, 1);
        QCOMPARE(job.criteria, QStringLiteral("Date Range = >= 3/5/2026 <= 3/8/2026"));
        QCOMPARE(job.filter, QString("LOG:LogDate >= %1 AND LOG:LogDate <= %2")
                                 .arg(DayNumberFromDate(from))
                                 .arg(DayNumberFromDate(to)));
        // B holds no dates, so A's date range stays and is joined by B's type.
        PickRow(*window, list, 1);
        job = Print(*window);
        QCOMPARE(job.layoutNumber, numbers[1]);
        QCOMPARE(job.sortOrder, 2);
        QCOMPARE(job.criteria, QStringLiteral("Type = 1, Date Range = >= 3/5/2026 <= 3/8/2026"));
        // C keeps nothing, so the criteria stay as B left them.
        PickRow(*window, list, 2);
        QCOMPARE(Print(*window).criteria, QStringLiteral("Type = 1, Date Range = >= 3/5/2026 <= 3/8/2026"));
        QCOMPARE(FindWindow("PrintOptions"), window);
    }

    // A fresh window prints every type of log event and every reminder.
    void aFreshWindowSelectsEverything_data()
    {
        QTest::addColumn<int>("area");
        // Runs for each area from 1 to 6. A fresh window gives sort order 1 and no criteria or
        // filter.
        for (int area = 1; area <= 6; ++area)
            QTest::newRow(qPrintable(QString::number(area))) << area;
    }
    void aFreshWindowSelectsEverything()
    {
        QFETCH(int, area);
        AddLayouts({{.area = area, .description = "Plain"}});
        WindowController* window = Open(area);
        QVERIFY(window);
        const PrintJobRequest job = Print(*window);
        QCOMPARE(job.area, area);
        QCOMPARE(job.sortOrder, 1);
        QCOMPARE(job.criteria, QString());
        QCOMPARE(job.filter, QString());
    }

    void theOutputAndTheRangesEnableTheirControls()
    {
        // A has output format 3 and B has 5, both with openOutputFile 1. The option to open the
        // output file is enabled only for B, where it is checked. The ranges in each filter decide
        // which date controls are enabled.
        AddLayouts({{.area = 2,
                     .description = "A printed",
                     .outputFormat = 3,
                     .openOutputFile = 1,
                     .filter = "5|1|2|0|0|1|"},
                    {.area = 2,
                     .description = "B web page",
                     .outputFormat = 5,
                     .openOutputFile = 1,
                     .filter = "2|1|1|"}});
        WindowController* window = Open(2);
        QVERIFY(window);
        QVERIFY(!Enabled(*window, "ALL:OPENOUTPUTFILE"));
        QVERIFY(Enabled(*window, "TASK:DUEDATESDATE"));
        QVERIFY(Enabled(*window, "TASK:DUEDATEEDATE:PICK"));
        QVERIFY(!Enabled(*window, "TASK:CLOSEDATESDATE"));
        PickRow(*window, ControlNumber(*window, "List"), 1);
        QVERIFY(Enabled(*window, "ALL:OPENOUTPUTFILE"));
        QVERIFY(window->window.Widget(ControlNumber(*window, "ALL:OPENOUTPUTFILE"))
                    ->property("checked")
                    .toBool());
        QVERIFY(!Enabled(*window, "TASK:DUEDATESDATE"));
        QVERIFY(Enabled(*window, "PRINTREPORT"));
        // Reminders have no layout here: nothing to print.
        QVERIFY(Open(4) == window);
        QVERIFY(LayoutRows(*window).isEmpty());
        QVERIFY(!Enabled(*window, "PRINTREPORT"));
    }

    // A pick button starts at today when its date is blank; closing the calendar keeps that date.
    void aBlankDateIsPickedFromToday()
    {
        // With a fixed clock, today is 3/14/2026. The filter "3|1|0|2|" holds a range but no
        // dates.
        SetFixedClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        AddLayouts({{.area = 1, .description = "Ranged", .filter = "3|1|0|2|"}});
        WindowController* window = Open(1);
        QVERIFY(window);
        Press(*window, "LOGEVENT:SDATE:PICK");
        WindowController* calendar = FindWindow("SelectDate");
        QVERIFY(calendar);
        QCOMPARE(calendar->window.Caption(), QStringLiteral("Select Start Date"));
        // Closing the calendar without choosing keeps today as the start date, and the end stays
        // blank.
        PostEvent(Event::CloseWindow, 0, calendar->Thread());
        WaitIdle();
        QVERIFY(!FindWindow("SelectDate"));
        QCOMPARE(Print(*window).criteria, QStringLiteral("Date Range = >= 3/14/2026"));
        // Resets the clock so later tests see the real time.
        SetFixedClock({});
    }

    void anAreaRefusedOnTheWayClosesTheWindow()
    {
        // With access 0, Open returns null after one message box. The recorder is scoped so the
        // boxes it counts are only this attempt's.
        CurrentUserAccess[AccessArea::Contacts] = 0;
        {
            test::MessageRecorder boxes;
            QVERIFY(!Open(3));
            QCOMPARE(boxes.boxes.size(), 1);
        }
        CurrentUserAccess[AccessArea::Contacts] = 2;
        WindowController* window = Open(3);
        QVERIFY(window);
        // Refusing scrap book access while the window is open for contacts makes the second start
        // close the window.
        CurrentUserAccess[AccessArea::ScrapBook] = 0;
        test::MessageRecorder boxes;
        QVERIFY(!Open(6));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Access Denied"));
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("You are not allowed to view or edit the Scrap Book. Please "
                                "contact your system administrator to request access."));
    }

    void printAsksForTheFile()
    {
        AddLayouts({{.area = 5, .description = "Notes", .outputFormat = 11}});
        WindowController* window = Open(5);
        QVERIFY(window);
        {
            // A DialogScript given no answer cancels the file dialog and records the path it was
            // offered.
            DialogScript cancelled;
            // The user's documents folder, or where the user last chose a report file; never the data folder.
            const QDir start(FileFolders::StartFolder(FileKind::Documents));
            Press(*window, "PRINTREPORT");
            QCOMPARE(cancelled.asked.size(), 1u);
            QCOMPARE(cancelled.asked[0].path, start.filePath(QStringLiteral("report.xml")));
        }
        // The cancelled dialog produced no job.
        QVERIFY(fixture->jobs.empty());
        // The chosen name "notes " ends in a blank. The job's file comes back as notes.xml, with
        // the blank gone and the extension added.
        DialogScript named({test::Chosen(fixture->folder.FilePath("notes "))});
        Press(*window, "PRINTREPORT");
        QCOMPARE(fixture->jobs.size(), 1u);
        QCOMPARE(fixture->jobs[0].outputFile, fixture->folder.FilePath("notes.xml"));
    }
};

QTEST_MAIN(tst_PrintOptions)
#include "tst_PrintOptions.moc"
