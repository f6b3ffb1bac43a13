/*
 * Drives the docked menu bar through Qt Test inside a frame window built by the fixture. It clicks
 * the bar's widgets, posts framework events to its thread, and checks both the shared MenuBarState
 * record and the widgets the bar lays out. The helpers in the anonymous namespace find bar
 * controls by number through MenuBarControlWidget and reduce the visible item buttons to lists of
 * control numbers, so expectations read like {8, 10, 12, 14}. Each test calls StartBar first;
 * cleanup closes every window and the bar and demands that none remain. Every test gets a fresh
 * data folder for settings and a recorder that captures message boxes and answers them from a
 * queue.
 */
#include "core/CoreProcedures.h"
#include "core/DataLayer.h"
#include "core/LoadPreservedSettings.h"
#include "core/Main.h"
#include "core/MenuBar.h"
#include "core/MenuBarState.h"
#include "core/PreservedSettings.h"
#include "core/Procedures.h"
#include "core/ProgramGlobals.h"
#include "core/SharedState.h"
#include "core/StandInWindows.h"
#include "platform/runtime/DayNumbers.h"

#include "DataFolder.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"

#include "DarkPalette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;
using namespace jornix::MenuBarControl;

namespace {

// Returns the bar's outermost widget, the one the Window control maps to; cleanup expects this to
// be null once the bar has closed.
QWidget* Bar()
{
    return MenuBarControlWidget(Window);
}

// Shown and LabelText check this lookup for null, so a control that is absent reads as hidden or
// unlabelled instead of crashing.
QWidget* Widget(int control)
{
    return MenuBarControlWidget(control);
}

bool Shown(int control)
{
    QWidget* widget = Widget(control);
    // isHidden only tests whether the widget itself was hidden, not its ancestors, so a control
    // counts as shown even while its parent is off screen.
    return widget && !widget->isHidden();
}

QString LabelText(int control)
{
    auto* label = qobject_cast<QLabel*>(Widget(control));
    // A control that is missing or is not a label gives a marker text rather than an empty string,
    // so a failed comparison shows which case happened.
    return label ? label->text() : QStringLiteral("<no label>");
}

// The item buttons shown, by control number.
QList<int> ShownItems()
{
    QList<int> shown;
    // Walks groups 1 to Groups and, within each, items 1 to that group's ItemCount, so the list is
    // ordered by group and then by item, matching the expected lists.
    for (int g = 1; g <= MenuBarStateRecord::Groups; ++g)
        for (int j = 1; j <= MenuBarState.ItemCount[std::size_t(g)]; ++j)
            if (Shown(ItemButton(g, j)))
                shown << ItemButton(g, j);
    return shown;
}

// A user's click on a control of the bar.
void Click(int control)
{
    auto* button = qobject_cast<QAbstractButton*>(Widget(control));
    // QVERIFY2 returns only from Click: the calling test keeps running, but it is already marked
    // failed.
    QVERIFY2(button, qPrintable(QStringLiteral("control %1 is no button").arg(control)));
    button->click();
    // Waits until WaitIdle reports the program idle, so anything the press caused, such as a newly
    // opened window, is in place before the caller checks it.
    QVERIFY(WaitIdle());
}

int OpenCount(const QString& procedure)
{
    int count = 0;
    for (WindowController* window : WindowController::OpenWindows())
        count += window->ProcedureName() == procedure;
    return count;
}

// The frame's "Show/Hide Jornix &Menu Bar" showing the bar again.
void ShowBarFromViewMenu()
{
    // Makes the same state changes the frame's menu command makes, then posts a Size event so the
    // bar lays itself out on its own thread.
    MenuBarState.DragAllowed = 1;
    // A saved width below MinimumWidth is raised to it; the view-menu test expects a bar dragged
    // to 50 to come back at 100 and one dragged to 180 to stay at 180.
    MenuBarState.BarWidth = std::max(MenuBarState.SavedWidth, MenuBarStateRecord::MinimumWidth);
    MenuBarState.ForceLayout = 1;
    PostEvent(Event::Size, 0, MenuBarThread);
    QVERIFY(WaitIdle());
}

} // namespace

// The bar runs docked in a frame made here, on a program folder of its own, with a user who may use every
// area; each test starts the bar the way the frame does.
class MenuBarTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowDescription> frame;
    // Created in init and dropped in cleanup; GivenSettings writes into it and WidthEntries reads
    // back what the bar stored.
    std::unique_ptr<test::DataFolder> folder;
    // Tests queue the recorder's replies in answers and read the captured requests from boxes.
    std::unique_ptr<test::MessageRecorder> boxes;

    // dockWidgetArea needs a QMainWindow; the cast yields null if the root is some other widget.
    QMainWindow* Frame() { return qobject_cast<QMainWindow*>(frame->Root()); }

    void MakeFrame()
    {
        // ProgramFrame is cleared before the old description is destroyed, so the global never
        // points at a deleted frame, and it is set again only once the new one exists.
        ProgramFrame = nullptr;
        frame.reset();
        frame = std::make_unique<WindowDescription>(QStringLiteral("Jornix"), WindowType::Frame);
        ProgramFrame = frame.get();
        // The frame is shown at 900 by 700 so the docked bar gets a real size; init restores this
        // size each time because some tests change the height.
        frame->Root()->resize(900, 700);
        frame->Root()->show();
    }

    // As the frame does: the panes post to the bar from its first turn on.
    void StartBar()
    {
        // MenuBarThread is what other code posts the bar's events to, so it is set from the start
        // call before anything waits.
        MenuBarThread = StartProcedureThread(MenuBar);
        QVERIFY(WaitIdle());
        // Retries until the bar's widget exists, its visibility matches ShowJornixMenuBar (a
        // hidden-bar setting expects it hidden), and BarOpened is set.
        QTRY_VERIFY(Bar() && Bar()->isVisible() == (GLO.ShowJornixMenuBar != 0) && MenuBarState.BarOpened);
    }

    void GivenSettings(const QByteArray& text)
    {
        QVERIFY(folder->WriteSettings(text));
        // Loading right after the write puts the GLO values in place before the test starts the
        // bar.
        LoadPreservedSettings();
    }

    QByteArrayList WidthEntries() const
    {
        // Collects every line whose key matches the width entry without regard to case, so entries
        // that differ only in capitalisation are all counted; a duplicate shows up as a second
        // entry.
        QByteArrayList entries;
        for (const QByteArray& line : folder->Settings().toUtf8().split('\n'))
            if (line.toLower().startsWith("glo:jornixmenubarwidth="))
                entries << line.trimmed();
        return entries;
    }

    void CloseEverything()
    {
        // A pane's thread may have a dialog open above the pane: each post closes its top window.
        for (int round = 0; round < 4; ++round) {
            // The list is fetched again each round, because the previous round's posts closed some
            // windows and exposed the ones beneath them.
            for (WindowController* window : WindowController::OpenWindows())
                window->Post(Event::CloseWindow);
            // Four rounds close a stack of at most four windows per thread; anything deeper
            // survives to fail cleanup's empty-list check.
            QVERIFY(WaitIdle());
        }
    }

private slots:
    void initTestCase()
    {
        // Runs once: it points image lookup at the resource icons, registers the procedures so
        // windows can be opened by name, and builds the frame the bar docks into.
        WindowDescription::SetImageFolder(QStringLiteral(":/icons"));
        RegisterStandInWindows();
        RegisterCoreProcedures();
        MakeFrame();
    }
    void init()
    {
        // Resets per-test state: a new folder, level 2 in every access area, no registered window
        // threads and no report area.
        folder = std::make_unique<test::DataFolder>();
        // theStartupView lowers one area's level after this fill, so the fill has to come first.
        CurrentUserAccess.fill(2);
        WindowThreadRegistry.fill(0);
        CurrentReportArea = 0;
        frame->Root()->resize(900, 700);
        boxes = std::make_unique<test::MessageRecorder>();
    }
    void cleanup()
    {
        // Panes and their dialogs close first, then the bar if it is still up; the checks that
        // follow fail the test if the bar or any window is left.
        CloseEverything();
        if (Bar())
            PostEvent(Event::CloseWindow, 0, MenuBarThread);
        QVERIFY(WaitIdle());
        QVERIFY(!Bar());
        QVERIFY(WindowController::OpenWindows().empty());
        // Clearing the number keeps a later post from going to the ended thread.
        MenuBarThread = 0;
        boxes.reset();
        folder.reset();
    }
    void cleanupTestCase()
    {
        // Remaining program threads end before the frame is destroyed, and ProgramFrame is cleared
        // first, as in MakeFrame.
        EndProgramThreads();
        ProgramFrame = nullptr;
        frame.reset();
    }

    void theBarIsDockedAtTheLeftOfTheFrameWithoutCaption()
    {
        StartBar();
        auto* dock = qobject_cast<QDockWidget*>(Bar());
        QVERIFY(dock);
        QCOMPARE(Frame()->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        // A custom title-bar widget replaces the dock's own caption, and making it zero high
        // removes the caption altogether.
        QVERIFY(dock->titleBarWidget());
        QCOMPARE(dock->titleBarWidget()->height(), 0);
        // 106 is the default bar width of 100 plus the 6 pixels that other tests also find between
        // BarWidth and the docked widget's width.
        QTRY_COMPARE(dock->widget()->width(), 106);
        // The bar's window starts at the docked window's corner: mouse positions are the bar's own.
        QCOMPARE(Widget(OuterPanel)->mapTo(dock, QPoint(0, 1)), QPoint(0, 0));
    }

    void pressingTheStickyNotesHeaderShowsItsItems()
    {
        StartBar();
        // Sticky Notes is group 4: its item buttons are controls 30 and 32, with their labels at
        // 31 and 33, and ShownItems lists only the buttons.
        Click(MenuBarHeader::StickyNotes);
        QTRY_COMPARE(ShownItems(), (QList<int>{30, 32}));
        QTRY_COMPARE(LabelText(31), QStringLiteral("Sticky Notes"));
        QCOMPARE(LabelText(33), QStringLiteral("Print"));
        // Each item shows the icon of the pane button it mirrors.
        QCOMPARE(qobject_cast<QToolButton*>(Widget(30))->icon().pixmap(16).toImage(),
                 WindowDescription::Icon(QStringLiteral("~sticky.gif")).pixmap(16).toImage());
        QVERIFY(!qobject_cast<QToolButton*>(Widget(32))->icon().isNull());
        QVERIFY(Shown(31) && Shown(33));
        QCOMPARE(int(MenuBarState.CurrentGroup), 4);
        // The newly expanded group opens its list.
        QCOMPARE(OpenCount(QStringLiteral("StickyNotes")), 1);
        // Its header and those above stack at the top, the others below its items.
        QVERIFY(Widget(MenuBarHeader::StickyNotes)->geometry().bottom() <= Widget(30)->y());
        QVERIFY(Widget(32)->geometry().bottom() <= Widget(MenuBarHeader::Contacts)->y());
        // HeaderImage(4) covers exactly the header's rectangle, so the header's background picture
        // lies under the button.
        QCOMPARE(Widget(HeaderImage(4))->geometry(), Widget(MenuBarHeader::StickyNotes)->geometry());
    }

    void pressingAnItemOpensItsWindowOnceAndASecondPressBringsItForward_data()
    {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("otherItem"); // opens another window meanwhile
        // otherItem belongs to the same group; pressing it in between opens a second window that
        // takes activation from the first.
        QTest::newRow("All Events") << int(MenuBarHeader::LogEvents) << 10 << "AllView" << 8;
        QTest::newRow("Search") << int(MenuBarHeader::LogEvents) << 14 << "Search" << 8;
        QTest::newRow("Sticky Notes") << int(MenuBarHeader::StickyNotes) << 30 << "StickyNotes" << 32;
        QTest::newRow("Tasks") << int(MenuBarHeader::Tasks) << 24 << "Tasks" << 26;
    }
    void pressingAnItemOpensItsWindowOnceAndASecondPressBringsItForward()
    {
        QFETCH(int, header);
        QFETCH(int, item);
        QFETCH(QString, procedure);
        QFETCH(int, otherItem);
        StartBar();
        Click(header);
        QTRY_VERIFY(Shown(item));
        Click(item);
        QCOMPARE(OpenCount(procedure), 1);
        Click(otherItem);
        // The first window is no longer active here, so the second press has to bring it forward
        // rather than open a copy.
        QVERIFY(!FindWindow(procedure)->IsActive());
        Click(item);
        QCOMPARE(OpenCount(procedure), 1);
        // The count stays at 1, so the open window is reused; activation can arrive late, hence
        // the retrying check.
        QTRY_VERIFY(FindWindow(procedure)->IsActive());
    }

    void thePrintItemsSetTheReportArea_data()
    {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("area");
        // Each print item sits one control before its Print label and sets its own report area
        // before opening PrintOptions; for example, Reminder's item 20 sets area 4.
        QTest::newRow("Log Events") << int(MenuBarHeader::LogEvents) << 12 << 1;
        QTest::newRow("Reminder") << int(MenuBarHeader::Reminder) << 20 << 4;
        QTest::newRow("Tasks") << int(MenuBarHeader::Tasks) << 26 << 2;
        QTest::newRow("Sticky Notes") << int(MenuBarHeader::StickyNotes) << 32 << 5;
        QTest::newRow("Contacts") << int(MenuBarHeader::Contacts) << 38 << 3;
        QTest::newRow("Scrap Book") << int(MenuBarHeader::ScrapBook) << 44 << 6;
    }
    void thePrintItemsSetTheReportArea()
    {
        QFETCH(int, header);
        QFETCH(int, item);
        QFETCH(int, area);
        StartBar();
        Click(header);
        QTRY_VERIFY(Shown(item));
        QTRY_COMPARE(LabelText(item + 1), QStringLiteral("Print"));
        Click(item);
        QCOMPARE(CurrentReportArea, area);
        QCOMPARE(OpenCount(QStringLiteral("PrintOptions")), 1);
    }

    void aSecondPressOfARunningGroupsHeaderBringsItsListBack()
    {
        StartBar();
        Click(MenuBarHeader::Tasks);
        QTRY_COMPARE(OpenCount(QStringLiteral("Tasks")), 1);
        // Group 3's pane thread is remembered so that the later header press can be shown to keep
        // it.
        const ThreadNumber pane = MenuBarState.PaneThread[3];
        // Only the Tasks list closes; the group's pane keeps running while another group becomes
        // current.
        FindWindow(QStringLiteral("Tasks"))->Post(Event::CloseWindow);
        QVERIFY(WaitIdle());
        Click(MenuBarHeader::Reminder);
        QTRY_COMPARE(int(MenuBarState.CurrentGroup), 2);

        Click(MenuBarHeader::Tasks);
        QTRY_COMPARE(int(MenuBarState.CurrentGroup), 3);
        QCOMPARE(MenuBarState.PaneThread[3], pane); // the second pane ended unseen
        // The pane window TasksTAB is still the only one, and Tasks is open again even though the
        // test closed it before the second header press.
        QCOMPARE(OpenCount(QStringLiteral("TasksTAB")), 1);
        QCOMPARE(OpenCount(QStringLiteral("Tasks")), 1); // through the relayed first item
        QTRY_COMPARE(ShownItems(), (QList<int>{24, 26}));
    }

    void aHeaderPressedByTheFrameDoesNotPressTheFirstItem()
    {
        StartBar();
        Click(MenuBarHeader::Tasks);
        QTRY_COMPARE(OpenCount(QStringLiteral("Tasks")), 1);
        FindWindow(QStringLiteral("Tasks"))->Post(Event::CloseWindow);
        QVERIFY(WaitIdle());
        // Clearing FirstPressDone and posting Accepted straight to the bar thread stands in for a
        // header press made by the frame; group 3 becomes current, but Tasks stays closed.
        MenuBarState.FirstPressDone = 0;
        PostEvent(Event::Accepted, MenuBarHeader::Tasks, MenuBarThread);
        QVERIFY(WaitIdle());
        QCOMPARE(int(MenuBarState.CurrentGroup), 3);
        QCOMPARE(OpenCount(QStringLiteral("Tasks")), 0);
    }

    void whenAPaneEndsTheGroupFocusedBeforeIsExpanded()
    {
        StartBar();
        QTRY_COMPARE(int(MenuBarState.CurrentGroup), 1); // the start-up view, Date View
        Click(MenuBarHeader::Contacts);
        QTRY_COMPARE(ShownItems(), (QList<int>{36, 38}));
        // Ending the Contacts pane (group 5) brings group 1 back with its four items; ending that
        // pane too leaves group 0 and no items shown.
        PostEvent(Event::CloseWindow, 0, MenuBarState.PaneThread[5]);
        QVERIFY(WaitIdle());
        QCOMPARE(int(MenuBarState.CurrentGroup), 1);
        QTRY_COMPARE(ShownItems(), (QList<int>{8, 10, 12, 14}));
        PostEvent(Event::CloseWindow, 0, MenuBarState.PaneThread[1]);
        QVERIFY(WaitIdle());
        QCOMPARE(int(MenuBarState.CurrentGroup), 0);
        QTRY_COMPARE(ShownItems(), QList<int>{});
    }

    void theArrowsScrollTheGroupAndATallerFrameShowsItWhole()
    {
        StartBar();
        QTRY_COMPARE(int(MenuBarState.CurrentGroup), 1);
        // An inner area of 205 dialog units holds two items, with or without the up arrow.
        const double sy = MenuBarState.ScaleY;
        // For example, with ScaleY 2 and Reserve 30 the height is int(410 + 28 + 2) + 30 + 2 = 472
        // pixels; at that height only items 8 and 10 fit.
        const int height = int(205 * sy + 14 * sy + sy) + MenuBarState.Reserve + 2;
        frame->Root()->resize(900, height);
        QTRY_COMPARE(ShownItems(), (QList<int>{8, 10}));
        QVERIFY(!Shown(UpArrow));
        QVERIFY(Shown(DownArrow));
        const int top = Widget(8)->y();

        Click(DownArrow);
        QTRY_COMPARE(ShownItems(), (QList<int>{10, 12}));
        QVERIFY(Shown(UpArrow) && Shown(DownArrow));
        // Once the up arrow shows, the first visible item starts 6 scaled dialog units lower than
        // item 8 did.
        QCOMPARE(Widget(10)->y(), top + int(6 * sy));
        Click(DownArrow);
        QTRY_COMPARE(ShownItems(), (QList<int>{12, 14}));
        // The last two items are reached, so the down arrow goes away.
        QVERIFY(!Shown(DownArrow));

        frame->Root()->resize(900, 700);
        QTRY_COMPARE(ShownItems(), (QList<int>{8, 10, 12, 14}));
        // In the taller frame the whole group fits, so FirstVisible for group 1 returns to 1 and
        // neither arrow shows.
        QCOMPARE(int(MenuBarState.FirstVisible[1]), 1);
        QVERIFY(!Shown(UpArrow) && !Shown(DownArrow));
    }

    void theCloseButtonAsksItsQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("Yes hides the bar") << int(MessageButton::Yes) << true;
        QTest::newRow("No leaves it") << int(MessageButton::No) << false;
    }
    void theCloseButtonAsksItsQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, hidden);
        StartBar();
        // The recorder gives this answer to the next box; exactly one box is expected.
        boxes->answers << answer;
        Click(CloseButton);
        QCOMPARE(boxes->boxes.size(), 1);
        const MessageBoxRequest& box = boxes->boxes[0];
        QCOMPARE(box.caption, QStringLiteral("Close the Jornix Menu Bar?"));
        QCOMPARE(box.text,
                 QStringLiteral("You are about to close the Jornix Menu Bar To activate it again, select "
                                "View --> Jornix Menu Bar. Close the Jornix Menu Bar?"));
        QCOMPARE(box.icon, MessageIcon::Question);
        QCOMPARE(box.buttons, MessageButton::Yes | MessageButton::No);
        QCOMPARE(box.defaultButton, int(MessageButton::Yes));
        QTRY_COMPARE(Bar()->isHidden(), hidden);
        // Yes sets BarWidth to HiddenWidth; No leaves the default 100.
        QCOMPARE(MenuBarState.BarWidth, hidden ? MenuBarStateRecord::HiddenWidth : 100);
    }

    void theViewMenuShowsTheBarAgainAtLeast100Wide_data()
    {
        QTest::addColumn<int>("dragTo"); // where the split bar is dragged before the bar is closed
        QTest::addColumn<int>("width");
        QTest::newRow("dragged to 50") << 50 << 100;
        QTest::newRow("dragged to 180") << 180 << 180;
    }
    void theViewMenuShowsTheBarAgainAtLeast100Wide()
    {
        QFETCH(int, dragTo);
        QFETCH(int, width);
        StartBar();
        QTRY_COMPARE(Widget(SplitBar)->x(), 100);
        QWidget* split = Widget(SplitBar);
        // Real mouse events drag from x 2 inside the split bar, which sits at 100, to 2 + dragTo -
        // 100, so the release lands at dragTo; for 180 the mouse moves from 2 to 82.
        QTest::mousePress(split, Qt::LeftButton, {}, QPoint(2, 10));
        QTest::mouseMove(split, QPoint(2 + dragTo - 100, 10));
        QTest::mouseRelease(split, Qt::LeftButton, {}, QPoint(2 + dragTo - 100, 10));
        QVERIFY(WaitIdle());
        QCOMPARE(MenuBarState.BarWidth, dragTo);
        Click(CloseButton);
        QTRY_VERIFY(Bar()->isHidden());

        ShowBarFromViewMenu();
        QVERIFY(!Bar()->isHidden());
        QCOMPARE(MenuBarState.BarWidth, width);
        // The docked widget is again 6 pixels wider than BarWidth.
        QCOMPARE(qobject_cast<QDockWidget*>(Bar())->widget()->width(), width + 6);
    }

    void theSplitBarFollowsTheMouseWithinItsLimits_data()
    {
        QTest::addColumn<int>("x"); // in the bar's window
        QTest::addColumn<int>("width");
        // The press at 102 lands 2 pixels into the split bar at 100, so the width becomes x minus
        // 2: 150 gives 148 and 60 gives 58. Moves to 15 or 950 fall outside the limits and leave
        // 100.
        QTest::newRow("wider") << 150 << 148;
        QTest::newRow("narrower") << 60 << 58;
        QTest::newRow("15 pixels from the left edge") << 15 << 100;
        QTest::newRow("beyond the frame's width") << 950 << 100;
    }
    void theSplitBarFollowsTheMouseWithinItsLimits()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        StartBar();
        QTRY_COMPARE(Widget(SplitBar)->x(), 100);
        // Posting the events straight to the bar thread bypasses Qt's mouse delivery; coordinates
        // are in the bar's window.
        PostEvent(FrameworkEvent{Event::MouseDown, SplitBar, 0, 102, 50}, MenuBarThread);
        PostEvent(FrameworkEvent{Event::MouseMove, SplitBar, 0, x, 50}, MenuBarThread);
        QVERIFY(WaitIdle());
        // Each accepted move lays the bar out at once.
        QCOMPARE(MenuBarState.BarWidth, width);
        QCOMPARE(Widget(SplitBar)->x(), width);
        QCOMPARE(Widget(OuterPanel)->width(), width + 6);
        // Once the mouse is up, moves do nothing.
        PostEvent(FrameworkEvent{Event::MouseUp, SplitBar, 0, x, 50}, MenuBarThread);
        PostEvent(FrameworkEvent{Event::MouseMove, SplitBar, 0, 300, 50}, MenuBarThread);
        QVERIFY(WaitIdle());
        QCOMPARE(MenuBarState.BarWidth, width);
    }

    void theWidthIsWrittenSinglyAtTheEnd_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("openWidth");
        QTest::addColumn<QByteArray>("stored");
        // Keys match without regard to case, and the stored line keeps the existing entry's
        // spelling, as JornixMenubarWidth shows; a width under the minimum, or a hidden bar,
        // stores 100.
        QTest::newRow("50 becomes 100")
            << QByteArray("GLO:JornixMenubarWidth=50\n") << 100 << QByteArray("GLO:JornixMenubarWidth=100");
        QTest::newRow("180 stays") << QByteArray("GLO:JornixMenuBarWidth=180\n") << 180
                                   << QByteArray("GLO:JornixMenuBarWidth=180");
        QTest::newRow("a hidden bar stores 100")
            << QByteArray("GLO:JornixMenuBarWidth=180\nGLO:ShowJornixMenuBar=0\n") << 0
            << QByteArray("GLO:JornixMenuBarWidth=100");
        QTest::newRow("no entry yet") << QByteArray() << 100 << QByteArray("GLO:JornixMenuBarWidth=100");
    }
    void theWidthIsWrittenSinglyAtTheEnd()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, openWidth);
        QFETCH(QByteArray, stored);
        GivenSettings("[Preserved]\n" + settings);
        const QByteArrayList before = WidthEntries();
        StartBar();
        // openWidth 0 marks the hidden-bar row, where there is no width on screen to check.
        if (openWidth)
            QTRY_COMPARE(Widget(OuterPanel)->width(), openWidth + 6);
        CloseEverything();
        // Matching the entries read before the start shows that the bar writes nothing until it
        // closes.
        QCOMPARE(WidthEntries(), before); // nothing written while the bar runs
        PostEvent(Event::CloseWindow, 0, MenuBarThread);
        QVERIFY(WaitIdle());
        QVERIFY(!Bar());
        // After the bar closes, exactly one width entry remains.
        QCOMPARE(WidthEntries(), QByteArrayList{stored});
    }

    void theBarTakesItsColoursFromTheSettings()
    {
        GLO.JornixMenuBarBGColor = 0x0000FF; // red in the low byte
        GLO.JornixMenuBarTextColor = 0x00FF00;
        StartBar();
        QTRY_COMPARE(ShownItems(), (QList<int>{8, 10, 12, 14}));
        QTRY_COMPARE(LabelText(9), QStringLiteral("Date View"));
        // autoFillBackground makes Qt paint the palette's Window colour; without it the panel
        // would not show the colour.
        QCOMPARE(Widget(InnerPanel)->palette().color(QPalette::Window), QColor(255, 0, 0));
        QVERIFY(Widget(InnerPanel)->autoFillBackground());
        QCOMPARE(Widget(9)->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 255, 0));
    }

    // The headers' captions lie on their own light gradient: on a dark desktop too they read.
    void theHeadersReadOnADarkDesktop()
    {
        const test::DarkDesktop dark;
        StartBar();
        for (int g = 1; g <= MenuBarStateRecord::Groups; ++g) {
            QWidget* header = Widget(Header(g));
            QTRY_VERIFY(header->isVisible());
            // The header's rectangle is grabbed from its parent, so the picture includes whatever
            // is painted under the button, such as the header image.
            const QImage picture = header->parentWidget()->grab(header->geometry()).toImage();
            QVERIFY2(test::InkContrast(picture) >= 4.5,
                     qPrintable(QStringLiteral("header %1: %2").arg(g).arg(test::InkContrast(picture))));
        }
    }

    // With a large desktop font (a 144 dpi screen) every header's caption shows whole in the bar.
    void theHeadersFitWithALargeFont_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::newRow("the desktop's own") << 0;
        QTest::newRow("9 points at 144 dpi") << 18;
        QTest::newRow("10 points at 144 dpi") << 20;
        QTest::newRow("12 points at 144 dpi") << 24;
    }
    void theHeadersFitWithALargeFont()
    {
        QFETCH(int, pixels);
        const QFont before = QApplication::font();
        QFont large = before;
        if (pixels > 0)
            large.setPixelSize(pixels);
        // The font is set before StartBar so that the headers are built with it, and it is
        // restored before the final check.
        QApplication::setFont(large);
        StartBar();
        QStringList cut;
        for (int g = 1; g <= MenuBarStateRecord::Groups; ++g) {
            auto* header = qobject_cast<QPushButton*>(Widget(Header(g)));
            QVERIFY(header && header->isVisible());
            QStyleOptionButton option;
            option.initFrom(header);
            option.features = QStyleOptionButton::Flat;
            const int room =
                header->style()->subElementRect(QStyle::SE_PushButtonContents, &option, header).width();
            // Every caption whose advance exceeds the room is collected, so a single failure names
            // all the headers that are cut.
            if (QFontMetrics(header->font()).horizontalAdvance(header->text()) > room)
                cut << header->text();
        }
        QApplication::setFont(before);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    void theStartupView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("windows");
        // view is the StartupView setting; area and level set the user's access; group is the
        // expected current group, 0 for none; windows lists the views expected open. View 9
        // behaves like view 1.
        QTest::newRow("1 Date View") << 1 << int(AccessArea::LogEvents) << 2 << 1 << QStringList{"DateView"};
        QTest::newRow("2 All Events View, the pane's Date View too")
            << 2 << int(AccessArea::LogEvents) << 1 << 1 << QStringList{"DateView", "AllView"};
        QTest::newRow("4 Tasks") << 4 << int(AccessArea::Tasks) << 2 << 3 << QStringList{"Tasks"};
        QTest::newRow("4 without task access") << 4 << int(AccessArea::Tasks) << 0 << 0 << QStringList{};
        QTest::newRow("5 without sticky-note access")
            << 5 << int(AccessArea::StickyNotes) << 0 << 0 << QStringList{};
        QTest::newRow("6 Contacts") << 6 << int(AccessArea::Contacts) << 2 << 5 << QStringList{"Contacts"};
        QTest::newRow("9 as 1") << 9 << int(AccessArea::LogEvents) << 2 << 1 << QStringList{"DateView"};
    }
    void theStartupView()
    {
        QFETCH(int, view);
        QFETCH(int, area);
        QFETCH(int, level);
        QFETCH(int, group);
        QFETCH(QStringList, windows);
        GivenSettings("[Preserved]\nGLO:StartupView=" + QByteArray::number(view) + "\n");
        CurrentUserAccess[std::size_t(area)] = quint8(level);
        StartBar();
        QCOMPARE(int(MenuBarState.CurrentGroup), group);
        QStringList open;
        for (WindowController* window : WindowController::OpenWindows())
            if (!window->ProcedureName().endsWith(QStringLiteral("TAB")))
                open << window->ProcedureName();
        open.sort();
        windows.sort();
        QCOMPARE(open, windows);
        // One pane runs when a group opened, none when access was refused, and no message box
        // appears in either case.
        QCOMPARE(MenuBarState.PaneCount, group ? 1 : 0);
        QVERIFY(boxes->boxes.isEmpty());
        if (group)
            QTRY_VERIFY(!ShownItems().isEmpty());
        else
            QVERIFY(ShownItems().isEmpty());
    }

    void whileTheMigrationRunsTheSetupItemsAreGreyedAndDropTheirPresses()
    {
        StartBar();
        Click(MenuBarHeader::Setup);
        QTRY_COMPARE(ShownItems(), (QList<int>{52, 54, 56}));
        QTRY_COMPARE(LabelText(57), QStringLiteral("Migrate from 1.0"));
        // Item 56 starts MigrateData, which runs on group 8's pane thread.
        Click(56);
        WindowController* migration = FindWindow(QStringLiteral("MigrateData"));
        QVERIFY(migration);
        QCOMPARE(migration->Thread(), MenuBarState.PaneThread[8]);
        QTRY_VERIFY(!Widget(52)->isEnabled());
        QVERIFY(!Widget(53)->isEnabled());
        // While the migration runs, these posted presses are dropped: the same migration window
        // stays and ManageUsers never opens.
        PostEvent(Event::Accepted, 54, MenuBarThread);
        PostEvent(Event::Accepted, 52, MenuBarThread);
        QVERIFY(WaitIdle());
        QCOMPARE(FindWindow(QStringLiteral("MigrateData")), migration);
        QCOMPARE(OpenCount(QStringLiteral("ManageUsers")), 0);

        Press(*migration, QStringLiteral("Close"));
        QVERIFY(!FindWindow(QStringLiteral("MigrateData")));
        // Once the migration window closes, the Setup items are enabled again.
        QTRY_VERIFY(Widget(52)->isEnabled());
    }

    // The program's own frame in place of the one made here; the panes that open at start dock at its
    // other side.
    void underTheProgramsFrameTheBarRunsDownItsLeftSide()
    {
        // The fixture's frame is destroyed first, so Main builds the frame the bar docks into;
        // MakeFrame rebuilds the fixture's frame at the end.
        ProgramFrame = nullptr;
        frame.reset();
        const ThreadNumber main = Start([] { Main(); });
        WindowController* jornix = FindWindow(QStringLiteral("Main"));
        QVERIFY(jornix);
        auto* mainWindow = qobject_cast<QMainWindow*>(jornix->window.Root());
        QTRY_VERIFY(Bar() && Bar()->isVisible());
        QCOMPARE(mainWindow->dockWidgetArea(qobject_cast<QDockWidget*>(Bar())), Qt::LeftDockWidgetArea);
        WindowController* overdue = FindWindow(QStringLiteral("OverdueReminders"));
        QVERIFY(overdue);
        QCOMPARE(mainWindow->dockWidgetArea(qobject_cast<QDockWidget*>(overdue->window.Root())),
                 Qt::RightDockWidgetArea);
        // The last header ends above the status bar, by no more than the height kept free below the bar.
        const auto* status = mainWindow->findChild<QStatusBar*>();
        QVERIFY(status);
        const auto gapAboveStatus = [&] {
            QWidget* setup = Widget(MenuBarHeader::Setup);
            // Measures, in main-window coordinates, from the bottom of the Setup header to the top
            // of the status bar.
            return status->y() - setup->mapTo(mainWindow, QPoint(0, setup->height())).y();
        };
        QTRY_VERIFY(gapAboveStatus() >= 0);
        QVERIFY(gapAboveStatus() <= 5 * MenuBarState.ScaleY + MenuBarState.Reserve);
        // After the window shrinks by 150 pixels the bar must lay itself out again and keep the
        // gap within the same bounds.
        mainWindow->resize(mainWindow->width(), mainWindow->height() - 150);
        QTRY_VERIFY(gapAboveStatus() >= 0 &&
                    gapAboveStatus() <= 5 * MenuBarState.ScaleY + MenuBarState.Reserve);

        Press(*jornix, -7); // "Show/Hide Jornix &Menu Bar"
        QTRY_VERIFY(Bar()->isHidden());
        // The second press of the same command shows the bar again at 106, the default 100 plus 6.
        Press(*jornix, -7);
        QTRY_VERIFY(!Bar()->isHidden());
        QCOMPARE(qobject_cast<QDockWidget*>(Bar())->widget()->width(), 106);

        // Closing the frame ends the bar and its panes.
        PostEvent(Event::CloseWindow, 0, main);
        // The longer wait gives the frame, the bar and every pane time to end.
        QVERIFY(WaitIdle(10000));
        QVERIFY(!ThreadIsActive(main));
        QVERIFY(!Bar());
        for (const ThreadNumber pane : MenuBarState.PaneThread)
            QCOMPARE(pane, 0);
        // Ending through the program's frame also leaves exactly one width entry, at 100.
        QCOMPARE(WidthEntries(), QByteArrayList{"GLO:JornixMenuBarWidth=100"});
        MakeFrame();
    }
};

// Creates the QApplication the widgets need and runs each private slot as a test, with init before
// it and cleanup after it.
QTEST_MAIN(MenuBarTest)
#include "tst_MenuBar.moc"
