/*
 * Drives the program's frame end to end. Each test starts Main on a program thread of its own over
 * a fresh data folder, presses frame controls by their negative numbers, and checks which windows
 * open, on which threads and inside which parents. It also checks what the side menu bar is
 * posted, what help or shell request goes out, and what is written to the settings. init signs in
 * an administrator with access to every area and swaps the help viewer, the shell opener and the
 * message boxes for recorders. cleanup closes the frame and requires every window closed and every
 * registry slot zero. RecordMenuBar must follow StartFrame, because it replaces the bar that the
 * frame started.
 */
#include "core/BroadcastRefresh.h"
#include "core/CoreProcedures.h"
#include "core/DataLayer.h"
#include "core/Main.h"
#include "core/MenuBarState.h"
#include "core/PasswordHash.h"
#include "core/PreservedSettings.h"
#include "core/Procedures.h"
#include "core/ProgramGlobals.h"
#include "core/SharedState.h"
#include "core/SignInRules.h"
#include "core/StandardWindow.h"
#include "core/StandInWindows.h"
#include "platform/help/HelpViewer.h"
#include "platform/runtime/ProgramPrinter.h"
#include "platform/runtime/ProgramWindow.h"
#include "platform/runtime/ShellOpen.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"

#include "DataFolder.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;

namespace {

// Unique id of the test user; init also makes it CurrentUserUniqueID, so the user added to the
// table is the one signed in.
constexpr qint32 Me = 7;

WindowController* Frame()
{
    // Finds the frame by its procedure name; gives whatever FindWindow returns, so callers check
    // it before use.
    return FindWindow(QStringLiteral("Main"));
}

// Stands in for the side menu bar: a window of its own thread that notes what the frame posts it.
void RecordingMenuBar(std::vector<FrameworkEvent>* posted)
{
    QWidget widget;
    ProgramWindow window(&widget);
    // Takes events one at a time on its own thread; the widget and ProgramWindow live on this
    // stack and go away when CloseWindow ends the loop.
    for (;;) {
        const FrameworkEvent event = window.WaitEvent();
        if (event.event == Event::CloseWindow)
            return;
        // OpenWindow is left out, so barPosts holds only what was posted to the bar after it
        // started.
        if (event.event != Event::OpenWindow)
            posted->push_back(event);
    }
}

// A list window of the Tasks kind that counts the refresh events it gets.
void CountingList(int* refreshes)
{
    // Taking the Tasks slot makes this thread the Tasks window as far as the registry is
    // concerned, so whatever goes to the registered windows reaches it.
    WindowThreadRegistry[WindowKind::Tasks] = CurrentThread();
    QWidget widget;
    ProgramWindow window(&widget);
    for (;;) {
        const FrameworkEvent event = window.WaitEvent();
        if (event.event == RefreshEvent)
            ++*refreshes;
        // The loop breaks instead of returning so that the slot is cleared below; cleanup fails if
        // any registry entry is left non-zero.
        if (event.event == Event::CloseWindow)
            break;
    }
    WindowThreadRegistry[WindowKind::Tasks] = 0;
}

// Date View as a later library gives it: a list window of its kind that registers itself under the stand-in's
// name.
class LaterDateView : public StandardWindow
{
public:
    LaterDateView()
        : StandardWindow(QStringLiteral("DateView"), QStringLiteral("Date View"), WindowType::Child)
    {
        window.Text(QStringLiteral("The days of the month.")).Name(QStringLiteral("Days"));
        RegisterKind(WindowThreadRegistry[WindowKind::DateView]);
        NoHelp();
    }
};

bool InsideFrame(WindowController& window)
{
    // Compares top-level widgets, so this holds for sub-windows and docked panes placed in the
    // frame and fails for separate top-level dialogs.
    return window.window.Root()->window() == Frame()->window.Root();
}

} // namespace

// The frame runs on a program thread of the test, over a program folder of its own, for the user "as"
// (Ann Smith), an administrator with full access to every area.
class MainTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataFolder> folder;
    // Records each message box by caption and answers it from answers, taken in order, so answers
    // must be set before the action that asks.
    std::unique_ptr<test::MessageRecorder> boxes;
    std::vector<HelpRequest> helpAsked;
    QStringList opened; // what the shell was asked to open
    // Thread of the last frame started; cleanup posts it CloseWindow and then checks that it has
    // ended.
    ThreadNumber frameThread = 0;
    // Filled on the recording bar's thread and read on the test thread through BarGot;
    // RecordMenuBar empties it.
    std::vector<FrameworkEvent> barPosts;

    WindowController* StartFrame(const QByteArray& settings = {})
    {
        // Settings are written only when some are given; a failed write gives nullptr, so the
        // caller's QVERIFY fails before Main reads settings other than those meant.
        if (!settings.isEmpty() && !folder->WriteSettings(settings))
            return nullptr;
        frameThread = Start([] { Main(); });
        return Frame();
    }

    // Puts the recording bar in the place of the side menu bar the frame started, which closes.
    void RecordMenuBar()
    {
        // The old bar is closed, and the test waits for it to go idle, only when the post reaches
        // a thread; the recorder then takes MenuBarThread, so posts sent there land in barPosts.
        if (PostEvent(Event::CloseWindow, 0, MenuBarThread))
            QVERIFY(WaitIdle());
        barPosts.clear();
        MenuBarThread = Start([this] { RecordingMenuBar(&barPosts); });
    }

    bool BarGot(int event, int control = 0) const
    {
        // A post matches only when both the event and the control agree; control defaults to 0, so
        // BarGot(Event::Size) looks for a Size posted with control 0.
        return std::any_of(barPosts.begin(), barPosts.end(), [&](const FrameworkEvent& posted) {
            return posted.event == event && posted.control == control;
        });
    }

    static QString ZoneText(const QString& zone)
    {
        auto* label = Frame()->window.Root()->findChild<QLabel*>(zone);
        // A missing label yields a text no zone has, so the comparison fails with readable output
        // instead of dereferencing null.
        return label ? label->text() : QStringLiteral("<no zone>");
    }

    QString Settings() const { return folder->Settings(); }

    // Opens the list of the users and changes the signed-in user's name in its form, without saving; with
    // passwords that differ, the form refuses to save.
    WindowController* ChangeMyNameInTheForm(bool passwordsDiffer)
    {
        // -34 is Manage Users in the menu table; row 0 of its list is the only user init added,
        // the one signed in.
        Press(*Frame(), -34);
        WindowController* list = FindWindow(QStringLiteral("ManageUsers"));
        if (!list)
            return nullptr;
        PickRow(*list, list->window.ControlNumber(QStringLiteral("List")), 0);
        Press(*list, QStringLiteral("Change"));
        WindowController* form = FindWindow(QStringLiteral("UpdateUser"));
        if (!form)
            return nullptr;
        Type(*form, QStringLiteral("Name"), QStringLiteral("Ann Jones"));
        // Different entries in the two password fields make the form refuse to save; the exit test
        // then expects a "Password Problem" box after "Save Record".
        if (passwordsDiffer) {
            Type(*form, QStringLiteral("PasswordEntry"), QStringLiteral("one"));
            Type(*form, QStringLiteral("ConfirmEntry"), QStringLiteral("two"));
        }
        return form;
    }

    static QString StoredName()
    {
        // Reads the name from the user table, not from the form, so it shows only what was
        // actually saved; a failed fetch gives a text that matches no expected name.
        return FetchUser(QStringLiteral("as")) ? AccessUSR->Buffer().Value("USR:Name").toString()
                                               : QStringLiteral("<none>");
    }

private slots:
    void initTestCase()
    {
        UseMinimumPasswordLimits(true);
        WindowDescription::SetImageFolder(QStringLiteral(":/icons")); // as the program start does
        RegisterStandInWindows();
        RegisterCoreProcedures(); // as main does
    }

    void init()
    {
        // A fresh folder per test, so settings and users written by one test never reach the next.
        folder = std::make_unique<test::DataFolder>();
        QCOMPARE(RelationsUSR->Open(), 0);
        QVERIFY(test::AddUser(QStringLiteral("as"), QStringLiteral("Ann Smith"), Me));

        // Login and name are padded with trailing spaces; the status bar test still expects "name
        // (login)" with no padding.
        UsrAccess::LoginID = QStringLiteral("as   ");
        UsrAccess::Name = QStringLiteral("Ann Smith   ");
        CurrentUserUniqueID = Me;
        CurrentUserIsAdmin = 1;
        // Each access area is set to 2; one test lowers Reminders to 0 to see the overdue pane
        // dropped.
        CurrentUserAccess.fill(2);
        GLO.ShowOverdueReminders = 0; // the panes that open at start are tested on their own
        // A default record, so FirstPressDone or bar widths set by one test do not carry into the
        // next.
        MenuBarState = MenuBarStateRecord();
        CurrentReportArea = 0;

        boxes = std::make_unique<test::MessageRecorder>();
        helpAsked.clear();
        // Each help request is recorded instead of shown, and no widget is returned.
        SetHelpSink([this](const HelpRequest& request) -> QWidget* {
            helpAsked.push_back(request);
            return nullptr;
        });
        opened.clear();
        // Each shell request is recorded, and 0 is returned, so nothing is launched.
        SetShellOpenRunner([this](const QString& argument) {
            opened << argument;
            return 0;
        });
    }

    void cleanup()
    {
        if (ThreadIsActive(frameThread)) {
            // Two No answers are queued for any save questions the close raises. Migration runs
            // modally on the frame's thread, so it is closed by its own button before the frame is
            // posted CloseWindow.
            boxes->answers = {MessageButton::No, MessageButton::No};
            if (WindowController* migration = FindWindow(QStringLiteral("MigrateData")))
                Press(*migration, QStringLiteral("Close"));
            PostEvent(Event::CloseWindow, 0, frameThread);
            QVERIFY(WaitIdle(10000));
        }
        QVERIFY(!ThreadIsActive(frameThread));
        // Every window must be gone and every registry slot zero, or the next test's frame would
        // start alongside leftover threads.
        QVERIFY(WindowController::OpenWindows().empty());
        for (const ThreadNumber entry : WindowThreadRegistry)
            QCOMPARE(entry, 0);
        MenuBarThread = 0;
        // Puts the timer tick back to 10 after the refresh test set it to 1.
        SetTimerTick(10);
        SetShellOpenRunner({});
        SetHelpSink({});
        boxes.reset();
        RelationsUSR->Close();
        folder.reset();
        // Registered again because one test swaps in LaterDateView for "DateView".
        RegisterStandInWindows();
        RegisterCoreProcedures(); // back to the stand-ins
    }

    void cleanupTestCase() { EndProgramThreads(); }

    void theFrameShowsItsCaptionAndTheUserAndVersionInTheStatusBar()
    {
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        QCOMPARE(frame->window.Root()->windowTitle(), QStringLiteral("Jornix"));
        QVERIFY(frame->window.Root()->isVisible());
        QCOMPARE(ZoneText(QStringLiteral("UserZone")), QStringLiteral("Ann Smith (as)"));
        QCOMPARE(ZoneText(QStringLiteral("VersionZone")), QStringLiteral("Jornix 2.0"));
    }

    void theFrameAndItsToolbarButtonsShowTheirIcons()
    {
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        QVERIFY(!frame->window.Root()->windowIcon().isNull());
        // Controls -42 down to -55 are checked only where their kind is Tool, so other kinds in
        // that range are skipped; the tooltip names a failing button.
        for (int tool = -42; tool >= -55; --tool) {
            if (frame->window.KindOf(tool) == ControlKind::Tool)
                QVERIFY2(!frame->window.Action(tool)->icon().isNull(),
                         qPrintable(frame->window.Action(tool)->toolTip()));
        }
    }

    void showHideToolBarTurnsTheToolbarOverFromTheSetting_data()
    {
        QTest::addColumn<int>("setting");
        QTest::newRow("GLO:ShowJornixToolBar=0: no toolbar until it is shown") << 0;
        QTest::newRow("GLO:ShowJornixToolBar=1: a toolbar until it is hidden") << 1;
    }
    void showHideToolBarTurnsTheToolbarOverFromTheSetting()
    {
        QFETCH(int, setting);
        GLO.ShowJornixToolBar = quint8(setting);
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        // With the setting at 0, the toolbar (-41) starts hidden and -6 shows it; with 1, it
        // starts shown and -6 hides it.
        QCOMPARE(frame->window.IsHidden(-41), setting == 0);
        Press(*frame, -6);
        QCOMPARE(frame->window.IsHidden(-41), setting != 0);
    }

    void theFrameOpensWhereItWasKept_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRect>("placement"); // when not maximized
        // A Maximize value of lower-case "yes" still maximizes, and the kept position and size are
        // then blanked in the settings.
        QTest::newRow("Maximize=yes: maximized, the kept position and size blanked")
            << QByteArray("[Main]\nMaximize=yes\nXPos=10\nYPos=20\nWidth=500\nHeight=400\n") << true
            << QRect();
        QTest::newRow("a kept placement")
            << QByteArray("[Main]\nMaximize=0\nXPos=10\nYPos=20\nWidth=500\nHeight=400\n") << false
            << QRect(10, 20, 500, 400);
    }
    void theFrameOpensWhereItWasKept()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, maximized);
        QFETCH(QRect, placement);
        WindowController* frame = StartFrame(settings);
        QVERIFY(frame);
        QCOMPARE(frame->window.Root()->isMaximized(), maximized);
        if (maximized) {
            // Each kept entry must read back as an empty string once the frame opens maximized.
            for (const char* entry : {"XPos", "YPos", "Width", "Height"})
                QCOMPARE(INIMgr.ReadValue(QStringLiteral("Main"), QString::fromLatin1(entry)), QString());
        } else {
            QCOMPARE(frame->window.Root()->geometry(), placement);
        }
    }

    void theMenusAndTheToolbarStartOneWindowEach_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("procedure");
        // header is the menu bar control expected to be posted Accepted, 0 meaning none;
        // reportArea is the expected CurrentReportArea, e.g. -21 opens PrintOptions with header 22
        // and area 2, while -20 leaves the area at 0.
        QTest::addColumn<int>("kind"); // -1: called modally on the frame's thread
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("reportArea");
        const struct
        {
            const char* name;
            int control;
            const char* procedure;
            int kind;
            int header;
            int reportArea;
        } rows[] = {
            {"&Migrate from Jornix 1.0", -2, "MigrateData", -1, 0, 0},
            {"O&verdue Reminders", -8, "OverdueReminders", WindowKind::OverdueReminders, 0, 0},
            {"Mini-Stic&ky Notes", -9, "MiniStickyNotes", WindowKind::MiniStickyNotes, 0, 0},
            {"Mini-Scra&p Book", -10, "MiniSrap", WindowKind::MiniSrap, 0, 0},
            {"&Date View", -12, "DateView", WindowKind::DateView, 6, 0},
            {"&All Events View", -13, "AllView", WindowKind::AllView, 6, 0},
            {"log events' &Print Options", -14, "PrintOptions", WindowKind::PrintOptions, 6, 1},
            {"&Search Log Events", -15, "Search", WindowKind::Search, 6, 0},
            {"&Reminders", -17, "Reminder", WindowKind::Reminder, 16, 0},
            {"reminders' &Print Options", -18, "PrintOptions", WindowKind::PrintOptions, 16, 4},
            {"&Tasks", -20, "Tasks", WindowKind::Tasks, 22, 0},
            {"tasks' &Print Options", -21, "PrintOptions", WindowKind::PrintOptions, 22, 2},
            {"&Sticky Notes", -23, "StickyNotes", WindowKind::StickyNotes, 28, 0},
            {"sticky notes' &Print Options", -24, "PrintOptions", WindowKind::PrintOptions, 28, 5},
            {"&Contacts", -26, "Contacts", WindowKind::Contacts, 34, 0},
            {"contacts' &Print Options", -27, "PrintOptions", WindowKind::PrintOptions, 34, 3},
            {"&Scrap", -29, "Scrap", WindowKind::Scrap, 40, 0},
            {"scraps' &Print Options", -30, "PrintOptions", WindowKind::PrintOptions, 40, 6},
            {"Report &Designer", -31, "ReportDesigner", WindowKind::ReportDesigner, 46, 0},
            {"Program &Setup", -33, "SetupProgram", WindowKind::SetupProgram, 50, 0},
            {"Manage &Users", -34, "ManageUsers", WindowKind::ManageUsers, 50, 0},
            {"&Migrate From Jornix 1.0", -35, "MigrateData", -1, 0, 0},
            {"toolbar Date View", -42, "DateView", WindowKind::DateView, 6, 0},
            {"toolbar All Events View", -43, "AllView", WindowKind::AllView, 6, 0},
            {"toolbar Reminders", -44, "Reminder", WindowKind::Reminder, 16, 0},
            {"toolbar Search Log Events", -45, "Search", WindowKind::Search, 6, 0},
            {"toolbar Tasks", -47, "Tasks", WindowKind::Tasks, 22, 0},
            {"toolbar Contacts", -48, "Contacts", WindowKind::Contacts, 34, 0},
            {"toolbar Sticky Notes", -49, "StickyNotes", WindowKind::StickyNotes, 28, 0},
            {"toolbar Report Designer", -51, "ReportDesigner", WindowKind::ReportDesigner, 46, 0},
            {"toolbar Setup Program", -53, "SetupProgram", WindowKind::SetupProgram, 50, 0},
            {"toolbar Migrate from Jornix 1.0", -54, "MigrateData", -1, 0, 0},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.control << row.procedure << row.kind << row.header
                                    << row.reportArea;
    }
    void theMenusAndTheToolbarStartOneWindowEach()
    {
        QFETCH(int, control);
        QFETCH(QString, procedure);
        QFETCH(int, kind);
        QFETCH(int, header);
        QFETCH(int, reportArea);
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        RecordMenuBar();
        // Set to 1 beforehand, so each row shows whether the press cleared it: rows with a header
        // must drop it to 0, and rows with header 0 leave it at 1.
        MenuBarState.FirstPressDone = 1;

        Press(*frame, control);
        WindowController* window = FindWindow(procedure);
        QVERIFY(window);
        // A modal window runs on the frame's own thread as a top-level window; every other window
        // gets its own thread, registered under its kind and placed inside the frame.
        if (kind < 0) {
            QCOMPARE(window->Thread(), frameThread);
            QVERIFY(window->window.Root()->isWindow());
        } else {
            QCOMPARE(WindowThreadRegistry[std::size_t(kind)], window->Thread());
            QVERIFY(window->Thread() != frameThread);
            QVERIFY(InsideFrame(*window));
        }
        QCOMPARE(CurrentReportArea, reportArea);
        QCOMPARE(BarGot(Event::Accepted, header), header != 0);
        QCOMPARE(MenuBarState.FirstPressDone, header != 0 ? 0 : 1);

        // A modal window is closed by its Close button; the others are posted CloseWindow on their
        // own threads, and after idle none may remain.
        if (kind < 0)
            Press(*window, QStringLiteral("Close"));
        else
            PostEvent(Event::CloseWindow, 0, window->Thread());
        QVERIFY(WaitIdle());
        QVERIFY(!FindWindow(procedure));
    }

    void aLaterLibrarysWindowStartsFromTheFrameThroughTheTable_data()
    {
        QTest::addColumn<int>("control");
        QTest::newRow("View menu") << -12;
        QTest::newRow("toolbar") << -42;
    }
    void aLaterLibrarysWindowStartsFromTheFrameThroughTheTable()
    {
        QFETCH(int, control);
        RegisterProcedure(QStringLiteral("DateView"), RunProcedure<LaterDateView>);
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        RecordMenuBar();

        Press(*frame, control);
        WindowController* window = FindWindow(QStringLiteral("DateView"));
        QVERIFY(window);
        QVERIFY(dynamic_cast<LaterDateView*>(window));
        QVERIFY(window->Thread() != frameThread);
        QCOMPARE(WindowThreadRegistry[WindowKind::DateView], window->Thread());
        QVERIFY(InsideFrame(*window));
        QVERIFY(BarGot(Event::Accepted, MenuBarHeader::LogEvents));

        PostEvent(Event::CloseWindow, 0, window->Thread());
        QVERIFY(WaitIdle());
        QVERIFY(!FindWindow(QStringLiteral("DateView")));
    }

    void aSecondStartBringsTheMinimizedWindowBackRestored()
    {
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        // Tasks is opened and Contacts put in front; Tasks is then minimized, and after idle it
        // must report being minimized.
        Press(*frame, -20);
        WindowController* tasks = FindWindow(QStringLiteral("Tasks"));
        QVERIFY(tasks);
        Press(*frame, -26); // Contacts comes in front of it
        tasks->window.Root()->showMinimized();
        QVERIFY(WaitIdle());
        QVERIFY(tasks->IsMinimized());

        // The toolbar Tasks button (-47) must restore and activate the Tasks window already open,
        // not start a second; the count checks for exactly one.
        Press(*frame, -47);
        QVERIFY(!tasks->IsMinimized());
        QVERIFY(tasks->IsActive());
        QCOMPARE(WindowThreadRegistry[WindowKind::Tasks], tasks->Thread());
        const auto open = WindowController::OpenWindows();
        QCOMPARE(std::count_if(open.begin(), open.end(),
                               [](WindowController* w) { return w->ProcedureName() == "Tasks"; }),
                 1);
    }

    void comingBackToTheFrameLeavesItsWindowsAsTheyWere()
    {
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        Press(*frame, -20);
        WindowController* tasks = FindWindow(QStringLiteral("Tasks"));
        QVERIFY(tasks);
        Press(*frame, -26);
        WindowController* contacts = FindWindow(QStringLiteral("Contacts"));
        QVERIFY(contacts);
        tasks->window.Root()->showMinimized();
        QVERIFY(WaitIdle());
        // The user works in Contacts, with Tasks minimized.
        frame->window.ChildArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(contacts->window.Root()));
        QVERIFY(QTest::qWaitForWindowActive(frame->window.Root()));
        QVERIFY(WaitIdle());
        QVERIFY(tasks->IsMinimized());
        QVERIFY(contacts->IsActive());

        // Another application's window takes the focus, and the user comes back to the frame.
        QWidget other;
        // Another top-level window takes the focus; going back to the frame must not restore Tasks
        // or change which child is active.
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(WaitIdle());
        frame->window.Root()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame->window.Root()));
        QVERIFY(WaitIdle());
        QVERIFY(tasks->IsMinimized());
        QVERIFY(contacts->IsActive());
    }

    void thePanesOpenAtStartByTheirSettingsAndAccess_data()
    {
        QTest::addColumn<bool>("panesOn");
        QTest::addColumn<int>("reminderAccess");
        QTest::addColumn<QStringList>("panes"); // in the order they start
        QTest::newRow("all three set")
            << true << 2 << QStringList{"OverdueReminders", "MiniStickyNotes", "MiniSrap"};
        // With Reminders access 0, the overdue pane is dropped without any message box, which the
        // empty boxes list confirms.
        QTest::newRow("no reminder access: no overdue reminders, no message")
            << true << 0 << QStringList{"MiniStickyNotes", "MiniSrap"};
        QTest::newRow("none set") << false << 2 << QStringList{};
    }
    void thePanesOpenAtStartByTheirSettingsAndAccess()
    {
        QFETCH(bool, panesOn);
        QFETCH(int, reminderAccess);
        QFETCH(QStringList, panes);
        GLO.ShowOverdueReminders = GLO.ShowMiniStickyNotes = GLO.ShowScrapBook = panesOn ? 1 : 0;
        CurrentUserAccess[AccessArea::Reminders] = quint8(reminderAccess);
        QVERIFY(StartFrame());

        std::vector<std::pair<ThreadNumber, QString>> started;
        for (const char* pane : {"OverdueReminders", "MiniStickyNotes", "MiniSrap"}) {
            if (WindowController* window = FindWindow(pane)) {
                QVERIFY(qobject_cast<QDockWidget*>(window->window.Root()));
                QVERIFY(InsideFrame(*window));
                started.emplace_back(window->Thread(), pane);
            }
        }
        // Panes are sorted by thread number, which the test takes as the order they started in.
        std::sort(started.begin(), started.end());
        QStringList inOrder;
        for (const auto& [thread, pane] : started)
            inOrder << pane;
        QCOMPARE(inOrder, panes);
        QVERIFY(boxes->boxes.isEmpty());
    }

    void theRefreshTimerBroadcastsByGlobalRefreshTime_data()
    {
        QTest::addColumn<int>("refreshTime");
        QTest::newRow("300: every 3 seconds") << 300;
        QTest::newRow("0: never") << 0;
    }
    void theRefreshTimerBroadcastsByGlobalRefreshTime()
    {
        QFETCH(int, refreshTime);
        GLO.GlobalRefreshTime = refreshTime;
        // With a tick of 1, a GlobalRefreshTime of 300 fires after 0.3 seconds instead of 3.
        SetTimerTick(1); // ten times fast: 3 seconds pass in 0.3
        QElapsedTimer started;
        started.start();
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        // The frame's timer interval equals GlobalRefreshTime; 0 stands for no timer.
        QCOMPARE(frame->TimerInterval(), refreshTime);
        int counted = 0;
        // Counting starts on a thread registered as Tasks, so refreshes sent to registered windows
        // reach it.
        Start([&counted] { CountingList(&counted); });
        if (refreshTime > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(counted > 0, 5000);
            // 285 ms is 95 % of the 300 ms interval, the earliest a timer may fire.
            QVERIFY(started.elapsed() >= 285); // not before its time; a timer may fire up to 5 % early
        } else {
            QTest::qWait(350);
            QCOMPARE(counted, 0);
        }
    }

    void showHideJornixMenuBarHidesAndShowsTheBar_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("savedWidth");
        QTest::addColumn<int>("newWidth");
        QTest::addColumn<int>("newSavedWidth");
        // Rows: a shown bar 150 wide hides to width -6 and saves 150; a hidden bar comes back at
        // its saved width, 180; a saved 40 comes back as 100 and stays saved as 40.
        QTest::newRow("a shown bar is hidden") << 150 << 0 << -6 << 150;
        QTest::newRow("a hidden bar comes back as wide as it was") << -6 << 180 << 180 << 180;
        QTest::newRow("a hidden bar comes back at least 100 wide") << -6 << 40 << 100 << 40;
    }
    void showHideJornixMenuBarHidesAndShowsTheBar()
    {
        QFETCH(int, width);
        QFETCH(int, savedWidth);
        QFETCH(int, newWidth);
        QFETCH(int, newSavedWidth);
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        RecordMenuBar();
        MenuBarState.BarWidth = width;
        MenuBarState.SavedWidth = savedWidth;
        // Cleared first, so the test sees the press set both back to 1 and post Size to the bar.
        MenuBarState.DragAllowed = 0;
        MenuBarState.ForceLayout = 0;
        Press(*frame, -7);
        QCOMPARE(MenuBarState.BarWidth, newWidth);
        QCOMPARE(MenuBarState.SavedWidth, newSavedWidth);
        QCOMPARE(MenuBarState.DragAllowed, quint8(1));
        QCOMPARE(MenuBarState.ForceLayout, quint8(1));
        QVERIFY(BarGot(Event::Size));
    }

    void resizingTheFrameResizesTheMenuBar()
    {
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        RecordMenuBar();
        // Resizing the frame must post Size to the bar.
        frame->window.Root()->resize(800, 500);
        QVERIFY(WaitIdle());
        QVERIFY(BarGot(Event::Size));
    }

    void theHelpMenuShowsTheHelp_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("keyword");
        // -37 and -55 ask for the contents with no keyword, and -39 for the index at "How do I";
        // each names Jornix.chm.
        QTest::newRow("Jornix &Help: the contents") << -37 << int(HelpCommand::DisplayTopic) << "";
        QTest::newRow("the toolbar's Help: the contents") << -55 << int(HelpCommand::DisplayTopic) << "";
        QTest::newRow("How do I...: the index") << -39 << int(HelpCommand::DisplayIndex) << "How do I";
    }
    void theHelpMenuShowsTheHelp()
    {
        QFETCH(int, control);
        QFETCH(int, command);
        QFETCH(QString, keyword);
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        Press(*frame, control);
        QCOMPARE(helpAsked.size(), std::size_t(1));
        QCOMPARE(int(helpAsked[0].command), command);
        QCOMPARE(helpAsked[0].path, QStringLiteral("Jornix.chm"));
        QCOMPARE(helpAsked[0].keyword, keyword);
    }

    void jornixOnTheWebAndPrinterSetup()
    {
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        // -38 goes through the shell opener, which records the web address; -3 asks for the
        // printer dialog, and DialogScript records it.
        Press(*frame, -38);
        QCOMPARE(opened, QStringList{"https://www.jornix.example/"});
        DialogScript dialogs;
        Press(*frame, -3);
        QCOMPARE(dialogs.asked.size(), std::size_t(1));
        QCOMPARE(dialogs.asked[0].kind, CommonDialogRequest::Kind::Printer);
        // Compared by address, so the dialog must set up the very printer ProgramPrinter returns.
        QCOMPARE(dialogs.asked[0].printer, &ProgramPrinter()); // the one every document prints on
    }

    void f1ShowsTheHelpOfTheWindowThatHasTheFocus_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("path");
        QTest::newRow("in a child window of the frame")
            << "child" << int(HelpCommand::DisplayTopic) << "Jornix.chm::/manageuser.htm";
        QTest::newRow("in the frame: the frame's page, not the first page of the contents")
            << "frame" << int(HelpCommand::DisplayTopic) << "Jornix.chm::/mainframe.htm";
        QTest::newRow("on the highlighted E&xit item")
            << "exit" << int(HelpCommand::DisplayTopic) << "Jornix.chm::/Exit Program";
    }
    void f1ShowsTheHelpOfTheWindowThatHasTheFocus()
    {
        QFETCH(QString, where);
        QFETCH(int, command);
        QFETCH(QString, path);
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame->window.Root()));
        // By default F1 goes to the frame's child area; the child row moves the focus to the
        // Manage Users list instead.
        QWidget* target = frame->window.ChildArea();
        if (where == "child") {
            Press(*frame, -34);
            WindowController* users = FindWindow(QStringLiteral("ManageUsers"));
            QVERIFY(users);
            target = users->window.Widget(users->window.ControlNumber(QStringLiteral("List")));
        }
        target->setFocus();
        // Waits until the focus has actually moved, since F1 is sent to the focused widget.
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QMenu* fileMenu = frame->window.Action(-1)->menu();
        if (where == "exit") {
            // For the Exit row, the File menu (-1) is popped up with Exit (-4) highlighted, and F1
            // goes to the menu, so the help names the Exit topic.
            fileMenu->popup(frame->window.Root()->mapToGlobal(QPoint(10, 10)));
            QTRY_COMPARE(QApplication::activePopupWidget(), fileMenu);
            fileMenu->setActiveAction(frame->window.Action(-4));
            target = fileMenu;
        }
        QTest::keyClick(target, Qt::Key_F1);
        QVERIFY(WaitIdle());
        // The menu is hidden, so the popup does not stay open into cleanup.
        fileMenu->hide();
        QCOMPARE(helpAsked.size(), std::size_t(1));
        QCOMPARE(int(helpAsked[0].command), command);
        QCOMPARE(helpAsked[0].path, path);
    }

    void exitClosesTheWindowsAndKeepsThePlacements()
    {
        QFile ini(IniFileName);
        // A Preserved data path is written before the start; it must still be in the settings
        // after exit.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Preserved]\nGLO:DataPath=" + ProgramFolder.toUtf8() + "\n");
        ini.close();
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        Press(*frame, -20); // Tasks keeps its placement
        Press(*frame, -12); // Date View keeps none
        QVERIFY(FindWindow(QStringLiteral("Tasks")) && FindWindow(QStringLiteral("DateView")));

        // -4 is Exit; the frame's thread must end, and no window may stay open.
        Press(*frame, -4);
        QVERIFY(WaitIdle());
        QVERIFY(!ThreadIsActive(frameThread));
        QVERIFY(WindowController::OpenWindows().empty());
        // The program's end, as the start procedure runs it once the frame has returned.
        INIMgr.Finalize();
        QVERIFY(INIMgr.Kill());
        const QString settings = Settings();
        for (const char* entry :
             {"[Main]", "XPos=", "[Tasks]", "[__Dont_Touch_Me__]\nSectors=0", "GLO:DataPath="})
            QVERIFY2(settings.contains(QString::fromLatin1(entry)), entry);
        QVERIFY(!settings.contains(QStringLiteral("[DateView]")));
        // Reopens the settings manager for the tests that follow.
        INIMgr.Init(IniFileName);
    }

    void aFrameClosedMaximizedOpensMaximizedAndRestoresToItsDescribedSize()
    {
        WindowController* frame =
            StartFrame("[Main]\nMaximize=No\nXPos=10\nYPos=20\nWidth=500\nHeight=400\n");
        QVERIFY(frame);
        // Closed maximized, the frame must keep Maximize=Yes, and the next start, given no
        // settings, reads what this exit wrote.
        frame->window.Root()->showMaximized();
        Press(*frame, -4);
        QVERIFY(WaitIdle());
        QVERIFY(!ThreadIsActive(frameThread));
        QCOMPARE(INIMgr.ReadValue(QStringLiteral("Main"), QStringLiteral("Maximize")), QStringLiteral("Yes"));

        frame = StartFrame();
        QVERIFY(frame);
        QVERIFY(frame->window.Root()->isMaximized());
        // The size it was described with, or as much of it as the screen holds beside the window's frame,
        // never less than its controls need.
        const QSize normal = frame->window.Root()->normalGeometry().size();
        const QSize screen = frame->window.Root()->screen()->availableGeometry().size();
        const QSize expected =
            QSize(1260, 900).boundedTo(screen).expandedTo(frame->window.Root()->minimumSizeHint());
        // The restored size may be up to 20 narrower and 40 shorter than expected, to allow for
        // the window's frame: on a 1920x1080 screen, a width between 1240 and 1260.
        QVERIFY2(normal.width() <= expected.width() && normal.width() >= expected.width() - 20 &&
                     normal.height() <= expected.height() && normal.height() >= expected.height() - 40,
                 qPrintable(QStringLiteral("%1x%2").arg(normal.width()).arg(normal.height())));
    }

    void exitWithAChangedFormOpenAsksSaveRecord_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("passwordsDiffer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("keepsRunning");
        QTest::addColumn<QString>("storedName");
        // Cancel, and Yes with a record the form refuses, keep the program running with the old
        // name; No closes unsaved, and Yes saves the new name and closes.
        QTest::newRow("Cancel: the program keeps running")
            << int(MessageButton::Cancel) << false << QStringList{"Save Record"} << true << "Ann Smith";
        QTest::newRow("No: closes without saving")
            << int(MessageButton::No) << false << QStringList{"Save Record"} << false << "Ann Smith";
        QTest::newRow("Yes: saves and closes")
            << int(MessageButton::Yes) << false << QStringList{"Save Record"} << false << "Ann Jones";
        QTest::newRow("Yes with a record that cannot be saved: the program keeps running")
            << int(MessageButton::Yes) << true << QStringList{"Save Record", "Password Problem"} << true
            << "Ann Smith";
    }
    void exitWithAChangedFormOpenAsksSaveRecord()
    {
        QFETCH(int, answer);
        QFETCH(bool, passwordsDiffer);
        QFETCH(QStringList, asked);
        QFETCH(bool, keepsRunning);
        QFETCH(QString, storedName);
        WindowController* frame = StartFrame();
        QVERIFY(frame);
        Press(*frame, -20); // a window before Manage Users in the order of the close
        QVERIFY(ChangeMyNameInTheForm(passwordsDiffer));
        // The one answer is for Save Record; the second row's Password Problem box takes no answer
        // from the list.
        boxes->answers = {answer};

        Press(*frame, -4);
        QVERIFY(WaitIdle());
        // Captions are compared in the order the boxes came up.
        QCOMPARE(boxes->Captions(), asked);
        QCOMPARE(ThreadIsActive(frameThread), keepsRunning);
        QCOMPARE(bool(FindWindow(QStringLiteral("UpdateUser"))), keepsRunning);
        QCOMPARE(bool(FindWindow(QStringLiteral("ManageUsers"))), keepsRunning);
        // A refused exit leaves the windows that cannot refuse open too.
        QCOMPARE(bool(FindWindow(QStringLiteral("Tasks"))), keepsRunning);
        QCOMPARE(StoredName(), storedName);
        // After a refused exit the frame still opens Date View; No to the save question then lets
        // exit end the frame's thread.
        if (keepsRunning) {
            // The frame still takes its commands, and closes once the form lets it.
            Press(*frame, -12);
            QVERIFY(FindWindow(QStringLiteral("DateView")));
            boxes->answers = {MessageButton::No};
            Press(*frame, -4);
            QVERIFY(WaitIdle());
            QVERIFY(!ThreadIsActive(frameThread));
        }
    }
};

QTEST_MAIN(MainTest)
#include "tst_Main.moc"
