/*
 * Drives the date picker that SelectDate runs, through its window. Each case opens the picker with
 * a day number on a program thread of its own. It then reads the month header and the six-by-seven
 * grid of day buttons, or presses arrows, keys or day buttons, and checks the day number the call
 * gave back. The clock is fixed at 9:30 on 10 December 2026, so today is the same day in every
 * case. The result lands in the member chosen, which Open resets before each start, and cleanup
 * cancels any picker left open so the next case finds only its own window.
 */
#include "journal/SelectDate.h"

#include "platform/framework/WindowDriver.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"

#include "SavePicture.h"

#include <QPushButton>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;

namespace {

// The moment that initTestCase gives the clock. Every check on today, the bold day and the Today
// button rests on it being 10 December 2026.
const QDateTime Now(QDate(2026, 12, 10), QTime(9, 30));

// The open picker, found by its window name, or null once it has closed. Cases use the null to
// prove that a choice or a cancel ended it.
WindowController* Calendar()
{
    return FindWindow(QStringLiteral("SelectDate"));
}

// Turns a calendar date into the day number that SelectDate takes and returns, so the rows of data
// can be written as dates.
int Day(int year, int month, int day)
{
    return DayNumberFromDate(QDate(year, month, day));
}

// The labels of the 42 day buttons, week by week; a hidden button shows as ".".
QStringList Weeks(WindowController& calendar)
{
    QStringList weeks;
    for (int week = 0; week < 6; ++week) {
        QStringList days;
        for (int column = 0; column < 7; ++column) {
            // Buttons are named Day1 to Day42 row by row, at place week * 7 + column + 1. The
            // Friday of the third row (week 2, column 5) is Day20.
            const int button =
                calendar.window.ControlNumber(QStringLiteral("Day%1").arg(week * 7 + column + 1));
            // Days outside the month shown are hidden, so a row such as ". . . . . . 1" shows the
            // weekday the month starts on.
            days << (calendar.window.IsHidden(button) ? QStringLiteral(".") : calendar.window.Label(button));
        }
        weeks << days.join(QLatin1Char(' '));
    }
    return weeks;
}

// The month-and-year text above the grid, such as "March 2025".
QString Header(WindowController& calendar)
{
    return calendar.window.Label(calendar.window.ControlNumber(QStringLiteral("Header")));
}

} // namespace

// Each case runs the picker as a form would: the call blocks on its own thread while the case
// drives the window from the test thread.
class SelectDateTest : public QObject
{
    Q_OBJECT

    int chosen = -1; // outlives a test function, as the calendar's thread may

    // Opens the calendar on a program thread of its own, as a form's button does.
    WindowController* Open(int date, const QString& title = QStringLiteral("Select Date"))
    {
        // Reset so that a check on chosen cannot pass on the value an earlier case left behind.
        chosen = -1;
        // Start runs the lambda on a program thread, and the window is looked up right after, so a
        // null return means the picker never showed.
        Start([this, date, title] { chosen = SelectDate(date, title); });
        return Calendar();
    }

private slots:
    void initTestCase()
    {
        // Icons come from the resource folder, and the clock is pinned once for the whole run.
        WindowDescription::SetImageFolder(QStringLiteral(":/icons"));
        SetFixedClock(Now);
    }
    // Program threads are ended once, after the last case, since a picker's thread may still hold
    // the member it writes to.
    void cleanupTestCase() { EndProgramThreads(); }
    void cleanup()
    {
        // A case that leaves the picker open, by failing or by design, gets it cancelled here. The
        // check after it proves that no picker carries into the next case.
        if (WindowController* calendar = Calendar())
            Press(*calendar, QStringLiteral("Cancel"));
        QVERIFY(!Calendar());
    }

    // Each row opens on a day of a month and lists the grid that month must show. February 2015
    // starts on a Sunday and has 28 days, so it fills exactly four rows. March 2025 starts on a
    // Saturday and its 31 days spill into a sixth row. February 2024 holds the 29th of a leap
    // year.
    void aMonthFillsTheRowsItNeeds_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("weeks");
        // A row whose seven buttons are all hidden.
        const QString empty = QStringLiteral(". . . . . . .");
        QTest::newRow("February 2015 starts on a Sunday: four rows")
            << Day(2015, 2, 14) << "February 2015" << QStringList{"1 2 3 4 5 6 7",
                                                                  "8 9 10 11 12 13 14",
                                                                  "15 16 17 18 19 20 21",
                                                                  "22 23 24 25 26 27 28",
                                                                  empty,
                                                                  empty};
        QTest::newRow("March 2025 starts on a Saturday: six rows")
            << Day(2025, 3, 31) << "March 2025"
            << QStringList{". . . . . . 1",        "2 3 4 5 6 7 8",        "9 10 11 12 13 14 15",
                           "16 17 18 19 20 21 22", "23 24 25 26 27 28 29", "30 31 . . . . ."};
        QTest::newRow("February 2024 of a leap year")
            << Day(2024, 2, 29) << "February 2024"
            << QStringList{". . . . 1 2 3",        "4 5 6 7 8 9 10",     "11 12 13 14 15 16 17",
                           "18 19 20 21 22 23 24", "25 26 27 28 29 . .", empty};
    }
    void aMonthFillsTheRowsItNeeds()
    {
        QFETCH(int, date);
        QFETCH(QString, header);
        QFETCH(QStringList, weeks);
        WindowController* calendar = Open(date);
        QVERIFY(calendar);
        QCOMPARE(Header(*calendar), header);
        QCOMPARE(Weeks(*calendar), weeks);
        // The focus is on the starting day; each day's tip is its date in the desktop's short format.
        const int focused = calendar->window.FocusedControl();
        QCOMPARE(calendar->window.Label(focused), QString::number(DateFromDayNumber(date).day()));
        QCOMPARE(calendar->window.Widget(focused)->toolTip(),
                 QLocale().toString(DateFromDayNumber(date), QLocale::ShortFormat));
        // A picture of each month's window is saved under its header text.
        test::SavePicture(calendar->window.Root(), QStringLiteral("SelectDate-") + header);
    }

    // The day the picker was opened with is marked (shown pressed in) in its month only; today is bold.
    void theDateItWasOpenedWithIsMarked()
    {
        // Opened on 24 December 2026 while the clock says 10 December, so the marked day and the
        // bold day fall in the same month and can be told apart.
        WindowController* calendar = Open(Day(2026, 12, 24));
        QVERIFY(calendar);
        // Lists, in grid order, each day button that is checked or bold, tagged with which of the
        // two it is.
        const auto marked = [calendar] {
            QStringList days;
            for (int place = 1; place <= 42; ++place) {
                // Every Day control is read as a push button to get its checked state and its
                // font.
                auto* button = qobject_cast<QPushButton*>(calendar->window.Widget(
                    calendar->window.ControlNumber(QStringLiteral("Day%1").arg(place))));
                if (button->isChecked())
                    days << button->text() + QStringLiteral(" marked");
                if (button->font().bold())
                    days << button->text() + QStringLiteral(" bold");
            }
            return days;
        };
        QCOMPARE(marked(), (QStringList{"10 bold", "24 marked"}));
        test::SavePicture(calendar->window.Root(), QStringLiteral("SelectDate-marked"));
        // January 2027 holds neither the opened day nor today, so the list must be empty. Stepping
        // back must bring both marks back.
        Press(*calendar, QStringLiteral("NextMonth"));
        QCOMPARE(marked(), QStringList());
        Press(*calendar, QStringLiteral("PreviousMonth"));
        QCOMPARE(marked(), (QStringList{"10 bold", "24 marked"}));
    }

    // The year arrows wrap at the ends of 1801 to 2099: next year from 2099 goes to 1801, and
    // previous year from 1801 goes to 2099. The month arrows do not wrap: next month from December
    // 2099 goes on to January 2100, and previous month at January 1801 stays put.
    void theArrowsStepMonthsAndYearsAndTheYearsWrap_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("header");
        QTest::newRow("next year from 2099") << Day(2099, 6, 15) << "NextYear"
                                             << "June 1801";
        QTest::newRow("previous year from 1801") << Day(1801, 6, 15) << "PreviousYear"
                                                 << "June 2099";
        QTest::newRow("next year") << Day(2003, 9, 1) << "NextYear"
                                   << "September 2004";
        QTest::newRow("previous year") << Day(2003, 9, 1) << "PreviousYear"
                                       << "September 2002";
        QTest::newRow("next month into the next year") << Day(2003, 12, 1) << "NextMonth"
                                                       << "January 2004";
        QTest::newRow("previous month into the previous year") << Day(2004, 1, 20) << "PreviousMonth"
                                                               << "December 2003";
        QTest::newRow("next month from December 2099 does not wrap") << Day(2099, 12, 31) << "NextMonth"
                                                                     << "January 2100";
        QTest::newRow("previous month stays at the first month with dates")
            << Day(1801, 1, 1) << "PreviousMonth"
            << "January 1801";
    }
    void theArrowsStepMonthsAndYearsAndTheYearsWrap()
    {
        QFETCH(int, date);
        QFETCH(QString, arrow);
        QFETCH(QString, header);
        WindowController* calendar = Open(date);
        QVERIFY(calendar);
        Press(*calendar, arrow);
        QCOMPARE(Header(*calendar), header);
        // An arrow only changes the month shown; the same picker stays open.
        QCOMPARE(Calendar(), calendar);
    }

    // The arrow keys move the day that has the focus by a day or a week, Page Up and Page Down by a month,
    // into the months before and after; Space then chooses it.
    void theKeysMoveTheDayThatHasTheFocus_data()
    {
        // Each row names a start day, a key, the month the grid must then show, and the day that
        // ends with the focus. Right from 10 September goes to the 11th, and Left from 1 September
        // crosses into 31 August. Down from 28 September lands on 5 October, and Page Down from 31
        // January 2004 is held to 29 February, the last day of that leap-year month.
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("reached");
        QTest::newRow("right") << Day(2003, 9, 10) << int(Qt::Key_Right) << "September 2003"
                               << Day(2003, 9, 11);
        QTest::newRow("left into the month before")
            << Day(2003, 9, 1) << int(Qt::Key_Left) << "August 2003" << Day(2003, 8, 31);
        QTest::newRow("down a week into the month after")
            << Day(2003, 9, 28) << int(Qt::Key_Down) << "October 2003" << Day(2003, 10, 5);
        QTest::newRow("up a week") << Day(2003, 9, 17) << int(Qt::Key_Up) << "September 2003"
                                   << Day(2003, 9, 10);
        QTest::newRow("page down to a shorter month")
            << Day(2004, 1, 31) << int(Qt::Key_PageDown) << "February 2004" << Day(2004, 2, 29);
        QTest::newRow("page up") << Day(2004, 3, 15) << int(Qt::Key_PageUp) << "February 2004"
                                 << Day(2004, 2, 15);
    }
    void theKeysMoveTheDayThatHasTheFocus()
    {
        QFETCH(int, date);
        QFETCH(int, key);
        QFETCH(QString, header);
        QFETCH(int, reached);
        WindowController* calendar = Open(date);
        QVERIFY(calendar);
        PressKey(*calendar, Qt::Key(key));
        QCOMPARE(Header(*calendar), header);
        QWidget* focused = calendar->window.Root()->focusWidget();
        QVERIFY(focused);
        // The focused widget is read as a push button, and its label must be the day of the month
        // the key reached.
        QCOMPARE(qobject_cast<QPushButton*>(focused)->text(),
                 QString::number(DateFromDayNumber(reached).day()));
        // Space on the focused day chooses it: the picker closes and the call returns that day's
        // number.
        PressKey(*calendar, Qt::Key_Space);
        QVERIFY(!Calendar());
        QCOMPARE(chosen, reached);
    }

    void aDayPressedIsTheResult()
    {
        // Opened in September 2003 and stepped to October before the press, so Day20 is read
        // against October's grid: the 1st sits at Day4, so Day20 is the 17th.
        WindowController* calendar = Open(Day(2003, 9, 10));
        QVERIFY(calendar);
        Press(*calendar, QStringLiteral("NextMonth"));
        // 1 October 2003 was a Wednesday: the 17th is the third Friday's button.
        Press(*calendar, QStringLiteral("Day20"));
        QVERIFY(!Calendar());
        QCOMPARE(chosen, Day(2003, 10, 17));
        QCOMPARE(CurrentContext().GlobalResponseCode, quint8(0)); // the calendar's thread has its own
    }

    void todayClosesAtOnceWithToday()
    {
        // Today ignores the day the picker was opened with and returns the clock's day, 10
        // December 2026.
        WindowController* calendar = Open(Day(2003, 9, 10));
        QVERIFY(calendar);
        Press(*calendar, QStringLiteral("Today"));
        QVERIFY(!Calendar());
        QCOMPARE(chosen, Day(2026, 12, 10));
    }

    void closedWithoutAChoiceItGivesTheDateAsPassed_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("how");
        // Crosses two starting values, 0 and a real day, with three ways of closing: the Cancel
        // button, the Escape key and the close box. That makes six rows, named like "0, Escape".
        for (const int date : {0, Day(2003, 9, 10)}) {
            const QByteArray start = date ? "a date" : "0";
            for (const char* how : {"Cancel", "Escape", "close box"})
                QTest::newRow(start + ", " + how) << date << QString::fromLatin1(how);
        }
    }
    // Whichever way it closes without a choice, the call gives back exactly the value it was
    // opened with, 0 included.
    void closedWithoutAChoiceItGivesTheDateAsPassed()
    {
        QFETCH(int, date);
        QFETCH(QString, how);
        WindowController* calendar = Open(date);
        QVERIFY(calendar);
        if (date == 0) {
            // 0 shows today's month with today's button focused.
            QCOMPARE(Header(*calendar), QStringLiteral("December 2026"));
            QCOMPARE(calendar->window.Label(calendar->window.FocusedControl()), QStringLiteral("10"));
        }
        if (how == "Cancel")
            Press(*calendar, how);
        else if (how == "Escape")
            PressKey(*calendar, Qt::Key_Escape);
        else
            calendar->window.Root()->close();
        // Lets the closing events run before the window is looked for again.
        WaitIdle();
        QVERIFY(!Calendar());
        QCOMPARE(chosen, date);
    }

    // A title of only spaces, or an empty one, falls back to "Select Date". A real title has its
    // trailing spaces clipped from the caption.
    void theCaptionIsTheTitleOrSelectDate_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("blank") << "   "
                               << "Select Date";
        QTest::newRow("empty") << ""
                               << "Select Date";
        QTest::newRow("clipped") << "Select Reminder Date   "
                                 << "Select Reminder Date";
    }
    void theCaptionIsTheTitleOrSelectDate()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        WindowController* calendar = Open(Day(2003, 9, 10), title);
        QVERIFY(calendar);
        QCOMPARE(calendar->window.Caption(), caption);
    }
};

QTEST_MAIN(SelectDateTest)
#include "tst_SelectDate.moc"
