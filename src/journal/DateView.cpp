/*
 * Shows three consecutive months as day grids and lists the log events and reminders of the one
 * selected day beneath them. Every navigation path (buttons, Date menu, day clicks, grid keys,
 * Pick Date) ends in FillCalendar. FillCalendar keeps the selected month among those shown and
 * asks both DayMarks to reread only when their table, range or user changed. It refills the grids
 * only when what they show differs, and reapplies the lists' day filters when the selected day
 * number moves. The selection lives in the shared SelectedYear, SelectedMonth, SelectedDay and
 * SelectedDate fields, so each step that changes one of them has to bring SelectedDate back in
 * line. Grid input is queued in gridInput_ and handled one entry per Accepted event on that
 * month's control.
 */
#include "journal/DateView.h"

#include "core/BroadcastRefresh.h"
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/PrintRec.h"
#include "core/Procedures.h"
#include "core/SharedFunctions.h"
#include "core/SharedState.h"
#include "core/StandardBrowseList.h"
#include "core/StandardWindow.h"
#include "journal/LogEventLists.h"
#include "journal/MonthGrid.h"
#include "journal/SelectDate.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/TableRelations.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <QDate>
#include <QLabel>

#include <array>
#include <deque>
#include <vector>

namespace jornix {
namespace {

// The number of grids side by side; it sizes grids_ and monthControls_ and, with leftMonth_, the
// span of days the marks are read for.
constexpr int Months = 3;
// Months are counted as year * 12 + month - 1; the calendar shows January 1801 to December 2099.
constexpr int FirstMonth = 1801 * 12;
// Inclusive, so the leftmost grid may start no later than LastMonth - (Months - 1), October 2099,
// and the last grid then shows December 2099.
constexpr int LastMonth = 2099 * 12 + 11;

// The inverse of the month count for non-negative counts: 24108 is 2009 * 12 and gives 1 January
// 2009; 24119 gives 1 December 2009.
QDate FirstDayOf(int month)
{
    return QDate(month / 12, month % 12 + 1, 1);
}

// Puts a date on the month count: 15 March 2024 gives 2024 * 12 + 2 = 24290.
int MonthOf(const QDate& date)
{
    return date.year() * 12 + date.month() - 1;
}

// The days from `first` to `last` that hold a record that marks its day: one the signed-in user may see
// whose private flag is 0, or 1 with the user's own id. One statement per table, over the index that leads
// with the record's owner and then the date: it steps from one marked day to the next with a seek each, so
// that its cost follows the marked days shown and neither the table nor the records of a day.
class DayMarks
{
public:
    // Both field names are resolved to column numbers once here; the table is held by reference,
    // so it has to outlive the marks.
    DayMarks(Table& table, const QString& dateField, const QString& flagField)
        : table_(table), date_(table.RequireField(dateField)), flag_(table.RequireField(flagField))
    {
    }

    // Reads again only when the record file, the days or the user have changed since the last read; true
    // when it read again (the marks may differ).
    bool Read(int first, int last)
    {
        const quint64 changes = table_.ChangeCount();
        // A read that failed leaves valid_ false, so the next call reads again even when nothing
        // else changed.
        if (valid_ && changes == changes_ && first == first_ && last == last_ && user_ == CurrentUserUniqueID)
            return false;
        // Every day of the new range starts unmarked; 1 January to 31 March 2024 is 91 entries,
        // one per day, indexed by day number minus first.
        marked_.assign(std::size_t(last - first + 1), false);
        // ReadDays binds first_, last_ and the user id, so the key of the cache is stored before
        // it runs.
        first_ = first;
        last_ = last;
        user_ = CurrentUserUniqueID;
        changes_ = changes;
        valid_ = ReadDays();
        // True also after a failed read, because the marks were cleared and the grids have to show
        // that.
        return true;
    }
    // Days outside the last range read are unmarked; before any read, first_ 0 and last_ -1 hold
    // no day, so the empty vector is never indexed.
    bool Marked(int day) const { return day >= first_ && day <= last_ && marked_[std::size_t(day - first_)]; }
    int Reads() const { return reads_; }

private:
    // False when the table has no record file, the statement does not prepare, or stepping ends on
    // anything but SQLITE_DONE; marks set before such an error stay set.
    bool ReadDays()
    {
        RecordFile* file = table_.File();
        if (!file)
            return false;
        const QString date = table_.ColumnSql(date_);
        // The owner expression is tested twice: IS NULL picks the list named shared, and equal to
        // the user's id (?3) with the flag equal to 1 picks the list named own.
        const QString owner = Table::PrivateToSql();
        // Each list of days starts at the first marked day and seeks the next one after each, until none.
        const auto days = [&](const QString& name, const QString& visible) {
            // Example with records on days 100, 100 and 103 and the range 95 to 110: the first row
            // is 100, the next seek asks for the least day above 100 and gets 103, the next gets
            // NULL, and a NULL row ends the recursion. The second record of day 100 is never
            // visited, because each seek asks for a strictly greater day.
            return QStringLiteral(
                       "%1(day) AS (SELECT (SELECT min(%2) FROM %3 WHERE %4 AND %2 BETWEEN ?1 AND ?2) "
                       "UNION ALL SELECT (SELECT min(%2) FROM %3 WHERE %4 AND %2 > %1.day AND "
                       "%2 <= ?2) FROM %1 WHERE %1.day IS NOT NULL)")
                .arg(name, date, table_.TableSql(), visible);
        };
        // The two lists are joined with UNION ALL; a day in both comes twice and sets the same
        // mark twice. The trailing NULL row of each list is dropped by the outer WHERE.
        const QString sql =
            QStringLiteral("WITH RECURSIVE %1, %2 SELECT day FROM shared WHERE day IS NOT NULL UNION ALL "
                           "SELECT day FROM own WHERE day IS NOT NULL")
                .arg(days(QStringLiteral("shared"), owner + QStringLiteral(" IS NULL")),
                     days(QStringLiteral("own"),
                          QStringLiteral("%1 = ?3 AND %2 = 1").arg(owner, table_.ColumnSql(flag_))));
        Status status;
        Statement statement = file->Prepare(sql, status);
        if (!statement)
            return false;
        // Counts only statements that prepared, so Reads tells how often the table was queried.
        ++reads_;
        // ?1 and ?2 serve both recursive lists, since numbered parameters are shared across the
        // whole statement.
        statement.Bind(1, first_);
        statement.Bind(2, last_);
        statement.Bind(3, CurrentUserUniqueID);
        int result;
        while ((result = statement.Step()) == SQLITE_ROW) {
            const qint64 day = statement.Int64(0);
            // The statement keeps to ?1..?2 already; this check still guards the vector index
            // against any day outside it.
            if (day >= first_ && day <= last_)
                marked_[std::size_t(day - first_)] = true;
        }
        // Anything other than SQLITE_DONE here is a stepping error, which Read records as an
        // invalid cache.
        return result == SQLITE_DONE;
    }

    Table& table_;
    const int date_;
    const int flag_;
    std::vector<bool> marked_;
    // An empty range, so Marked is false for every day until the first read.
    int first_ = 0, last_ = -1;
    qint32 user_ = 0;
    // The table's change count at the last read; a different count means records were written
    // since.
    quint64 changes_ = 0;
    bool valid_ = false;
    int reads_ = 0;
};

// The reminders of the day with their link type in words; a code without words shows a blank.
class ReminderRows : public StandardBrowseList
{
public:
    // Public so the reminder view can bind it by the name ReminderType; it holds the words of the
    // row FillRow filled last.
    QString reminderType;

    void FillRow(ListRow& row) override
    {
        // Link type codes 0 to 3 have words; a negative code, or one from 4 up, gives an empty
        // string.
        static const std::array<const char*, 4> types{"None", "Log Event", "Contact", "Task"};
        const int type = row.record.Value(QStringLiteral("REM:LinkType")).toInt();
        reminderType = type >= 0 && type < int(types.size()) ? QString::fromLatin1(types[type]) : QString();
        // reminderType is set before the base FillRow runs, so the ReminderType name bound in the
        // window reads this row's words during it.
        StandardBrowseList::FillRow(row);
        // Icon column 0 gets 1 when REM:ShowReminder is non-zero, and column 1 gets 2 when
        // REM:Private is non-zero; either is 0 otherwise.
        row.icons[0] = row.record.Value(QStringLiteral("REM:ShowReminder")).toInt() != 0 ? 1 : 0;
        row.icons[1] = row.record.Value(QStringLiteral("REM:Private")).toInt() != 0 ? 2 : 0;
        // Column 3 is where REM:LinkType is mapped, so the words replace what the base filled in
        // from the number.
        row.texts[3] = reminderType;
    }
};

class DateViewWindow : public StandardWindow
{
public:
    DateViewWindow()
        : StandardWindow(QStringLiteral("DateView"), QStringLiteral("Date View"), WindowType::Child)
    {
        // The menu is described first but keeps pointers to the button fields, which are filled in
        // the row below; the pointers are read only when a menu item is accepted, after every
        // button exists.
        DescribeMenu();
        window.Row([&] {
            DescribeLogEventHeading(window, QStringLiteral("Date View"));
            window.Spacer();
            prevYear_ = NavigationButton({}, QStringLiteral("PrevYear.png"), "Go to Prev Year", "PrevYear");
            prevMonth_ =
                NavigationButton({}, QStringLiteral("PrevMonth.png"), "Go to Prev Month", "PrevMonth");
            goToToday_ = NavigationButton(QStringLiteral("Today"), {}, "Go to Today", "GoToToday");
            pickDate_ = NavigationButton({}, QStringLiteral("pickdate.gif"), "Pick Date", "PickGoToDate");
            nextMonth_ =
                NavigationButton({}, QStringLiteral("NextMonth.png"), "Go to Next Month", "NextMonth");
            nextYear_ = NavigationButton({}, QStringLiteral("NextYear.png"), "Go to Next Year", "NextYear");
            help_ = NavigationButton({}, QStringLiteral("help.gif"), "Help", "Help");
        });
        window.Row([&] {
            window.Spacer();
            for (int n = 0; n < Months; ++n) {
                auto* grid = new MonthGrid;
                grids_[n] = grid;
                monthControls_[n] = window.Custom(grid).Name(QStringLiteral("M%1").arg(n + 1));
                // A press and a key share one queue: a value below MonthGrid::Cells is a cell's
                // place, and any other value is taken as a key. OnAccepted pops one entry per
                // Accepted event, in the order they came.
                grid->SetPressed([this, n](int place) {
                    gridInput_.push_back(place);
                    window.Notify(Event::Accepted, monthControls_[n]);
                });
                grid->SetKeyPressed([this, n](int key) {
                    gridInput_.push_back(key);
                    window.Notify(Event::Accepted, monthControls_[n]);
                });
            }
            window.Spacer();
        });
        window.Row([&] {
            window.Group(QStringLiteral("Log Events"), [&] {
                // The four tabs match the four filters given to events_ below, tab index for tab
                // index; the first tab has no filter.
                logTypes_ = window
                                .Sheet([&] {
                                    for (const char* tab : {"None (show all)", "Home", "Work", "Other"})
                                        window.Tab(QString::fromLatin1(tab), [] {});
                                })
                                .Name(QStringLiteral("LogTypeTab"));
                // Icon, description and creator, in the columns that SetUpListOrders maps to 0, 1
                // and 2.
                eventList_ = window
                                 .List({{QString(), {}, Qt::AlignLeft},
                                        {QStringLiteral("Log Description"), {}, Qt::AlignLeft},
                                        {QStringLiteral("Created By"), {}, Qt::AlignLeft}})
                                 .Tip(QStringLiteral("Browsing Events"))
                                 .Name(QStringLiteral("List"))
                                 .Stretch();
                window.Buttons([&] {
                    copy_ = ListButton(window, "&Copy", "WIZDITTO.gif", "Copy Selected Event", "Copy");
                    insert_ = ListButton(window, "&Insert", "WIZINS.gif", "Insert New Event", "Insert");
                    change_ = ListButton(window, "&Change", "WIZEDIT.gif", "Edit Selected Event", "Change");
                    delete_ = ListButton(window, "&Delete", "WIZDEL.gif", "Delete Selected Event", "Delete");
                    print_ = ListButton(window, "&Print", "wizprint.gif", nullptr, "Print");
                });
            });
            window.Group(QStringLiteral("Reminder Events"), [&] {
                // Two icon columns, then description, link type and creator, matching the
                // reminders' columns 0 to 4.
                reminderList_ = window
                                    .List({{QString(), {}, Qt::AlignLeft},
                                           {QString(), {}, Qt::AlignLeft},
                                           {QStringLiteral("Description"), {}, Qt::AlignLeft},
                                           {QStringLiteral("Link Type"), {}, Qt::AlignLeft},
                                           {QStringLiteral("Created By"), {}, Qt::AlignLeft}})
                                    .Tip(QStringLiteral("Browsing Records"))
                                    .Name(QStringLiteral("ReminderList"))
                                    .Stretch();
                // Hidden until SetUpWindow finds the reminders' access level to be 0.
                noReminderAccess_ = window.Prompt(QStringLiteral("No Access to View/Edit Reminders"))
                                        .Name(QStringLiteral("NoReminderAccess"))
                                        .Hide();
                window.Buttons([&] {
                    copyReminder_ =
                        ListButton(window, "&Copy", "WIZDITTO.gif", "Copy Selected Event", "CopyReminder");
                    insertReminder_ = ListButton(window, "&Insert", "WIZINS.gif", nullptr, "InsertReminder");
                    changeReminder_ = ListButton(window, "&Change", "WIZEDIT.gif", nullptr, "ChangeReminder");
                    deleteReminder_ = ListButton(window, "&Delete", "WIZDEL.gif", nullptr, "DeleteReminder");
                });
            });
        });

        CheckAccess(CurrentUserAccess[AccessArea::LogEvents], QStringLiteral("Log Events"));
        RegisterKind(WindowThreadRegistry[WindowKind::DateView]);
        UseTable(*RelationsLOG);
        UseTable(*RelationsREM);
        KeepMinimumSize();
        SetHelp(QStringLiteral("dateview.htm"), help_);

        // Both lists join the window through AddList once set up here; their orders, icons and
        // columns come later, in SetUpListOrders.
        events_.SetList(eventList_, logView_, *RelationsLOG);
        events_.SetAccessLevel(CurrentUserAccess[AccessArea::LogEvents]);
        events_.SetButtons({.insert = insert_,
                            .change = change_,
                            .remove = delete_,
                            .copy = copy_,
                            .print = print_,
                            .printForViewers = true});
        // The tabs filter the day's events by their log type; they choose no order.
        events_.SetFilterTabs(logTypes_, {{},
                                          QStringLiteral("LOG:LogType = 1"),
                                          QStringLiteral("LOG:LogType = 2"),
                                          QStringLiteral("LOG:LogType = 3")});
        // The events' form runs the UpdateLogTX procedure, and printing passes the record number
        // to PrintRec with 1 as its first argument.
        events_.SetForm([] { CallProcedure(QStringLiteral("UpdateLogTX")); });
        events_.SetPrint([](qint32 number) { PrintRec(1, number); });
        AddList(events_);

        reminders_.SetList(reminderList_, reminderView_, *RelationsREM);
        reminders_.SetAccessLevel(CurrentUserAccess[AccessArea::Reminders]);
        reminders_.SetButtons({.insert = insertReminder_,
                               .change = changeReminder_,
                               .remove = deleteReminder_,
                               .copy = copyReminder_});
        // The reminders' form runs the UpdateReminder procedure; the reminders list has no print
        // button.
        reminders_.SetForm([] { CallProcedure(QStringLiteral("UpdateReminder")); });
        // The name reads reminders_.reminderType at the moment it is asked for, so it follows the
        // row last filled.
        reminderView_.Names().Bind(QStringLiteral("ReminderType"),
                                   [this] { return reminders_.reminderType; });
        AddList(reminders_);
    }

    // Any non-zero level from the base Init ends here and leaves started_ false.
    int Init() override
    {
        if (const int level = StandardWindow::Init())
            return level;
        // Only from here on does ApplyDayFilters read the lists as well as setting their filters.
        started_ = true;
        return Level::GoOn;
    }

    int OnAccepted(int control) override
    {
        if (const int level = StandardWindow::OnAccepted(control))
            return level;
        // The Date menu's items press their buttons, so that menu and button run the same code.
        for (const auto& [item, button] : menuItems_)
            if (control == item) {
                // Posting runs the button's own branch below on a later Accepted event, so a menu
                // item does exactly what its button does.
                Post(Event::Accepted, *button);
                return Level::Handled;
            }
        // Year buttons move all three months by 12 and month buttons by 1. Today and Pick Date go
        // through GoToDate, where a day number that gives no valid date falls back to today.
        if (control == prevYear_)
            Move(-12);
        else if (control == nextYear_)
            Move(12);
        else if (control == prevMonth_)
            Move(-1);
        else if (control == nextMonth_)
            Move(1);
        else if (control == goToToday_)
            GoToDate(Today());
        else if (control == pickDate_)
            GoToDate(SelectDate(SelectedDate, QStringLiteral("Select Date")));
        else if (const int n = MonthOfControl(control); n >= 0 && !gridInput_.empty()) {
            const int input = gridInput_.front();
            gridInput_.pop_front();
            // A cell's place picks a day in that month's grid; any larger value is a key.
            if (input < MonthGrid::Cells)
                ClickDay(n, input);
            else
                MoveSelectedDay(input);
        } else
            return Level::GoOn;
        return Level::Handled;
    }

    int OnWindowEvent(const FrameworkEvent& event) override
    {
        const int level = StandardWindow::OnWindowEvent(event);
        // A refresh event refills the calendar; the marks are reread only if a table, the range or
        // the user changed, so an unchanged refresh leaves the grids as they are.
        if (event.event == RefreshEvent)
            FillCalendar();
        return level;
    }

    // A form that ends with anything but "cancelled" may have changed a day's marks.
    int RunSubProcedure(int number, int request) override
    {
        const int response = StandardWindow::RunSubProcedure(number, request);
        if (response != Response::Cancelled)
            FillCalendar();
        return response;
    }

protected:
    void SetUpWindow() override
    {
        // A reminders access level of 0, set on the list in the constructor, shows the notice.
        if (reminders_.AccessLevel() == 0)
            window.Show(noReminderAccess_);
        const QColor selectedFill = QColorFromColour(quint32(GLO.SelectDayFillColor));
        const QColor currentFrame = QColorFromColour(quint32(GLO.CurrentDayColor));
        // The reminder colour is kept because FillMonths paints marked days with it and Shown
        // compares it, so a different colour refills the grids.
        reminderColour_ = QColorFromColour(quint32(GLO.ReminderDayColor));
        for (MonthGrid* grid : grids_)
            grid->SetMarkerColours(selectedFill, currentFrame);
        // A new window always starts on today; its lists are read with today's filters when Init is done.
        GoToDate(Today());
    }

    void SetUpListOrders() override
    {
        const Table& log = logView_.ViewTable();
        // Events are ordered by the key LOG:LogDateRankDescriptionK and reminders by
        // REM:ReminderDateK; the day filter then leaves one day of each.
        events_.AddOrder(log.KeyIndex(QStringLiteral("LOG:LogDateRankDescriptionK")));
        events_.SetPrivateFields(QStringLiteral("LOG:LogPrivate"), QStringLiteral("LOG:LogUniqueID"));
        events_.SetIcons({QStringLiteral("~private.bmp")});
        // Column 0 of each list has icons with no field behind them; the reminders' values come
        // from ReminderRows::FillRow.
        events_.MapIcon({}, 0);
        events_.MapField(QStringLiteral("LOG:LogDescription"), 1);
        events_.MapField(QStringLiteral("LOG:LogCreateLoginID"), 2);

        const Table& reminder = reminderView_.ViewTable();
        reminders_.AddOrder(reminder.KeyIndex(QStringLiteral("REM:ReminderDateK")));
        reminders_.SetPrivateFields(QStringLiteral("REM:Private"), QStringLiteral("REM:UniqueID"));
        reminders_.SetIcons({QStringLiteral("~reminder.bmp"), QStringLiteral("~private.bmp")});
        reminders_.MapIcon({}, 0);
        reminders_.MapIcon({}, 1);
        reminders_.MapField(QStringLiteral("REM:Description"), 2);
        reminders_.MapField(QStringLiteral("REM:LinkType"), 3);
        reminders_.MapField(QStringLiteral("REM:CreateLoginID"), 4);
    }

private:
    // The Date menu's items are named apart from the buttons they press.
    void DescribeMenu()
    {
        // Each item keeps a pointer to its button's field, since the buttons get their numbers
        // only after the menu is described.
        const struct
        {
            const char* text;
            const char* tip;
            const char* name;
            int* button;
        } items[] = {{"&Today", "Go to Today", "ViewGoToToday", &goToToday_},
                     {"Pic&k Date...", "Pick Date", "ViewGoToPickDate", &pickDate_},
                     {"&Next Month", "Go to Next Month", "ViewGoToNextMonth", &nextMonth_},
                     {"&Prev Month", "Go to Prev Month", "ViewGoToPrevMonth", &prevMonth_},
                     {"Ne&xt Year", "Go to Next Year", "ViewGoToNextYear", &nextYear_},
                     {"Prev &Year", "Go to Prev Year", "ViewGoToPrevYear", &prevYear_}};
        const auto body = [&] {
            for (const auto& item : items) {
                const int number = window.Item(QString::fromLatin1(item.text))
                                       .Name(QString::fromLatin1(item.name))
                                       .Tip(QString::fromLatin1(item.tip))
                                       .StatusText(QString::fromLatin1(item.tip));
                // Pairs the item's control number with the pointer; OnAccepted searches these
                // pairs.
                menuItems_.push_back({number, item.button});
            }
        };
        window.Menu(QStringLiteral("&Date"), body)
            .Name(QStringLiteral("Date"))
            .Tip(QStringLiteral("Date Menu"));
    }

    int NavigationButton(const QString& text, const QString& image, const char* tip, const char* name)
    {
        // Returns the control number that OnAccepted compares against.
        return window.Button(text, image).Tip(QString::fromLatin1(tip)).Name(QString::fromLatin1(name));
    }

    // The grid index, 0 to Months - 1, whose control it is, or -1 when the control is none of the
    // grids.
    int MonthOfControl(int control) const
    {
        for (int n = 0; n < Months; ++n)
            if (control == monthControls_[n])
                return n;
        return -1;
    }

    // The shared selection as a month count, counted as MonthOf does.
    static int SelectedMonthIndex() { return SelectedYear * 12 + SelectedMonth - 1; }

    // Only the three parts are written; callers bring SelectedDate in line themselves.
    void SetSelected(const QDate& date)
    {
        SelectedMonth = quint8(date.month());
        SelectedDay = quint8(date.day());
        SelectedYear = qint16(date.year());
    }

    // Today and Pick Date: the day becomes the selected and the current day, in the middle month.
    void GoToDate(int date)
    {
        QDate day = DateFromDayNumber(date);
        // A day number with no valid date goes to today.
        if (!day.isValid())
            day = DateFromDayNumber(Today());
        // Kept within 1 January 1801 and 31 December 2099, the days the grids can show.
        day = qBound(FirstDayOf(FirstMonth), day, FirstDayOf(LastMonth).addMonths(1).addDays(-1));
        SetSelected(day);
        currentDay_ = DayNumberFromDate(day);
        // The day's month goes in the middle grid where it can: 15 May 2024 makes April the
        // leftmost. In January 1801 the clamp keeps the month leftmost, and in December 2099
        // rightmost.
        leftMonth_ = qBound(FirstMonth, MonthOf(day) - 1, LastMonth - (Months - 1));
        // SelectedDate is set before FillCalendar so that FillCalendar sees no change and leaves
        // the filters to the call below. That call runs whatever happens, so choosing the same day
        // again still rereads the lists.
        SelectedDate = currentDay_;
        FillCalendar();
        ApplyDayFilters();
    }

    // The months move together; none goes before the first month or after the last.
    void Move(int months)
    {
        // Only leftMonth_ moves; FillCalendar then pulls the selection into the new months.
        leftMonth_ = qBound(FirstMonth, leftMonth_ + months, LastMonth - (Months - 1));
        FillCalendar();
    }

    void FillCalendar()
    {
        // The day number before this call, to tell whether the lists need new filters.
        const int remembered = SelectedDate;
        // The selected month stays among those shown; its day is kept within the month.
        const int selected = qBound(leftMonth_, SelectedMonthIndex(), leftMonth_ + Months - 1);
        SelectedYear = qint16(selected / 12);
        SelectedMonth = quint8(selected % 12 + 1);
        // Day numbers of the first day of the leftmost grid and of the last day of the rightmost
        // grid, which is the day before the month after it.
        const int first = DayNumberFromDate(FirstDayOf(leftMonth_));
        const int last = DayNumberFromDate(FirstDayOf(leftMonth_ + Months)) - 1;
        // Both reads are called before any test, so neither is skipped when the other already
        // forces a refill.
        const bool eventsRead = eventMarks_.Read(first, last);
        const bool remindersRead = reminderMarks_.Read(first, last);
        const Shown shown{leftMonth_, selected, SelectedDay, currentDay_, reminderColour_.rgba()};
        // With the same marks and the same months, selection and current day, the grids stay as they are.
        if (eventsRead || remindersRead || !filled_ || !(shown == shown_))
            FillMonths(selected);
        // FillMonths may have cut SelectedDay to the month's end. With January to March 2024 shown
        // and 31 January selected, Move(1) moves the selection to February and 31 becomes 29, so
        // SelectedDate changes and the lists get new filters.
        SelectedDate = DayNumberFromDate(QDate(SelectedYear, SelectedMonth, SelectedDay));
        if (SelectedDate != remembered)
            ApplyDayFilters();
    }

    void FillMonths(int selected)
    {
        for (int n = 0; n < Months; ++n) {
            const int month = leftMonth_ + n;
            const QDate firstDay = FirstDayOf(month);
            const int firstNumber = DayNumberFromDate(firstDay);
            const int days = DaysInMonth(firstNumber);
            // Cuts the selected day to the month's last day when the selected month has fewer
            // days.
            if (month == selected && SelectedDay > days)
                SelectedDay = quint8(days);
            MonthGrid& grid = *grids_[n];
            grid.SetTitle(MonthName(firstNumber) + QString::number(firstDay.year()));
            const int leading = firstNumber % 7; // 0: Sunday, the first column
            int selectedPlace = -1, currentPlace = -1;
            for (int place = 0; place < MonthGrid::Cells; ++place) {
                // With leading 3, place 3 is day 1; places 0 to 2 and every place past the last
                // day stay empty.
                const int dayOfMonth = place - leading + 1;
                if (dayOfMonth < 1 || dayOfMonth > days) {
                    // An empty cell has empty text, which is how ClickDay ignores a press on it.
                    grid.SetCell(place, {});
                    continue;
                }
                const int day = firstNumber + dayOfMonth - 1;
                // Two digits, as "05"; ClickDay reads the day back from this text with toInt.
                grid.SetCell(place, {QStringLiteral("%1").arg(dayOfMonth, 2, 10, QLatin1Char('0')),
                                     eventMarks_.Marked(day),
                                     reminderMarks_.Marked(day) ? reminderColour_ : QColor()});
                if (month == selected && dayOfMonth == SelectedDay)
                    selectedPlace = place;
                if (day == currentDay_)
                    currentPlace = place;
            }
            // -1 when the grid's month is not the selected one, or when the current day is not in
            // it, so no cell is marked.
            grid.SetSelectedPlace(selectedPlace);
            grid.SetCurrentPlace(currentPlace);
            grid.ShowCells();
        }
        // Recorded with SelectedDay after the cut, so the next FillCalendar compares against what
        // the grids show.
        shown_ = {leftMonth_, selected, SelectedDay, currentDay_, reminderColour_.rgba()};
        filled_ = true;
    }

    // A day clicked: it becomes the selected day; the months and the current day stay.
    void ClickDay(int n, int place)
    {
        // A negative place or a cell with no day does nothing.
        if (place < 0 || grids_[n]->CellAt(place).text.isEmpty())
            return;
        const QDate firstDay = FirstDayOf(leftMonth_ + n);
        SetSelected(QDate(firstDay.year(), firstDay.month(), grids_[n]->CellAt(place).text.toInt()));
        // Only the clicked grid keeps a selected cell; the others drop theirs without a refill.
        for (int other = 0; other < Months; ++other)
            grids_[other]->SetSelectedPlace(other == n ? place : -1);
        // shown_ is brought up to date so the next FillCalendar does not refill the grids only
        // because the selection moved.
        shown_.selectedMonth = SelectedMonthIndex();
        shown_.selectedDay = SelectedDay;
        SelectedDate = DayNumberFromDate(QDate(SelectedYear, SelectedMonth, SelectedDay));
        // The filters are applied even when the same day is clicked again, which rereads the
        // lists.
        ApplyDayFilters();
    }

    // The arrow keys move the selected day by a day or a week, Page Up and Page Down by a month; the months
    // shown follow it, and the grid of its month keeps the focus.
    void MoveSelectedDay(int key)
    {
        // Starts from the shared selection; any key other than the six leaves everything as it
        // was.
        QDate day(SelectedYear, SelectedMonth, SelectedDay);
        switch (key) {
        case Qt::Key_Left:
            day = day.addDays(-1);
            break;
        case Qt::Key_Right:
            day = day.addDays(1);
            break;
        case Qt::Key_Up:
            day = day.addDays(-7);
            break;
        case Qt::Key_Down:
            day = day.addDays(7);
            break;
        case Qt::Key_PageUp:
            day = day.addMonths(-1);
            break;
        case Qt::Key_PageDown:
            // QDate::addMonths cuts the day to the new month's end: Page Down from 31 January 2024
            // gives 29 February 2024.
            day = day.addMonths(1);
            break;
        default:
            return;
        }
        day = qBound(FirstDayOf(FirstMonth), day, FirstDayOf(LastMonth).addMonths(1).addDays(-1));
        SetSelected(day);
        const int month = MonthOf(day);
        // The months scroll only as far as needed. With January to March shown, Down from 28 March
        // gives 4 April, so February becomes the leftmost and February to April are shown.
        if (month < leftMonth_)
            leftMonth_ = month;
        else if (month > leftMonth_ + Months - 1)
            leftMonth_ = month - (Months - 1);
        FillCalendar();
        // After the scroll, month - leftMonth_ is 0 to Months - 1, and FillCalendar leaves
        // leftMonth_ as it is, so the index names the grid of the selected day.
        grids_[std::size_t(month - leftMonth_)]->setFocus();
    }

    // Both lists show the selected day; the events list adds its tab's log type.
    void ApplyDayFilters()
    {
        // Both filters compare the record's date with the day number in SelectedDate.
        events_.SetFilter(QStringLiteral("LOG:LogDate = %1").arg(SelectedDate));
        reminders_.SetFilter(QStringLiteral("REM:ReminderDate = %1").arg(SelectedDate));
        // Before Init is done, the filters are only set and the lists are not read.
        if (!started_)
            return;
        events_.ReadFirst();
        reminders_.ReadFirst();
    }

    // Each list reads through a view of its table; the marks read the same tables directly, apart
    // from the lists.
    View logView_{AccessLOG->GetTable()};
    View reminderView_{AccessREM->GetTable()};
    LogEventRows events_; // a private event shows the private icon, whatever its flag
    ReminderRows reminders_;
    DayMarks eventMarks_{AccessLOG->GetTable(), QStringLiteral("LOG:LogDate"),
                         QStringLiteral("LOG:LogPrivate")};
    DayMarks reminderMarks_{AccessREM->GetTable(), QStringLiteral("REM:ReminderDate"),
                            QStringLiteral("REM:Private")};

    // Filled in the constructor, one grid per month shown, left to right.
    std::array<MonthGrid*, Months> grids_{};
    // The control number of each grid, used to tell which grid an Accepted event came from.
    std::array<int, Months> monthControls_{};
    std::deque<int> gridInput_; // by the months' Accepted events: a cell's place pressed or a key
    std::vector<std::pair<int, int*>> menuItems_; // a Date menu item and the button it presses
    int prevYear_ = 0, prevMonth_ = 0, goToToday_ = 0, pickDate_ = 0, nextMonth_ = 0, nextYear_ = 0,
        help_ = 0;
    int logTypes_ = 0, eventList_ = 0, reminderList_ = 0, noReminderAccess_ = 0;
    int copy_ = 0, insert_ = 0, change_ = 0, delete_ = 0, print_ = 0;
    int copyReminder_ = 0, insertReminder_ = 0, changeReminder_ = 0, deleteReminder_ = 0;

    // What the grids show follows from these and the marks alone.
    struct Shown
    {
        int leftMonth = 0;
        int selectedMonth = 0;
        int selectedDay = 0;
        int currentDay = 0;
        QRgb reminderColour = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
    // False until the first FillMonths, so the first FillCalendar always fills the grids.
    bool filled_ = false;

    int leftMonth_ = 0;  // the first of the three months shown
    int currentDay_ = 0; // framed; set by Today and Pick Date only
    // Set in SetUpWindow from the GLO settings.
    QColor reminderColour_;
    // Set by Init; ApplyDayFilters reads the lists only once it is true.
    bool started_ = false;
};

} // namespace

void DateView()
{
    RunProcedure<DateViewWindow>();
}

} // namespace jornix
