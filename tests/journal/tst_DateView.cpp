/*
 * Qt Test cases for the date view window, which shows three month grids with the day lists below
 * them; the cases drive the view only through its controls, menu items, keys and clicks. The clock
 * is fixed to TheDate, and events and reminders are written into the test folder's LOG and REM
 * tables before the view opens. Each case then reads back the grid titles, cell marks, list rows,
 * button states and the global selected date. The event and reminder forms are replaced by
 * TestForm, which records each call and answers with formAnswer after running formAction. Traces
 * on the SQLite connections and paint counters on the grids show when a refresh reads the marks
 * again and when it repaints.
 */
#include "core/CoreProcedures.h"
#include "core/StandInWindows.h"
#include "journal/DateView.h"

#include "core/BroadcastRefresh.h"
#include "core/DataLayer.h"
#include "core/PrintRec.h"
#include "core/Procedures.h"
#include "core/SharedState.h"
#include "journal/JournalProcedures.h"
#include "journal/MonthGrid.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/TableRelations.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/runtime/ProgramWindow.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StatementWork.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"

#include "core/WindowTest.h"
#include "DarkPalette.h"
#include "journal/LogEventWindows.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"
#include "platform/help/HelpViewer.h"
#include "SavePicture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDirIterator>
#include <QImage>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::Another;
using jornix::test::Me;

namespace {
// The fixed "today": init sets the clock to 9:30 on this day before each case, so the view opens
// on February to April 2026 with 3 March selected and framed.
const QDate TheDate(2026, 3, 3);

int Day(const QDate& date)
{
    // The tables and SelectedDate store days as day numbers, so every date a test writes or
    // compares passes through here.
    return DayNumberFromDate(date);
}

// What the test forms saw and how they answer.
struct FormRun
{
    QString form;
    // The global request code the view had set when it called the form, compared with
    // Request::Insert after a Copy.
    int request = 0;
};
// One entry per form call in the current case; init empties it.
std::vector<FormRun> formRuns;
// The response every form call gives back; init resets it to Cancelled, so a case only gets
// Completed by setting it.
int formAnswer = Response::Cancelled;
std::function<void()> formAction; // what the form does before it answers

// Records the call before running formAction, so it is counted even when the action fails.
void TestForm(const QString& form)
{
    // The request code is read when the form is called, before formAction can change the global
    // context.
    formRuns.push_back({form, CurrentContext().GlobalRequestCode});
    // Runs while the form counts as open, so writes made here happen before the view sees the
    // answer.
    if (formAction)
        formAction();
    // Set last: the view reads this response after the procedure returns and decides from it
    // whether to rebuild the calendar.
    CurrentContext().GlobalResponseCode = quint8(formAnswer);
}

// A record as the forms write it; `raw` writes it straight into the table, past the data layer's checks, as
// a file from elsewhere may hold it.
void AddRecord(FileManager& access, const std::vector<std::pair<QString, QVariant>>& fields, bool raw = false)
{
    // Clearing and then setting defaults keeps the previous record's fields out of this one; only
    // the named fields differ from the defaults.
    access.GetTable().ClearBuffer();
    access.SetFieldDefaults();
    for (const auto& [name, value] : fields)
        access.Buffer().SetValue(name, value);
    // The table's Insert returns true on success, while the data layer's Insert returns 0 on
    // success, so each is checked its own way.
    if (raw)
        QVERIFY(access.GetTable().Insert());
    else
        QCOMPARE(access.Insert(), 0);
}

// The login ID written is "me" for Me and "other" for anyone else; the lists show it as their last
// column, as in "|Event|other".
void AddEvent(const QString& description, const QDate& date, int type = 0, int privateFlag = 0,
              qint32 creator = Me)
{
    AddRecord(*AccessLOG, {{"LOG:LogDescription", description},
                           {"LOG:LogDate", Day(date)},
                           {"LOG:LogType", type},
                           {"LOG:LogPrivate", privateFlag},
                           {"LOG:LogUniqueID", creator},
                           {"LOG:LogCreateLoginID", creator == Me ? "me" : "other"}});
}

// Link types above 3 are written raw, past the data layer; this is how the "unknown type" row gets
// type 7 into the table.
void AddReminder(const QString& description, const QDate& date, int privateFlag = 0, qint32 creator = Me,
                 int linkType = 0)
{
    AddRecord(*AccessREM,
              {{"REM:Description", description},
               {"REM:ReminderDate", Day(date)},
               {"REM:ShowReminder", 1},
               {"REM:Private", privateFlag},
               {"REM:UniqueID", creator},
               {"REM:LinkType", linkType},
               {"REM:CreateLoginID", creator == Me ? "me" : "other"}},
              linkType > 3);
}

// Returns null when no date view is open; the refused-access case relies on this.
WindowController* OpenDateView()
{
    return FindWindow(QStringLiteral("DateView"));
}

// The grids are the controls named M1 to M3, left to right; the cast gives null if that control is
// not a MonthGrid.
MonthGrid* Grid(WindowController& view, int n)
{
    return dynamic_cast<MonthGrid*>(
        view.window.Widget(view.window.ControlNumber(QStringLiteral("M%1").arg(n))));
}

// Left, middle and right grid titles, as in {"February 2026", "March 2026", "April 2026"}.
QStringList Titles(WindowController& view)
{
    return {Grid(view, 1)->Title(), Grid(view, 2)->Title(), Grid(view, 3)->Title()};
}

// The month (1 to 3) and the cell's text of a marker, "" when it is hidden everywhere.
QString Marker(WindowController& view, bool selected)
{
    // The first grid with a place of 0 or more wins; a negative place means the marker is not in
    // that grid. For 3 March in the middle grid the result is "2:03", since cell texts are
    // zero-padded.
    for (int n = 1; n <= 3; ++n) {
        const MonthGrid* grid = Grid(view, n);
        const int place = selected ? grid->SelectedPlace() : grid->CurrentPlace();
        if (place >= 0)
            return QStringLiteral("%1:%2").arg(n).arg(grid->CellAt(place).text);
    }
    return {};
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The filter is installed on the grid itself, so only paints of that widget are counted, not
    // those of its parent.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go on; the filter only counts.
        return false;
    }
};

// The statements that the record files of the tables run while it lives, by their text, besides the check
// of whether a file has changed.
class StatementTrace
{
public:
    // A handle is traced once even when several tables share a file, so the destructor also clears
    // each connection once.
    explicit StatementTrace(std::initializer_list<const Table*> tables)
    {
        for (const Table* table : tables)
            if (sqlite3* db = table->File()->Handle();
                std::find(dbs_.begin(), dbs_.end(), db) == dbs_.end()) {
                dbs_.push_back(db);
                // SQLITE_TRACE_STMT calls Note as each statement starts, with this object as the
                // context pointer.
                sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementTrace::Note, this);
            }
    }
    // A zero mask removes the callback, so no connection calls Note with a pointer to this object
    // after it is gone.
    ~StatementTrace()
    {
        for (sqlite3* db : dbs_)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
    }
    // Statement texts in the order they ran; a case checks only whether the list is empty.
    QStringList reads;

private:
    // For SQLITE_TRACE_STMT the last argument is the statement's SQL text as prepared. The return
    // value is 0, as the trace interface expects.
    static int Note(unsigned, void* trace, void*, void* text)
    {
        const QString sql = QString::fromUtf8(static_cast<const char*>(text));
        if (sql != QStringLiteral("PRAGMA data_version"))
            static_cast<StatementTrace*>(trace)->reads << sql;
        return 0;
    }
    std::vector<sqlite3*> dbs_;
};

void ClickCell(MonthGrid& grid, int place)
{
    // Clicks the centre of the cell's rectangle in grid coordinates, then waits until the view has
    // handled the click before the caller checks.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(place).center());
    WaitIdle();
}

// Pick Date: the date picker opens on the selected date's month; steps to the month of the date and presses
// its day.
void PickDate(WindowController& view, const QDate& date)
{
    Press(view, QStringLiteral("PickGoToDate"));
    WindowController* picker = FindWindow(QStringLiteral("SelectDate"));
    QVERIFY(picker);
    // The picker opens on the selected date's month, so the step count starts from there. From
    // March 2026 to May 2024: (2024 - 2026) * 12 + 5 - 3 = -22, so PreviousMonth is pressed 22
    // times.
    const QDate from = DateFromDayNumber(SelectedDate);
    int months = (date.year() - from.year()) * 12 + date.month() - from.month();
    const QString step = months < 0 ? QStringLiteral("PreviousMonth") : QStringLiteral("NextMonth");
    // Each press moves months one step toward zero, so the loop ends on the target month whichever
    // way it started.
    for (; months != 0; months += months < 0 ? 1 : -1)
        Press(*picker, step);
    // The picker has 42 day buttons (six weeks of seven). Buttons outside the month are hidden,
    // and labels are unpadded numbers, so day 3 matches "3".
    for (int place = 1; place <= 42; ++place) {
        const int button = picker->window.ControlNumber(QStringLiteral("Day%1").arg(place));
        if (!picker->window.IsHidden(button) && picker->window.Label(button) == QString::number(date.day())) {
            Press(*picker, button);
            return;
        }
    }
    QFAIL("the picker shows no such day");
}

// The rows of a list as the user reads them: per row its texts, and "*" for each icon column with an icon.
QStringList Rows(WindowController& view, const QString& list)
{
    // A cell counts as an icon only when it has no text but has a decoration. A private reminder
    // linked to a log event reads "*|*|Call|Log Event|me".
    QAbstractItemModel* model = view.window.ListModel(view.window.ControlNumber(list));
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            cells << (text.isEmpty() && !index.data(Qt::DecorationRole).isNull() ? QStringLiteral("*")
                                                                                 : text);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString State(WindowController& view, const QString& name)
{
    const int button = view.window.ControlNumber(name);
    // The '&' mnemonic markers are removed, so "&Copy" compares as "Copy".
    const QString text = view.window.Label(button).remove(QLatin1Char('&'));
    // Hidden is checked first, so a hidden button reads "Copy:hidden" whether or not it is
    // enabled; otherwise ":on" or ":off".
    if (view.window.IsHidden(button))
        return text + QStringLiteral(":hidden");
    return text + (view.window.IsEnabled(button) ? QStringLiteral(":on") : QStringLiteral(":off"));
}

QStringList States(WindowController& view, const QStringList& names)
{
    QStringList states;
    for (const QString& name : names)
        states << State(view, name);
    return states;
}

// Whether the cell of a day shows ink of the colour: the cell as it is painted.
bool CellShows(MonthGrid& grid, int place, const QColor& colour)
{
    // The grabbed picture can have more pixels than the widget, for instance at a device pixel
    // ratio of 2, so widget coordinates are scaled into it. With width 200 and an image 400 wide,
    // x = 10 samples pixel 20.
    const QImage picture = grid.grab().toImage();
    const QRect cell = grid.CellRect(place);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel =
                picture.pixelColor(x * picture.width() / grid.width(), y * picture.height() / grid.height());
            // A pixel matches when each channel is within 39 of the colour, which allows for
            // antialiasing and blending at the edges of the ink.
            if (qAbs(pixel.red() - colour.red()) < 40 && qAbs(pixel.green() - colour.green()) < 40 &&
                qAbs(pixel.blue() - colour.blue()) < 40)
                return true;
        }
    // False when no pixel of the cell comes near the colour.
    return false;
}

// The order of the expected lists in the access and tab cases; States keeps this order.
const QStringList EventButtons{"Copy", "Insert", "Change", "Delete", "Print"};
// The reminder buttons, in the order of the expected "reminders" lists.
const QStringList ReminderButtons{"CopyReminder", "InsertReminder", "ChangeReminder", "DeleteReminder"};

} // namespace

class DateViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFolder> folder;

    // Start may refuse to open the window, so the result can be null.
    WindowController* Open()
    {
        Start(DateView);
        return OpenDateView();
    }

private slots:
    void initTestCase()
    {
        // The folder holds the LOG and REM files for the whole run; cleanupTestCase releases it.
        folder = std::make_unique<test::WindowFolder>();
        QVERIFY(folder->Hold({RelationsLOG, RelationsREM}));
        test::StartJournalTest([] { TestForm(QStringLiteral("event form")); });
        RegisterProcedure(QStringLiteral("UpdateReminder"),
                          [] { TestForm(QStringLiteral("reminder form")); });
    }
    void cleanupTestCase() { folder.reset(); }
    void init()
    {
        // The clock is fixed before the journal case starts, so anything it reads sees TheDate at
        // 9:30.
        SetFixedClock(QDateTime(TheDate, QTime(9, 30)));
        test::StartJournalCase();
        // Settings such as the reminder day colour go back to their defaults, because some cases
        // change them.
        GLO = PreservedSettings{};
        formRuns.clear();
        formAnswer = Response::Cancelled;
        formAction = {};
        // Reminders are removed here, so no case sees reminders left by an earlier one.
        test::RemoveAll(*AccessREM);
    }
    // Closing every window lets the next Open create a new view instead of bringing an old one
    // forward.
    void cleanup() { test::CloseWindows(); }

    void opensOnTodayInTheMiddleMonth()
    {
        // A selection far from today shows that opening moves the selection to today.
        SelectedDate = Day(QDate(2020, 1, 1));
        WindowController* view = Open();
        QVERIFY(view);
        QCOMPARE(Titles(*view), (QStringList{"February 2026", "March 2026", "April 2026"}));
        QCOMPARE(SelectedDate, Day(TheDate));
        QCOMPARE(Marker(*view, true), QStringLiteral("2:03"));
        QCOMPARE(Marker(*view, false), QStringLiteral("2:03"));
        QCOMPARE(view->window.Caption(), QStringLiteral("Date View"));
        // The window's minimum size must be exactly what its controls need.
        QCOMPARE(view->window.Root()->minimumSize(), ControlsNeed(view->window.Root()));
        // Every control lies inside the window, and the window inside the frame.
        for (const int control : view->window.Controls()) {
            QWidget* widget = view->window.Widget(control);
            // Controls numbered 0 or below are skipped, along with missing and invisible widgets;
            // only placed, visible controls are measured.
            if (control <= 0 || !widget || !widget->isVisibleTo(view->window.Root()))
                continue;
            // The widget's top-left corner mapped into the root's coordinates, with its size,
            // gives its box inside the window.
            const QRect box(widget->mapTo(view->window.Root(), QPoint(0, 0)), widget->size());
            QVERIFY2(view->window.Root()->rect().contains(box), qPrintable(widget->objectName()));
        }
        test::SavePicture(view->window.Root(), QStringLiteral("DateView"));
    }

    void theDateMenuAndTheButtonsSayWhatTheyDo()
    {
        std::vector<HelpRequest> help;
        // The sink records the request and returns no widget, so pressing Help opens no viewer
        // during the test.
        SetHelpSink([&](const HelpRequest& request) -> QWidget* {
            help.push_back(request);
            return nullptr;
        });
        WindowController* view = Open();
        QStringList items;
        // Menu items are the controls with negative numbers whose kind is Item; each label is
        // paired with its action's tool tip.
        for (const int control : view->window.Controls())
            if (control < 0 && view->window.KindOf(control) == ControlKind::Item)
                items.prepend(view->window.Label(control) + QStringLiteral(" (") +
                              view->window.Action(control)->toolTip() + QLatin1Char(')')); // -1 first
        QCOMPARE(items, (QStringList{"&Today (Go to Today)", "Pic&k Date... (Pick Date)",
                                     "&Next Month (Go to Next Month)", "&Prev Month (Go to Prev Month)",
                                     "Ne&xt Year (Go to Next Year)", "Prev &Year (Go to Prev Year)"}));
        QStringList tips;
        // Tool tips are compared in toolbar order, left to right, followed by the event buttons
        // and one reminder button.
        for (const char* button : {"PrevYear", "PrevMonth", "GoToToday", "PickGoToDate", "NextMonth",
                                   "NextYear", "Help", "Copy", "Insert", "Change", "Delete", "CopyReminder"})
            tips << view->window.Widget(ControlNumber(*view, QString::fromLatin1(button)))->toolTip();
        QCOMPARE(tips, (QStringList{"Go to Prev Year", "Go to Prev Month", "Go to Today", "Pick Date",
                                    "Go to Next Month", "Go to Next Year", "Help", "Copy Selected Event",
                                    "Insert New Event", "Edit Selected Event", "Delete Selected Event",
                                    "Copy Selected Event"}));
        Press(*view, QStringLiteral("Help"));
        // The sink is cleared before any compare, because it holds a reference to the local help
        // vector and a failed check returns early.
        SetHelpSink({});
        QCOMPARE(help.size(), std::size_t(1));
        QVERIFY2(help.front().path.endsWith(QStringLiteral("dateview.htm")), qPrintable(help.front().path));
    }

    void movesKeepTheSelectionInsideTheMonths_data()
    {
        // Each row picks a start date, presses controls in order (a "menu:" entry names a menu
        // item label), then expects the three titles and the selected date.
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QDate>("selected");
        // May is still shown after one Prev Month (March to May), so 31 May stays selected.
        QTest::newRow("31 May, Prev Month")
            << QDate(2024, 5, 31) << QStringList{"PrevMonth"}
            << QStringList{"March 2024", "April 2024", "May 2024"} << QDate(2024, 5, 31);
        // After two presses May is no longer shown, so the selection moves to April and is cut to
        // its last day, 30 April.
        QTest::newRow("31 May, Prev Month twice")
            << QDate(2024, 5, 31) << QStringList{"PrevMonth", "PrevMonth"}
            << QStringList{"February 2024", "March 2024", "April 2024"} << QDate(2024, 4, 30);
        QTest::newRow("31 January, Next Month once")
            << QDate(2025, 1, 31) << QStringList{"NextMonth"}
            << QStringList{"January 2025", "February 2025", "March 2025"} << QDate(2025, 1, 31);
        QTest::newRow("31 January, Next Month twice")
            << QDate(2025, 1, 31) << QStringList{"NextMonth", "NextMonth"}
            << QStringList{"February 2025", "March 2025", "April 2025"} << QDate(2025, 2, 28);
        // From 29 February 2024, Next Year shows January to March 2025 and the day is placed in
        // the left month: 29 January 2025.
        QTest::newRow("29 February, Next Year from the menu: into the left month")
            << QDate(2024, 2, 29) << QStringList{"menu:Ne&xt Year"}
            << QStringList{"January 2025", "February 2025", "March 2025"} << QDate(2025, 1, 29);
        // From 31 March 2025, Prev Year shows February to April 2024 and the day goes to the right
        // month, cut from 31 to April's 30.
        QTest::newRow("31 March, Prev Year from the menu: into the right month, its last day")
            << QDate(2025, 3, 31) << QStringList{"menu:Prev &Year"}
            << QStringList{"February 2024", "March 2024", "April 2024"} << QDate(2024, 4, 30);
        QTest::newRow("Prev Year, Next Month and Prev Month from the menu")
            << QDate(2024, 6, 15) << QStringList{"PrevYear", "menu:&Next Month", "menu:&Prev Month"}
            << QStringList{"May 2023", "June 2023", "July 2023"} << QDate(2023, 7, 15);
        QTest::newRow("Today from the menu")
            << QDate(2024, 6, 15) << QStringList{"menu:&Today"}
            << QStringList{"February 2026", "March 2026", "April 2026"} << TheDate;
        // January 1801 is the earliest month: both presses leave the months and the selection
        // where they were.
        QTest::newRow("no month before January 1801")
            << QDate(1801, 1, 10) << QStringList{"PrevMonth", "PrevYear"}
            << QStringList{"January 1801", "February 1801", "March 1801"} << QDate(1801, 1, 10);
        // December 2099 is the latest month, shown at the right, so the forward presses change
        // nothing.
        QTest::newRow("no month after December 2099")
            << QDate(2099, 12, 31) << QStringList{"NextYear", "NextMonth"}
            << QStringList{"October 2099", "November 2099", "December 2099"} << QDate(2099, 12, 31);
    }
    void movesKeepTheSelectionInsideTheMonths()
    {
        QFETCH(QDate, picked);
        QFETCH(QStringList, presses);
        QFETCH(QStringList, titles);
        QFETCH(QDate, selected);
        // An event on the expected day makes the list a second check that the selection really
        // moved there.
        AddEvent(QStringLiteral("On the selected day"), selected);
        WindowController* view = Open();
        PickDate(*view, picked);
        QCOMPARE(SelectedDate, Day(picked));
        for (const QString& press : presses) {
            if (press.startsWith(QStringLiteral("menu:"))) {
                // A menu entry is found by the label after the five characters of "menu:"; item
                // stays 0 when no label matches, and the check fails.
                int item = 0;
                for (const int control : view->window.Controls())
                    if (control < 0 && view->window.Label(control) == press.mid(5))
                        item = control;
                QVERIFY(item);
                Press(*view, item);
            } else {
                Press(*view, press);
            }
        }
        QCOMPARE(Titles(*view), titles);
        QCOMPARE(SelectedDate, Day(selected));
        // The selected year, month and day globals must agree with SelectedDate.
        QCOMPARE(QDate(SelectedYear, SelectedMonth, SelectedDay), selected);
        // The grid that shows the selected day is found by its title; indexOf is zero-based, so
        // one is added to get 1 to 3.
        const int month = titles.indexOf(selected.toString(QStringLiteral("MMMM yyyy"))) + 1;
        QCOMPARE(Marker(*view, true),
                 QStringLiteral("%1:%2").arg(month).arg(selected.day(), 2, 10, QChar('0')));
        QCOMPARE(Rows(*view, QStringLiteral("List")), QStringList{"|On the selected day|me"});
    }

    void aMonthFillsItsCellsFromItsWeekday_data()
    {
        // The first and last places hold day 1 and the month's last day; places are counted from 0
        // with a week to a row, starting on Sunday.
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("firstPlace");
        QTest::addColumn<int>("lastPlace");
        // 1 February 2026 is a Sunday and February has 28 days, so places 0 to 27 fill exactly
        // four rows.
        QTest::newRow("February 2026: four rows, no leading cell") << QDate(2026, 2, 1) << 0 << 27;
        // 1 August 2026 is a Saturday (place 6), so day 31 falls at place 36, in the sixth row.
        QTest::newRow("August 2026: the sixth row") << QDate(2026, 8, 1) << 6 << 36;
        QTest::newRow("March 2026 starts on a Sunday") << QDate(2026, 3, 1) << 0 << 30;
        // January 1801 starts on a Thursday (place 4), so its 31 days end at place 34.
        QTest::newRow("January 1801 starts on a Thursday") << QDate(1801, 1, 1) << 4 << 34;
    }
    void aMonthFillsItsCellsFromItsWeekday()
    {
        QFETCH(QDate, month);
        QFETCH(int, firstPlace);
        QFETCH(int, lastPlace);
        WindowController* view = Open();
        PickDate(*view, month);
        // Picking a month puts it in the middle grid, except January 1801, the earliest month,
        // which stays in the left grid.
        const int n = month == QDate(1801, 1, 1) ? 1 : 2;
        MonthGrid* grid = Grid(*view, n);
        QCOMPARE(grid->Title(), month.toString(QStringLiteral("MMMM yyyy")));
        QStringList texts;
        for (int place = 0; place < MonthGrid::Cells; ++place)
            texts << grid->CellAt(place).text;
        QStringList expected;
        // Places outside firstPlace to lastPlace are expected to be empty; the rest count up from
        // "01".
        for (int place = 0; place < MonthGrid::Cells; ++place)
            expected << (place < firstPlace || place > lastPlace
                             ? QString()
                             : QStringLiteral("%1").arg(place - firstPlace + 1, 2, 10, QLatin1Char('0')));
        QCOMPARE(texts, expected);
    }

    // With a month's grid in the focus, the arrow keys move the selected day by a day or a week and Page Up
    // and Page Down by a month; the months follow the day, the lists show it, and the grid of its month takes
    // the focus.
    void theKeysMoveTheSelectedDay_data()
    {
        // Each row starts from a selected day, presses one key in the middle grid, and expects the
        // day reached, the titles, the selection marker and the focused grid.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("marker");
        const QString shown = QStringLiteral("February 2026|March 2026|April 2026");
        // All rows except "up a week" keep February to April on screen.
        QTest::newRow("right") << QDate(2026, 3, 3) << int(Qt::Key_Right) << QDate(2026, 3, 4) << shown
                               << "2:04";
        QTest::newRow("left into the month before")
            << QDate(2026, 3, 1) << int(Qt::Key_Left) << QDate(2026, 2, 28) << shown << "1:28";
        QTest::newRow("down a week") << QDate(2026, 3, 3) << int(Qt::Key_Down) << QDate(2026, 3, 10) << shown
                                     << "2:10";
        // From 3 February, a week back is 27 January, so the months move back one and January
        // appears in the left grid.
        QTest::newRow("up a week past the months shown")
            << QDate(2026, 2, 3) << int(Qt::Key_Up) << QDate(2026, 1, 27)
            << "January 2026|February 2026|March 2026"
            << "1:27";
        // Page Down from 31 March goes to 30 April, cutting the day to April's length.
        QTest::newRow("page down") << QDate(2026, 3, 31) << int(Qt::Key_PageDown) << QDate(2026, 4, 30)
                                   << shown << "3:30";
        QTest::newRow("page up") << QDate(2026, 3, 3) << int(Qt::Key_PageUp) << QDate(2026, 2, 3) << shown
                                 << "1:03";
    }
    void theKeysMoveTheSelectedDay()
    {
        QFETCH(QDate, from);
        QFETCH(int, key);
        QFETCH(QDate, to);
        QFETCH(QString, titles);
        QFETCH(QString, marker);
        AddEvent(QStringLiteral("Reached"), to);
        WindowController* view = Open();
        PickDate(*view, QDate(2026, 3, 3));
        MonthGrid* middle = Grid(*view, 2);
        // Shown months are February to April, so from.month() - 1 names the grid (February gives
        // 1, March gives 2) whose cell is clicked to select the start day.
        if (from != QDate(2026, 3, 3)) {
            MonthGrid* grid = Grid(*view, from.month() - 1);
            ClickCell(*grid, grid->PlaceOf(from.day()));
        }
        QCOMPARE(SelectedDate, Day(from));
        // The key goes to the middle grid even when the selection is in another month; the view
        // has to move the focus to the right grid itself.
        middle->setFocus();
        QTest::keyClick(middle, Qt::Key(key));
        QVERIFY(WaitIdle());
        QCOMPARE(SelectedDate, Day(to));
        QCOMPARE(Titles(*view).join(QLatin1Char('|')), titles);
        QCOMPARE(Marker(*view, true), marker);
        QCOMPARE(Rows(*view, QStringLiteral("List")), QStringList{"|Reached|me"});
        // Focus must end on the grid that holds the marker; the marker's first character names it.
        QCOMPARE(view->window.Root()->focusWidget(),
                 static_cast<QWidget*>(Grid(*view, marker.left(1).toInt())));
    }

    void aClickedDayIsSelectedAndTheMonthsStay()
    {
        AddEvent(QStringLiteral("Ninth"), QDate(2026, 2, 9));
        WindowController* view = Open();
        PickDate(*view, QDate(2026, 3, 3));
        MonthGrid* left = Grid(*view, 1);
        // Clicking 9 February in the left grid moves the selection but not the months.
        ClickCell(*left, left->PlaceOf(9));
        QCOMPARE(SelectedDate, Day(QDate(2026, 2, 9)));
        QCOMPARE(Titles(*view), (QStringList{"February 2026", "March 2026", "April 2026"}));
        QCOMPARE(Marker(*view, true), QStringLiteral("1:09"));
        // The framed current day stays on 3 March; a click does not move it.
        QCOMPARE(Marker(*view, false), QStringLiteral("2:03"));
        QCOMPARE(Rows(*view, QStringLiteral("List")), QStringList{"|Ninth|me"});
        // An empty cell changes nothing.
        QVERIFY(left->CellAt(41).text.isEmpty());
        ClickCell(*left, 41);
        QCOMPARE(SelectedDate, Day(QDate(2026, 2, 9)));
        QCOMPARE(Marker(*view, true), QStringLiteral("1:09"));
        // Pick Date cancelled keeps the day, but centres the months on it and frames it as the current day.
        Press(*view, QStringLiteral("PickGoToDate"));
        WindowController* picker = FindWindow(QStringLiteral("SelectDate"));
        QVERIFY(picker);
        Press(*picker, QStringLiteral("Cancel"));
        QCOMPARE(SelectedDate, Day(QDate(2026, 2, 9)));
        QCOMPARE(Titles(*view), (QStringList{"January 2026", "February 2026", "March 2026"}));
        QCOMPARE(Marker(*view, true), QStringLiteral("2:09"));
        QCOMPARE(Marker(*view, false), QStringLiteral("2:09"));
    }

    // On a dark desktop the settings' colours, chosen for a light ground, are moved until they read: today's
    // frame (black by default), a reminder day's colour; the day numbers on the selection's fill read fully.
    void theCalendarsColoursReadOnADarkDesktop()
    {
        // The dark desktop lasts until the end of the case.
        const test::DarkDesktop dark;
        AddReminder(QStringLiteral("Dentist"), QDate(2026, 3, 20));
        WindowController* view = Open();
        MonthGrid* middle = Grid(*view, 2);
        // The selection moves off today, so today's cell shows only its frame and the selected
        // cell is a separate one.
        ClickCell(*middle, middle->PlaceOf(10)); // the selection away from today
        const QImage picture = middle->grab().toImage();
        // Day 25 has no event, reminder or selection, so its ground is the plain grid background.
        const QColor ground = test::GroundOf(picture, middle->CellRect(middle->PlaceOf(25)));
        QCOMPARE(ground, test::DarkPalette().color(QPalette::Base));
        // Inset by 2 and 1 pixels, the rectangle's left edge at mid-height lands on today's frame
        // line.
        const QRect frame = middle->CellRect(middle->CurrentPlace()).adjusted(2, 1, -2, -1);
        const double frameContrast =
            test::Contrast(picture.pixelColor(frame.left(), frame.center().y()), ground);
        QVERIFY2(frameContrast >= 4.5, qPrintable(QString::number(frameContrast)));
        // The reminder's colour reads as well as on white (up to 4.5); the selected day's number fully.
        const QColor reminder = QColorFromColour(quint32(GLO.ReminderDayColor));
        // The bar is the reminder colour's contrast on white, but never above 4.5; the selected
        // day 10 must reach 4.5.
        const double onWhite = std::min(4.5, test::Contrast(reminder, Qt::white));
        for (const auto& [day, least] : {std::pair{20, onWhite}, std::pair{10, 4.5}}) {
            // The cell is inset by 4 and 3 pixels so the contrast is measured on the day number's
            // ink, not on borders.
            const QRect cell = middle->CellRect(middle->PlaceOf(day)).adjusted(4, 3, -4, -3);
            const double contrast = test::InkContrast(picture, cell);
            QVERIFY2(contrast >= least, qPrintable(QStringLiteral("day %1: %2").arg(day).arg(contrast)));
        }
    }

    void privateEventsAreListedAndMarkedForTheirCreator_data()
    {
        // Each row writes one event on TheDate with a private flag and creator, then expects the
        // list rows and whether 3 March is bold.
        QTest::addColumn<int>("privateFlag");
        QTest::addColumn<qint32>("creator");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("bold");
        // Flag 0: listed for everyone and marks the day.
        QTest::newRow("flag 0 of another user") << 0 << Another << QStringList{"|Event|other"} << true;
        QTest::newRow("flag 1 of the user") << 1 << Me << QStringList{"*|Event|me"} << true;
        // Flag 1 of another user: not listed and no mark.
        QTest::newRow("flag 1 of another user") << 1 << Another << QStringList{} << false;
        // Flag 2 of the user: listed with the private icon, yet the day is not bold.
        QTest::newRow("flag 2 of the user") << 2 << Me << QStringList{"*|Event|me"} << false;
        QTest::newRow("flag 2 of another user") << 2 << Another << QStringList{} << false;
    }
    void privateEventsAreListedAndMarkedForTheirCreator()
    {
        QFETCH(int, privateFlag);
        QFETCH(qint32, creator);
        QFETCH(QStringList, rows);
        QFETCH(bool, bold);
        AddEvent(QStringLiteral("Event"), TheDate, 0, privateFlag, creator);
        WindowController* view = Open();
        QCOMPARE(Rows(*view, QStringLiteral("List")), rows);
        MonthGrid* middle = Grid(*view, 2);
        QCOMPARE(middle->CellAt(middle->PlaceOf(3)).bold, bold);
        // 4 March has no event and is the control case.
        QVERIFY(!middle->CellAt(middle->PlaceOf(4)).bold);
    }

    void daysWithAVisibleReminderShowTheReminderColour_data()
    {
        // The setting's low byte is red: 0x0000FF gives (255, 0, 0) and 0x00FF00 gives green.
        QTest::addColumn<qint32>("setting");
        QTest::addColumn<int>("privateFlag");
        QTest::addColumn<qint32>("creator");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0x0000FF is red") << 0x0000FF << 0 << Me << QColor(255, 0, 0);
        QTest::newRow("0x00FF00 is green") << 0x00FF00 << 0 << Me << QColor(0, 255, 0);
        QTest::newRow("a private reminder of the user") << 0x0000FF << 1 << Me << QColor(255, 0, 0);
        // A private reminder of another user leaves the cell without colour, so the pixel check is
        // skipped.
        QTest::newRow("a private reminder of another user") << 0x0000FF << 1 << Another << QColor();
    }
    void daysWithAVisibleReminderShowTheReminderColour()
    {
        QFETCH(qint32, setting);
        QFETCH(int, privateFlag);
        QFETCH(qint32, creator);
        QFETCH(QColor, colour);
        GLO.ReminderDayColor = setting;
        AddReminder(QStringLiteral("Call"), QDate(2026, 3, 10), privateFlag, creator);
        WindowController* view = Open();
        MonthGrid* middle = Grid(*view, 2);
        const int place = middle->PlaceOf(10);
        QCOMPARE(middle->CellAt(place).colour, colour);
        // The next day, without a reminder, keeps no colour.
        QCOMPARE(middle->CellAt(middle->PlaceOf(11)).colour, QColor());
        if (colour.isValid()) {
            QVERIFY(CellShows(*middle, place, colour));
            // The painted cell of day 11 must not show the reminder colour either.
            QVERIFY(!CellShows(*middle, middle->PlaceOf(11), colour));
        }
    }

    void remindersShowTheirLinkTypeAndIcons_data()
    {
        // A row reads reminder icon, private icon, description, link type name and creator.
        QTest::addColumn<int>("linkType");
        QTest::addColumn<int>("privateFlag");
        QTest::addColumn<QString>("row");
        QTest::newRow("none") << 0 << 0 << "*||Call|None|me";
        QTest::newRow("log event, private") << 1 << 1 << "*|*|Call|Log Event|me";
        QTest::newRow("contact") << 2 << 0 << "*||Call|Contact|me";
        QTest::newRow("task") << 3 << 0 << "*||Call|Task|me";
        // Type 7 is written raw (see AddReminder), and the link type column is blank.
        QTest::newRow("an unknown type is blank") << 7 << 0 << "*||Call||me";
    }
    void remindersShowTheirLinkTypeAndIcons()
    {
        QFETCH(int, linkType);
        QFETCH(int, privateFlag);
        QFETCH(QString, row);
        // The task reminder is on TheDate, the day the view opens on, so clicking 4 March must
        // replace the list rather than add to it.
        AddReminder(QStringLiteral("Task first"), TheDate, 0, Me, 3);
        AddReminder(QStringLiteral("Call"), TheDate.addDays(1), privateFlag, Me, linkType);
        WindowController* view = Open();
        ClickCell(*Grid(*view, 2), Grid(*view, 2)->PlaceOf(4));
        QCOMPARE(Rows(*view, QStringLiteral("ReminderList")), QStringList{row});
    }

    void theLogTypeTabsFilterTheDay_data()
    {
        // Tabs are 1-based here; each row expects the list rows for TheDate and the event button
        // states.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("None (show all)")
            << 1 << QStringList{"|Chores|me", "|Misc|me"}
            << QStringList{"Copy:on", "Insert:on", "Change:on", "Delete:on", "Print:on"};
        // The Home tab shows no event on the day: Insert stays on, the buttons that need a row go
        // off.
        QTest::newRow("Home") << 2 << QStringList{}
                              << QStringList{"Copy:off", "Insert:on", "Change:off", "Delete:off",
                                             "Print:off"};
        // The Other tab shows only the type 3 event; the event on the next day stays out of the
        // list.
        QTest::newRow("Other") << 4 << QStringList{"|Misc|me"}
                               << QStringList{"Copy:on", "Insert:on", "Change:on", "Delete:on", "Print:on"};
    }
    void theLogTypeTabsFilterTheDay()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, buttons);
        AddEvent(QStringLiteral("Chores"), TheDate, 0);
        AddEvent(QStringLiteral("Misc"), TheDate, 3);
        AddEvent(QStringLiteral("Another day"), TheDate.addDays(1), 3);
        WindowController* view = Open();
        PickTab(*view, view->window.ControlNumber(QStringLiteral("LogTypeTab")), tab);
        QCOMPARE(Rows(*view, QStringLiteral("List")), rows);
        QCOMPARE(States(*view, EventButtons), buttons);
        MonthGrid* middle = Grid(*view, 2);
        // The grid still marks the day bold whichever tab filters the list.
        QVERIFY(middle->CellAt(middle->PlaceOf(3)).bold);
    }

    void accessLevelsShapeTheLists_data()
    {
        // Access levels: 2 is full, 1 is view only, 0 is none.
        QTest::addColumn<int>("logAccess");
        QTest::addColumn<int>("reminderAccess");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("reminders");
        QTest::addColumn<bool>("noAccessText");
        QTest::newRow("full") << 2 << 2
                              << QStringList{"Copy:on", "Insert:on", "Change:on", "Delete:on", "Print:on"}
                              << QStringList{"Copy:on", "Insert:on", "Change:on", "Delete:on"} << false;
        // With view only access the Change buttons read "View" and stay on, and Print stays on.
        QTest::newRow("view only") << 1 << 1
                                   << QStringList{"Copy:off", "Insert:off", "View:on", "Delete:off",
                                                  "Print:on"}
                                   << QStringList{"Copy:off", "Insert:off", "View:on", "Delete:off"} << false;
        // Without reminder access the reminder buttons and list are hidden and the
        // NoReminderAccess text is shown.
        QTest::newRow("no reminders")
            << 2 << 0 << QStringList{"Copy:on", "Insert:on", "Change:on", "Delete:on", "Print:on"}
            << QStringList{"Copy:hidden", "Insert:hidden", "Change:hidden", "Delete:hidden"} << true;
    }
    void accessLevelsShapeTheLists()
    {
        QFETCH(int, logAccess);
        QFETCH(int, reminderAccess);
        QFETCH(QStringList, events);
        QFETCH(QStringList, reminders);
        QFETCH(bool, noAccessText);
        // The access levels are set before Open, so the view reads them when it opens.
        CurrentUserAccess[AccessArea::LogEvents] = quint8(logAccess);
        CurrentUserAccess[AccessArea::Reminders] = quint8(reminderAccess);
        AddEvent(QStringLiteral("Event"), TheDate);
        AddReminder(QStringLiteral("Reminder"), TheDate);
        WindowController* view = Open();
        QCOMPARE(States(*view, EventButtons), events);
        QCOMPARE(States(*view, ReminderButtons), reminders);
        const int text = view->window.ControlNumber(QStringLiteral("NoReminderAccess"));
        QCOMPARE(!view->window.IsHidden(text), noAccessText);
        QCOMPARE(view->window.IsHidden(view->window.ControlNumber(QStringLiteral("ReminderList"))),
                 noAccessText);
        if (noAccessText)
            test::SavePicture(view->window.Root(), QStringLiteral("DateView-no-reminders"));
    }

    void noLogEventAccessIsRefused()
    {
        // Level 0 for log events: the view must refuse to open.
        CurrentUserAccess[AccessArea::LogEvents] = 0;
        // Collects the message boxes shown while it lives.
        test::MessageRecorder messages;
        Start(DateView);
        QVERIFY(!OpenDateView());
        QCOMPARE(messages.Captions(), QStringList{"Access Denied"});
        QCOMPARE(messages.boxes.front().text,
                 QStringLiteral("You are not allowed to view or edit Log Events. Please contact your system "
                                "administrator to request access."));
        // No thread is registered for a date view that did not open.
        QCOMPARE(WindowThreadRegistry[WindowKind::DateView], 0);
    }

    void printHandsTheEventsNumberToThePrintOptions()
    {
        std::vector<PrintRecValues> printed;
        // The print procedure is replaced by a recorder of the request the view builds.
        RegisterProcedure(QStringLiteral("PrintRec"), [&] { printed.push_back(PrintRecRequest); });
        AddEvent(QStringLiteral("Printed"), TheDate);
        // After the insert the buffer holds the new record, so its number is the one that must
        // reach print.
        const qint32 number = AccessLOG->Buffer().Long(AccessLOG->GetTable().FieldIndex("LOG:LogNum"));
        WindowController* view = Open();
        PickRow(*view, view->window.ControlNumber(QStringLiteral("List")), 0);
        Press(*view, QStringLiteral("Print"));
        QCOMPARE(printed.size(), std::size_t(1));
        // Area 1 is what the view passes for a log event print.
        QCOMPARE(printed.front().area, 1);
        QCOMPARE(printed.front().number, number);
    }

    void copyOfAnEventKeepsItsDocumentByteForByte()
    {
        Table& log = AccessLOG->GetTable();
        const int numberField = log.FieldIndex(QStringLiteral("LOG:LogNum"));
        // The document field is checked in the source record as well as in the copy.
        const int documentField = log.FieldIndex(QStringLiteral("LOG:LogDoc"));
        // A document with a table and an image, and bytes that no text would hold.
        QFile image(QStringLiteral(":/icons/DateView.png"));
        QVERIFY(image.open(QIODevice::ReadOnly));
        // The document mixes binary bytes, including NULs at both ends, with HTML text and a PNG
        // image, so any conversion to text would change it.
        const QByteArray document = QByteArray("\x00\x01JXDOC", 7) +
                                    "<table><tr><td>cell</td><td>two</td></tr></table><img src=\"data:\">" +
                                    image.readAll() + QByteArray(3, '\0');
        AddRecord(*AccessLOG, {{"LOG:LogDescription", "With notes"},
                               {"LOG:LogCreateLoginID", "me"},
                               {"LOG:LogDate", Day(TheDate)},
                               {"LOG:LogLocation", "Office"},
                               {"LOG:LogUniqueID", Me},
                               {"LOG:LogDoc", document}});
        // The number of the record that will be copied; the voice file below is named after it.
        const qint32 original = log.Buffer().Long(numberField);
        // A second event is inserted and deleted, so the highest number ever used belongs to a
        // record that no longer exists.
        AddEvent(QStringLiteral("Deleted later"), TheDate.addDays(5));
        const qint32 deleted = log.Buffer().Long(numberField);
        QVERIFY(log.Delete());
        const QString voiceFolder = folder->folder.Path();
        // A voice file for the source record; the copy must not produce another.
        QFile voice(voiceFolder + QStringLiteral("l_%1.wav").arg(original));
        QVERIFY(voice.open(QIODevice::WriteOnly));
        voice.write("RIFF");
        voice.close();

        formAnswer = Response::Completed;
        formAction = [] { QCOMPARE(AccessLOG->Insert(), 0); }; // the form's OK saves the copy
        WindowController* view = Open();
        PickRow(*view, view->window.ControlNumber(QStringLiteral("List")), 0);
        Press(*view, QStringLiteral("Copy"));
        QCOMPARE(formRuns.size(), std::size_t(1));
        // Copy opens the event form as an insert.
        QCOMPARE(formRuns.front().request, int(Request::Insert));

        View all(log);
        // Reading in key order puts the source first and the copy last.
        all.SetOrder(log.KeyIndex(QStringLiteral("LOG:LogNumK")));
        all.SetReadBlobs(true);
        std::vector<ViewRow> rows;
        QVERIFY(all.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(rows.size(), std::size_t(2));
        const Record& copy = rows.back().record;
        // The copy's number is one past the deleted record's, not one past the source's.
        QCOMPARE(copy.Long(numberField), deleted + 1);
        QCOMPARE(copy.Value(QStringLiteral("LOG:LogDescription")).toString(), QStringLiteral("With notes"));
        QCOMPARE(copy.Value(QStringLiteral("LOG:LogLocation")).toString(), QStringLiteral("Office"));
        QCOMPARE(copy.Value(QStringLiteral("LOG:LogDoc")).toByteArray(), document);
        QCOMPARE(rows.front().record.Value(documentField).toByteArray(), document);
        QStringList voiceFiles;
        // All .wav files under the folder, including subfolders, are collected; only the source's
        // voice file may exist.
        for (QDirIterator files(voiceFolder, {QStringLiteral("*.wav")}, QDir::Files,
                                QDirIterator::Subdirectories);
             files.hasNext();)
            voiceFiles << QFileInfo(files.next()).fileName();
        QCOMPARE(voiceFiles, QStringList{QStringLiteral("l_%1.wav").arg(original)});
        // The list now shows the source and the copy, both for TheDate.
        QCOMPARE(Rows(*view, QStringLiteral("List")), (QStringList{"|With notes|me", "|With notes|me"}));
    }

    void copyOfAReminderStartsFromTheHighlightedOne()
    {
        formAnswer = Response::Completed;
        formAction = [] { QCOMPARE(AccessREM->Insert(), 0); }; // the form's OK saves the copy
        AddReminder(QStringLiteral("Dentist"), TheDate, 1, Me);
        WindowController* view = Open();
        PickRow(*view, view->window.ControlNumber(QStringLiteral("ReminderList")), 0);
        Press(*view, QStringLiteral("CopyReminder"));
        QCOMPARE(formRuns.size(), std::size_t(1));
        QCOMPARE(formRuns.front().form, QStringLiteral("reminder form"));
        QCOMPARE(formRuns.front().request, int(Request::Insert));
        // The source is private (second column "*"); the copy's row has no private icon.
        QCOMPARE(Rows(*view, QStringLiteral("ReminderList")),
                 (QStringList{"*|*|Dentist|None|me", "*||Dentist|None|me"}));
    }

    void onlyACompletedFormRebuildsTheCalendar_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("rebuilt");
        // Cancelled: the form still saved the move, but the calendar keeps its old marks.
        QTest::newRow("cancelled") << int(Response::Cancelled) << false;
        QTest::newRow("completed") << int(Response::Completed) << true;
    }
    void onlyACompletedFormRebuildsTheCalendar()
    {
        QFETCH(int, answer);
        QFETCH(bool, rebuilt);
        AddEvent(QStringLiteral("Moved"), TheDate);
        formAnswer = answer;
        // The form moves the event to the 20th and saves it.
        formAction = [] {
            AccessLOG->Buffer().SetValue(QStringLiteral("LOG:LogDate"), Day(QDate(2026, 3, 20)));
            QCOMPARE(AccessLOG->Update(), 0);
        };
        WindowController* view = Open();
        PickRow(*view, view->window.ControlNumber(QStringLiteral("List")), 0);
        Press(*view, QStringLiteral("Change"));
        QCOMPARE(formRuns.size(), std::size_t(1));
        MonthGrid* middle = Grid(*view, 2);
        // Completed rebuilds: day 20 turns bold and day 3 loses its mark; cancelled leaves the
        // reverse.
        QCOMPARE(middle->CellAt(middle->PlaceOf(20)).bold, rebuilt);
        QCOMPARE(middle->CellAt(middle->PlaceOf(3)).bold, !rebuilt);
    }

    void aRefreshMeetingAnOpenFormIsIgnored()
    {
        RegisterStandInWindows();
        RegisterCoreProcedures();
        RegisterJournalProcedures(); // the event editor: a dialog that stays open until it is closed
        WindowController* view = Open();
        // Insert opens the real event editor, which stays open until it is closed.
        Press(*view, QStringLiteral("Insert"));
        WindowController* form = FindWindow(QStringLiteral("UpdateLogTX"));
        QVERIFY(form);
        AddEvent(QStringLiteral("Written elsewhere"), QDate(2026, 3, 12));
        // Refreshes are allowed, and a broadcast is sent while the editor is open; the view must
        // ignore it.
        RefreshSuppressed = 0;
        BroadcastRefresh();
        WaitIdle();
        RefreshSuppressed = 1; // closing the form takes back its new record: that write posts nothing here
        MonthGrid* middle = Grid(*view, 2);
        // The event on 12 March written meanwhile is not yet marked.
        QVERIFY(!middle->CellAt(middle->PlaceOf(12)).bold);
        Press(*form, QStringLiteral("Cancel"));
        QVERIFY(!FindWindow(QStringLiteral("UpdateLogTX")));
        // Closing the form leaves the mark unchanged.
        QVERIFY(!middle->CellAt(middle->PlaceOf(12)).bold);
        // The next refresh reaches the calendar.
        RefreshSuppressed = 0;
        BroadcastRefresh();
        WaitIdle();
        QVERIFY(middle->CellAt(middle->PlaceOf(12)).bold);
        RegisterProcedure(QStringLiteral("UpdateLogTX"), [] { TestForm(QStringLiteral("event form")); });
        RegisterProcedure(QStringLiteral("UpdateReminder"),
                          [] { TestForm(QStringLiteral("reminder form")); });
    }

    // A refresh that changes nothing paints nothing; one after a change paints the month it changed.
    void anEmptyRefreshRepaintsNothing()
    {
        // The view is opened and drawn, and the 50 ms wait lets initial paints finish before
        // counting starts.
        WindowController* view = Open();
        QVERIFY(view);
        WaitIdle();
        QTest::qWait(50);
        QVERIFY(Grid(*view, 2)->isVisible());
        // Counters are attached only after the window has settled, so they count refresh paints
        // alone.
        PaintCounter left(Grid(*view, 1)), middle(Grid(*view, 2)), right(Grid(*view, 3));
        RefreshSuppressed = 0;
        BroadcastRefresh();
        WaitIdle();
        QTest::qWait(50);
        // Nothing changed, so no grid may paint.
        QCOMPARE(left.paints + middle.paints + right.paints, 0);
        AddEvent(QStringLiteral("Written elsewhere"), QDate(2026, 3, 12));
        BroadcastRefresh();
        WaitIdle();
        // Repaints come later through the event loop, so the count is retried until it rises.
        QTRY_VERIFY(middle.paints > 0);
        // The event is in March only, so the side grids must not repaint.
        QCOMPARE(left.paints + right.paints, 0);
    }

    // A refresh reads the days' marks again only when what they show may have changed: a write of this or
    // another connection; the months moved meanwhile are filled by the move. Midnight changes nothing shown:
    // the framed day is the one Today or Pick Date chose.
    void aRefreshReadsTheMarksOnlyWhenTheyMayHaveChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("month");   // the grid (1 to 3) that shows the day below
        QTest::addColumn<int>("boldDay"); // the day of that month that is bold after the refresh, 0: none
        // "nothing": no change between opening and the refresh, so no statement may run.
        QTest::newRow("nothing changed") << "nothing" << false << 2 << 0;
        QTest::newRow("an event written by this connection") << "this connection" << true << 2 << 12;
        QTest::newRow("an event moved by another connection") << "another connection" << true << 2 << 12;
        // Next Month brings May into the right grid; the move itself reads the May event, so the
        // refresh has nothing to read.
        QTest::newRow("the months moved before the refresh") << "month move" << false << 3 << 12;
        // Midnight passes, but the framed day stays 3 March.
        QTest::newRow("midnight passed") << "midnight" << false << 2 << 0;
    }
    void aRefreshReadsTheMarksOnlyWhenTheyMayHaveChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, reads);
        QFETCH(int, month);
        QFETCH(int, boldDay);
        // Refreshes are held back so the setup writes below do not refresh the view before the
        // trace starts.
        RefreshSuppressed = 1;
        // Shown nowhere at first: in May, after the three months February to April.
        AddEvent(QStringLiteral("Later"), QDate(2026, 5, 12));
        WindowController* view = Open();
        QVERIFY(view);
        WaitIdle();
        QCOMPARE(Titles(*view).join(QLatin1Char('|')), QStringLiteral("February 2026|March 2026|April 2026"));
        Table& log = AccessLOG->GetTable();
        if (change == QStringLiteral("this connection")) {
            AddEvent(QStringLiteral("Written here"), QDate(2026, 3, 12));
        } else if (change == QStringLiteral("another connection")) {
            sqlite3* db = nullptr;
            // A separate connection to the same file, opened encrypted when the table's file is,
            // so the view's own connection did not write the change.
            QVERIFY(RecordFile::OpenConnection(log.FilePath(), log.FileAttributes() & FileAttribute::Encrypt,
                                               SQLITE_OPEN_READWRITE, db));
            // The statement has no WHERE, so it moves every row; the only event is "Later", which
            // lands on 12 March.
            const QByteArray sql =
                QStringLiteral("UPDATE %1 SET %2 = %3")
                    .arg(log.TableSql(), log.ColumnSql(log.RequireField(QStringLiteral("LOG:LogDate"))))
                    .arg(Day(QDate(2026, 3, 12)))
                    .toUtf8();
            QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else if (change == QStringLiteral("month move")) {
            Press(*view, QStringLiteral("NextMonth"));
            QCOMPARE(Titles(*view).join(QLatin1Char('|')), QStringLiteral("March 2026|April 2026|May 2026"));
        } else if (change == QStringLiteral("midnight")) {
            // The clock jumps to one minute past midnight on the next day.
            SetFixedClock(QDateTime(TheDate.addDays(1), QTime(0, 1)));
        }
        // The framed day is noted before the refresh and must be the same afterwards.
        const QString currentBefore = Marker(*view, false);
        PaintCounter left(Grid(*view, 1)), middle(Grid(*view, 2)), right(Grid(*view, 3));
        {
            // The trace covers both tables' connections and is scoped, so it is removed before the
            // paint count and the marks are checked.
            StatementTrace trace({&log, &AccessREM->GetTable()});
            RefreshSuppressed = 0;
            BroadcastRefresh();
            WaitIdle();
            // Held back again right after, so nothing later refreshes the view.
            RefreshSuppressed = 1;
            QCOMPARE(!trace.reads.isEmpty(), reads);
        }
        QTest::qWait(50);
        // Paints count only when nothing was read; a read may repaint.
        if (!reads)
            QCOMPARE(left.paints + middle.paints + right.paints, 0);
        MonthGrid* grid = Grid(*view, month);
        // In the chosen grid only boldDay may be bold; PlaceOf gives a negative place for days the
        // month lacks.
        for (int day = 1; day <= 31; ++day)
            if (const int place = grid->PlaceOf(day); place >= 0)
                QCOMPARE(grid->CellAt(place).bold, day == boldDay);
        QCOMPARE(Marker(*view, false), currentBefore);
    }

    // The marks of the three months cost as much for a day of many events as for a day of one: the work of
    // reading them again follows the days shown, not the events in them.
    void theMarksCostTheSameForADayOfManyEvents()
    {
        RefreshSuppressed = 1;
        // 12 March, in the middle grid but not selected, so its list is not shown and only its
        // mark costs work.
        const QDate busy = TheDate.addDays(9); // shown, not the selected day
        AddEvent(QStringLiteral("The one"), busy);
        WindowController* view = Open();
        QVERIFY(view);
        WaitIdle();
        Table& log = AccessLOG->GetTable();
        // Each call writes an event three years back, outside the shown months, so the refresh
        // must read the marks again, and counts the SQLite steps the log table takes during that
        // refresh.
        const auto refreshSteps = [&] {
            AddEvent(QStringLiteral("Elsewhere"), TheDate.addYears(-3)); // a write: the marks are read again
            test::StatementWork work(log);
            RefreshSuppressed = 0;
            BroadcastRefresh();
            WaitIdle();
            RefreshSuppressed = 1;
            return work.steps;
        };
        const qint64 oneEvent = refreshSteps();
        // 300 more events on the same day.
        for (int n = 0; n < 300; ++n)
            AddEvent(QStringLiteral("More %1").arg(n), busy);
        const qint64 manyEvents = refreshSteps();
        // The extra steps must stay below one per added event; with 300 events, reading them one
        // by one would pass that bar.
        QVERIFY2(manyEvents < oneEvent + 300,
                 qPrintable(QStringLiteral("%1 steps against %2").arg(manyEvents).arg(oneEvent)));
        const MonthGrid* grid = Grid(*view, 2);
        // The busy day is still marked after the reads.
        QVERIFY(grid->CellAt(grid->PlaceOf(busy.day())).bold);
    }

    void aSecondStartBringsTheOpenWindowForward()
    {
        WindowController* view = Open();
        // The thread of the first window; a second Start must keep it.
        const ThreadNumber thread = view->Thread();
        Start(DateView);
        // Still one window, and the registry still holds the first window's thread.
        QCOMPARE(WindowController::OpenWindows().size(), std::size_t(1));
        QCOMPARE(WindowThreadRegistry[WindowKind::DateView], thread);
    }
};

// QTEST_MAIN builds main for the class, and the moc include provides the meta-object code Q_OBJECT
// needs for a class declared in a .cpp.
QTEST_MAIN(DateViewTest)
#include "tst_DateView.moc"
