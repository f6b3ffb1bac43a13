/*
 * Shows a month grid from which the user picks a date, returned as a day number by SelectDate. The
 * Calendar window builds navigation buttons, weekday headings, six rows of seven day buttons and
 * Today and Cancel buttons once, in its constructor. Init picks the month to show, and FillMonth
 * relabels, shows or hides the same 42 buttons whenever month_ or year_ changes. Clicking a day or
 * Today stores the date in result_ and completes the window; Cancel leaves result_ at the date
 * passed in.
 */
#include "journal/SelectDate.h"

#include "core/SharedFunctions.h"
#include "core/StandardWindow.h"
#include "platform/framework/Picture.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/runtime/TrailingBlanks.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace jornix {
namespace {

// FirstYear and LastYear bound the years reachable by the previous-year, next-year and arrow-key
// moves.
constexpr int FirstYear = 1801;
constexpr int LastYear = 2099;
constexpr int Weeks = 6;
// Six rows are enough for any month: a 31-day month starting in column 6 ends at place 36, inside
// the 42 buttons.
constexpr int DayButtons = 7 * Weeks;
const QSize DaySize(36, 28);

class Calendar : public StandardWindow
{
public:
    Calendar(int date, const QString& title)
        : StandardWindow(QStringLiteral("SelectDate"), QStringLiteral("Calendar")), startDate_(date),
          title_(title)
    {
        window.Row([&] {
            previousYear_ = window.Button({}, QStringLiteral("PrevYear.png"))
                                .Tip(QStringLiteral("Previous Year"))
                                .Name(QStringLiteral("PreviousYear"));
            previousMonth_ = window.Button({}, QStringLiteral("PrevMonth.png"))
                                 .Tip(QStringLiteral("Previous month"))
                                 .Name(QStringLiteral("PreviousMonth"));
            header_ = window.Prompt(QStringLiteral("Month, Year")).Name(QStringLiteral("Header")).Stretch();
            nextMonth_ = window.Button({}, QStringLiteral("NextMonth.png"))
                             .Tip(QStringLiteral("Next month"))
                             .Name(QStringLiteral("NextMonth"));
            nextYear_ = window.Button({}, QStringLiteral("NextYear.png"))
                            .Tip(QStringLiteral("Next year"))
                            .Name(QStringLiteral("NextYear"));
        });
        window.Row([&] {
            for (const char* name : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
                auto* heading = static_cast<QLabel*>(window.Prompt(QString::fromLatin1(name)).Widget());
                heading->setAlignment(Qt::AlignCenter);
                // The headings take the day buttons' width so that each one sits over its column.
                heading->setFixedWidth(DaySize.width());
            }
        });
        for (int week = 0; week < Weeks; ++week) {
            window.Row([&] {
                for (int column = 0; column < 7; ++column) {
                    const int place = week * 7 + column;
                    // Buttons are named by place, Day1 to Day42, not by date, so a name shows a
                    // different day in each month.
                    days_[place] = window.Button({}).Name(QStringLiteral("Day%1").arg(place + 1));
                    // A hidden day keeps its place, so that every day stays in its weekday's column.
                    QWidget* button = window.Widget(days_[place]);
                    button->setFixedSize(DaySize);
                    QSizePolicy policy = button->sizePolicy();
                    policy.setRetainSizeWhenHidden(true);
                    button->setSizePolicy(policy);
                }
            });
        }
        window.Buttons([&] {
            today_ = window.Button(QStringLiteral("&Today")).Name(QStringLiteral("Today"));
            cancel_ = window.Button(QStringLiteral("Cancel"), QStringLiteral("cancel.ico"))
                          .Name(QStringLiteral("Cancel"));
        });
        QLabel* header = static_cast<QLabel*>(window.Widget(header_));
        header->setAlignment(Qt::AlignCenter);
        QFont bold = header->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        header->setFont(bold);
        NoHelp();
    }

    int Result() const { return result_; }

    int Init() override
    {
        // A nonzero level from the base stops setup and is passed on unchanged.
        if (const int level = StandardWindow::Init())
            return level;
        AddButtonAction(cancel_, Response::Cancelled);
        // result_ starts as the given date, so cancelling returns it unchanged.
        result_ = startDate_;
        // A start date of 0 means none, and the calendar opens on the current month.
        const QDate shown = DateFromDayNumber(startDate_ ? startDate_ : Today());
        month_ = shown.month();
        year_ = shown.year();
        focusDay_ = shown.day();
        const QString caption = StripTrailingBlanks(title_);
        window.SetCaption(caption.isEmpty() ? QStringLiteral("Select Date") : caption);
        FillMonth();
        // The size is fixed after the first fill; hidden day buttons keep their room, so later
        // months do not change the size.
        window.Root()->setFixedSize(window.Root()->sizeHint());
        // These are the keys that MoveFocusDay handles; any other key returns from it without a
        // move.
        for (const int key :
             {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
            AlertKey(key);
        return Level::GoOn;
    }

    int OnWindowEvent(const FrameworkEvent& event) override
    {
        const int level = StandardWindow::OnWindowEvent(event);
        // Arrow and page keys move the focus only when the base handler left the event at GoOn.
        if (level == Level::GoOn && event.event == Event::AlertKey)
            MoveFocusDay(event.key);
        return level;
    }

    void Open() override
    {
        StandardWindow::Open();
        // Focus goes to the button of focusDay_, which Init sets to the day of the start date or
        // of today.
        window.Select(ButtonOfDay(focusDay_));
    }

    int OnAccepted(int control) override
    {
        if (const int level = StandardWindow::OnAccepted(control))
            return level;
        if (control == today_) {
            const QDate today = DateFromDayNumber(Today());
            month_ = today.month();
            year_ = today.year();
            FillMonth();
            // Today's button is selected before Choose completes the window with today's day
            // number.
            window.Select(ButtonOfDay(today.day()));
            Choose(Today());
        } else if (control == previousMonth_) {
            // January 1801 is the first month that has dates.
            if (year_ > FirstYear || month_ > 1)
                StepMonth(-1);
        } else if (control == nextMonth_) {
            StepMonth(1);
        } else if (control == previousYear_) {
            StepYear(-1);
        } else if (control == nextYear_) {
            StepYear(1);
        } else if (const int place = PlaceOf(control); place >= 0) {
            // The day comes from the button's label, which FillMonth set for the month now shown.
            Choose(DayNumberFromDate(QDate(year_, month_, window.Label(control).toInt())));
        } else {
            return Level::GoOn;
        }
        return Level::Handled;
    }

private:
    void Choose(int date)
    {
        // Choose is the only place that changes result_ after Init.
        result_ = date;
        SetResponse(Response::Completed);
    }

    void StepMonth(int step)
    {
        Update();
        month_ += step;
        if (month_ < 1) {
            month_ = 12;
            --year_;
        } else if (month_ > 12) {
            month_ = 1;
            ++year_;
        }
        FillMonth();
    }

    void StepYear(int step)
    {
        Update();
        year_ += step;
        // Years wrap: one step back from 1801 shows 2099, and one step forward from 2099 shows
        // 1801.
        if (year_ < FirstYear)
            year_ = LastYear;
        else if (year_ > LastYear)
            year_ = FirstYear;
        FillMonth();
    }

    // The first of the month stands in the column of its weekday, Sunday first; the buttons before the first
    // and after the last day are hidden.
    void FillMonth()
    {
        const int first = DayNumberFromDate(QDate(year_, month_, 1));
        // Example: if the first's day number gives 3, places 0 to 2 are hidden, place 3 shows day
        // 1, and a 30-day month ends at place 32.
        firstPlace_ = first % 7;
        const int length = DaysInMonth(first);
        const Picture shortDate(QStringLiteral("@d17"));
        const int today = Today();
        for (int place = 0; place < DayButtons; ++place) {
            const int day = place - firstPlace_ + 1;
            const bool used = day >= 1 && day <= length;
            QWidget* button = window.Widget(days_[place]);
            window.SetLabel(days_[place], used ? QString::number(day) : QString());
            button->setToolTip(used ? shortDate.Format(first + day - 1) : QString());
            // Today stands out, as on the desktop's own calendars, and the date the picker was opened with
            // is shown pressed in, so that the user sees which date is being changed.
            QFont font = button->font();
            font.setBold(used && first + day - 1 == today);
            button->setFont(font);
            auto* dayButton = static_cast<QPushButton*>(button);
            // Only the start date's button is checkable, so no other day can stay pressed.
            const bool opened = used && startDate_ != 0 && first + day - 1 == startDate_;
            dayButton->setCheckable(opened);
            dayButton->setChecked(opened);
            // Places outside the month are disabled as well as hidden, so they can neither be
            // clicked nor take the focus.
            window.Enable(days_[place], used);
            window.Show(days_[place], used);
        }
        window.SetLabel(header_, MonthName(first) + QString::number(year_));
        window.ShowValues();
    }

    // Valid only for day 1 up to the month's length; other values index a hidden button or run
    // outside days_.
    int ButtonOfDay(int day) const { return days_[firstPlace_ + day - 1]; }

    // The arrow keys move the day that has the focus by a day or a week, Page Up and Page Down by a month;
    // the month shown follows it.
    void MoveFocusDay(int key)
    {
        // A focused day button overrides focusDay_; with none focused, the last focused day is
        // used.
        int day = focusDay_;
        for (int place = 0; place < DayButtons; ++place)
            if (window.Widget(days_[place])->hasFocus())
                day = place - firstPlace_ + 1;
        QDate date(year_, month_, 1);
        // The clamp keeps a remembered day inside the month: day 31 carried into a 30-day month
        // becomes day 30.
        date = date.addDays(std::clamp(day, 1, date.daysInMonth()) - 1);
        switch (key) {
        case Qt::Key_Left:
            date = date.addDays(-1);
            break;
        case Qt::Key_Right:
            date = date.addDays(1);
            break;
        case Qt::Key_Up:
            date = date.addDays(-7);
            break;
        case Qt::Key_Down:
            date = date.addDays(7);
            break;
        case Qt::Key_PageUp:
            date = date.addMonths(-1);
            break;
        case Qt::Key_PageDown:
            date = date.addMonths(1);
            break;
        default:
            return;
        }
        // A move that would leave the year range is dropped, and the focus stays where it was.
        if (date.year() < FirstYear || date.year() > LastYear)
            return;
        // Moving across a month boundary, such as Left on the 1st, refills the grid for the new
        // month before the focus moves.
        if (date.month() != month_ || date.year() != year_) {
            Update();
            month_ = date.month();
            year_ = date.year();
            FillMonth();
        }
        focusDay_ = date.day();
        window.Select(ButtonOfDay(focusDay_));
    }

    int PlaceOf(int control) const
    {
        for (int place = 0; place < DayButtons; ++place)
            if (days_[place] == control)
                return place;
        return -1;
    }

    // Zero means no start date, and then no day is shown pressed.
    const int startDate_;
    const QString title_;
    int result_ = 0;
    int month_ = 1;
    int year_ = FirstYear;
    int focusDay_ = 1;
    // Column of day 1 in the grid, set by FillMonth and used by ButtonOfDay and MoveFocusDay.
    int firstPlace_ = 0;
    int header_ = 0;
    // Control ids of the day buttons, row by row, where place equals week times 7 plus column.
    std::array<int, DayButtons> days_{};
    int today_ = 0, cancel_ = 0, previousYear_ = 0, previousMonth_ = 0, nextMonth_ = 0, nextYear_ = 0;
};

} // namespace

int SelectDate(int date, const QString& title)
{
    Calendar calendar(date, title);
    // The window's response is kept as the global response code, narrowed to 8 bits.
    CurrentContext().GlobalResponseCode = quint8(calendar.Run());
    // The result is the chosen date, or the given date if the user cancelled.
    return calendar.Result();
}

} // namespace jornix
