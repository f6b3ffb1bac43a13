/*
 * Builds the program as at start-up: the libraries register their procedures, a message handler
 * collects warnings that no procedure has a given name, and an image listener collects images with
 * no path. Each case gets a fresh data folder, a signed-in administrator, reset menu bar state and
 * a frame running Main on its own thread. The cases press frame controls by negative number, click
 * side bar headers and items, restart the frame with a chosen start-up view, or cancel an exit at
 * a Save Record question. Each then checks the named window and that nothing was missing. cleanup
 * closes the windows from the top down, with MessageRecorder answering each box.
 */
#include "core/CoreProcedures.h"
#include "core/CreateJornixDatabase.h"
#include "core/Main.h"
#include "core/MenuBar.h"
#include "core/MenuBarState.h"
#include "core/PasswordHash.h"
#include "core/Procedures.h"
#include "core/SharedState.h"
#include "documents/SampleDocuments.h"
#include "journal/JournalProcedures.h"
#include "journal/LogDocumentText.h"
#include "organizer/OrganizerProcedures.h"
#include "platform/help/HelpViewer.h"
#include "reports/ReportsProcedures.h"

#include "core/DataFolder.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;

namespace {

// The user number signed in as administrator by init.
constexpr qint32 Me = 7;

// The warnings of a missing procedure, heard while a case runs; every other message goes on as before.
QStringList MissingProcedures;
// Null until initTestCase installs HearMissingProcedures. cleanupTestCase puts it back.
QtMessageHandler PreviousHandler = nullptr;

void HearMissingProcedures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only warnings starting with exactly this text are kept. Every message, kept or not, still
    // goes on to the previous handler, so output is unchanged.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("No window procedure is named")))
        MissingProcedures << message;
    if (PreviousHandler)
        PreviousHandler(type, context, message);
}

// Finds the frame by its procedure name, "Main". It is null once the frame has closed.
WindowController* Frame()
{
    return FindWindow(QStringLiteral("Main"));
}

} // namespace

// The program as main.cpp builds it: the four libraries register their windows, the frame starts for a
// signed-in administrator, and every menu item, toolbar button and side menu bar entry that starts a window
// reaches a window of the program, never the warning that no procedure has the name.
class ProgramWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataFolder> folder;
    // Records the message boxes shown. Its answers list supplies the replies.
    std::unique_ptr<test::MessageRecorder> boxes;
    // The thread running Main, started by init or theStartupViewEndsInFront. It must have ended
    // after CloseEverything.
    ThreadNumber frameThread = 0;
    // Images the listener reported with an empty path, each listed once.
    QStringList missingImages;

    // A user's click on a control of the side menu bar.
    static bool ClickBar(int control)
    {
        // Returns false without clicking when the control number has no widget or the widget is
        // not a button.
        auto* button = qobject_cast<QAbstractButton*>(MenuBarControlWidget(control));
        if (!button)
            return false;
        button->click();
        // Passes on WaitIdle's result, so callers can verify that the program settled.
        return WaitIdle();
    }

    // Closes the top window until none is open: a window of the frame's thread, the windows in the frame and
    // the frame itself, which closes the panes and the bar. "Cancel?" is answered Yes, every other question
    // No (nothing is saved).
    void CloseEverything()
    {
        // Clears answers queued by a case, then sets exactly one reply as each box appears, chosen
        // by its caption.
        boxes->answers.clear();
        boxes->onShow = [this](const MessageBoxRequest& box) {
            boxes->answers = {box.caption == QLatin1String("Cancel?") ? MessageButton::Yes
                                                                      : MessageButton::No};
        };
        // At most 20 rounds. Each round posts CloseWindow to the thread of the last open window
        // and waits for idle with a long limit. A window that refuses to close stays last and uses
        // up the remaining rounds.
        for (int round = 0; round < 20 && !WindowController::OpenWindows().empty(); ++round) {
            WindowController* top = WindowController::OpenWindows().back();
            PostEvent(Event::CloseWindow, 0, top->Thread());
            WaitIdle(10000);
        }
    }

private slots:
    void initTestCase()
    {
        UseMinimumPasswordLimits(true);
        WindowDescription::SetImageFolder(QStringLiteral(":/icons")); // as the program start does
        // Called with each image name and the path it resolved to. An empty path counts as
        // missing.
        WindowDescription::SetImageListener([this](const QString& image, const QString& path) {
            if (path.isEmpty() && !missingImages.contains(image))
                missingImages << image;
        });
        // The handler it replaces is kept, both so messages are passed on and so cleanupTestCase
        // can restore it.
        PreviousHandler = qInstallMessageHandler(HearMissingProcedures);
        // As main does.
        RegisterLogDocumentText();
        SetSampleDocumentReader(LoadSampleDocument);
        RegisterCoreProcedures();
        RegisterJournalProcedures();
        RegisterOrganizerProcedures();
        RegisterReportsProcedures();
    }

    void init()
    {
        folder = std::make_unique<test::DataFolder>();
        QVERIFY(test::SignInAdministrator(Me));
        GLO.ShowOverdueReminders = 0; // the panes open only when a case asks for them
        // Menu bar state, the thread registry and the report area start empty, so each case's
        // frame opens as at a first start.
        MenuBarState = MenuBarStateRecord();
        WindowThreadRegistry.fill(0);
        CurrentReportArea = 0;
        boxes = std::make_unique<test::MessageRecorder>();
        // Help requests return no widget, so no help window opens during a case.
        SetHelpSink([](const HelpRequest&) -> QWidget* { return nullptr; });
        MissingProcedures.clear();
        missingImages.clear();
        // The check right after this relies on the frame's window being registered by the time
        // Start returns. The bar may appear later, so it is awaited.
        frameThread = Start([] { Main(); });
        QVERIFY(Frame());
        QTRY_VERIFY(MenuBarControlWidget(MenuBarControl::Window) && MenuBarState.BarOpened);
    }

    void cleanup()
    {
        // Windows are closed before the frame thread is checked. RelationsUSR is closed before the
        // data folder is dropped.
        CloseEverything();
        QVERIFY(!ThreadIsActive(frameThread));
        QVERIFY(WindowController::OpenWindows().empty());
        MenuBarThread = 0;
        SetHelpSink({});
        boxes.reset();
        RelationsUSR->Close();
        folder.reset();
    }

    void cleanupTestCase()
    {
        EndProgramThreads();
        // Runs after the program threads have ended, so no thread logs through a handler that is
        // being swapped.
        qInstallMessageHandler(PreviousHandler);
        WindowDescription::SetImageListener({});
    }

    void everyMenuItemAndToolbarButtonOpensAWindowOfTheProgram_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("procedure");
        // Control numbers are the frame's negative control numbers. Several rows share a
        // procedure: PrintOptions six times, MigrateData three times. The row names keep their &
        // marks, and the two "&Migrate" menu rows differ only in letter case.
        const struct
        {
            const char* name;
            int control;
            const char* procedure;
        } rows[] = {
            {"&Migrate from Jornix 1.0", -2, "MigrateData"},
            {"O&verdue Reminders", -8, "OverdueReminders"},
            {"Mini-Stic&ky Notes", -9, "MiniStickyNotes"},
            {"Mini-Scra&p Book", -10, "MiniSrap"},
            {"&Date View", -12, "DateView"},
            {"&All Events View", -13, "AllView"},
            {"log events' &Print Options", -14, "PrintOptions"},
            {"&Search Log Events", -15, "Search"},
            {"&Reminders", -17, "Reminder"},
            {"reminders' &Print Options", -18, "PrintOptions"},
            {"&Tasks", -20, "Tasks"},
            {"tasks' &Print Options", -21, "PrintOptions"},
            {"&Sticky Notes", -23, "StickyNotes"},
            {"sticky notes' &Print Options", -24, "PrintOptions"},
            {"&Contacts", -26, "Contacts"},
            {"contacts' &Print Options", -27, "PrintOptions"},
            {"&Scrap", -29, "Scrap"},
            {"scraps' &Print Options", -30, "PrintOptions"},
            {"Report &Designer", -31, "ReportDesigner"},
            {"Program &Setup", -33, "SetupProgram"},
            {"Manage &Users", -34, "ManageUsers"},
            {"&Migrate From Jornix 1.0", -35, "MigrateData"},
            {"toolbar Date View", -42, "DateView"},
            {"toolbar All Events View", -43, "AllView"},
            {"toolbar Reminders", -44, "Reminder"},
            {"toolbar Search Log Events", -45, "Search"},
            {"toolbar Tasks", -47, "Tasks"},
            {"toolbar Contacts", -48, "Contacts"},
            {"toolbar Sticky Notes", -49, "StickyNotes"},
            {"toolbar Report Designer", -51, "ReportDesigner"},
            {"toolbar Setup Program", -53, "SetupProgram"},
            {"toolbar Migrate from Jornix 1.0", -54, "MigrateData"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.control << QString::fromLatin1(row.procedure);
    }
    void everyMenuItemAndToolbarButtonOpensAWindowOfTheProgram()
    {
        QFETCH(int, control);
        QFETCH(QString, procedure);
        Press(*Frame(), control);
        QVERIFY(WaitIdle());
        // Any press that reached the "no procedure" warning fails here, with the warning text as
        // the message.
        QVERIFY2(MissingProcedures.isEmpty(), qPrintable(MissingProcedures.join(QStringLiteral("; "))));
        QVERIFY(FindWindow(procedure));
        // The window asked for ends in front of the windows its group opened with it.
        if (auto* child = qobject_cast<QMdiSubWindow*>(FindWindow(procedure)->window.Root()))
            QCOMPARE(child->mdiArea()->subWindowList(QMdiArea::StackingOrder).last()->windowTitle(),
                     child->windowTitle());
        // Every icon the started windows asked for must have resolved to a file.
        QVERIFY2(missingImages.isEmpty(),
                 qPrintable(QStringLiteral("no picture for ") + missingImages.join(QStringLiteral(", "))));
    }

    // Each group's header opens the group's pane and its first window; each item then reaches its window.
    void everyEntryOfTheSideMenuBarOpensAWindowOfTheProgram_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("procedure");
        const struct
        {
            const char* name;
            int group;
            int item;
            const char* procedure;
        } rows[] = {
            {"Log Events, Date View", 1, 1, "DateView"},
            {"Log Events, All Events", 1, 2, "AllView"},
            {"Log Events, Print", 1, 3, "PrintOptions"},
            {"Log Events, Search", 1, 4, "Search"},
            {"Reminder, Reminders", 2, 1, "Reminder"},
            {"Reminder, Print", 2, 2, "PrintOptions"},
            {"Tasks, Tasks", 3, 1, "Tasks"},
            {"Tasks, Print", 3, 2, "PrintOptions"},
            {"Sticky Notes, Sticky Notes", 4, 1, "StickyNotes"},
            {"Sticky Notes, Print", 4, 2, "PrintOptions"},
            {"Contacts, Contacts", 5, 1, "Contacts"},
            {"Contacts, Print", 5, 2, "PrintOptions"},
            {"Scrap Book, Scrap Book", 6, 1, "Scrap"},
            {"Scrap Book, Print", 6, 2, "PrintOptions"},
            {"Design Reports, Designer", 7, 1, "ReportDesigner"},
            {"Setup, Setup", 8, 1, "SetupProgram"},
            {"Setup, Users", 8, 2, "ManageUsers"},
            {"Setup, Migrate from 1.0", 8, 3, "MigrateData"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.group << row.item << QString::fromLatin1(row.procedure);
    }
    void everyEntryOfTheSideMenuBarOpensAWindowOfTheProgram()
    {
        QFETCH(int, group);
        QFETCH(int, item);
        QFETCH(QString, procedure);
        using namespace MenuBarControl;
        // The header click starts the group's pane. Its item button may appear only after the
        // pane's thread exists, so the case waits for the button to be visible and enabled before
        // clicking it.
        QVERIFY(ClickBar(Header(group)));
        QTRY_VERIFY(MenuBarState.PaneThread[std::size_t(group)] != 0);
        const auto itemButton = MenuBarControlWidget(ItemButton(group, item));
        QTRY_VERIFY(itemButton && itemButton->isVisible() && itemButton->isEnabled());
        QVERIFY(ClickBar(ItemButton(group, item)));
        QVERIFY2(MissingProcedures.isEmpty(), qPrintable(MissingProcedures.join(QStringLiteral("; "))));
        // Waited for, since the window may open after the click has returned.
        QTRY_VERIFY(FindWindow(procedure));
        QVERIFY2(missingImages.isEmpty(),
                 qPrintable(QStringLiteral("no picture for ") + missingImages.join(QStringLiteral(", "))));
    }

    // The start-up view chosen in Program Setup ends in front of the group's first window that opens with it.
    void theStartupViewEndsInFront_data()
    {
        QTest::addColumn<int>("startupView");
        QTest::addColumn<QString>("procedure");
        QTest::newRow("Date View") << 1 << "DateView";
        QTest::newRow("All Events View") << 2 << "AllView";
        QTest::newRow("Tasks") << 4 << "Tasks";
    }
    void theStartupViewEndsInFront()
    {
        QFETCH(int, startupView);
        QFETCH(QString, procedure);
        // The running frame is closed first, so the new Main starts with the changed StartupView.
        CloseEverything();
        QVERIFY(!ThreadIsActive(frameThread));
        const quint8 kept = GLO.StartupView;
        GLO.StartupView = quint8(startupView);
        MenuBarState = MenuBarStateRecord();
        WindowThreadRegistry.fill(0);
        MenuBarThread = 0;
        frameThread = Start([] { Main(); });
        // The old value is restored right after Start. The case therefore relies on the start-up
        // view being read before Start returns, and later cases see the saved setting.
        GLO.StartupView = kept;
        QTRY_VERIFY(FindWindow(procedure));
        QVERIFY(WaitIdle());
        // Here the window must be an MDI sub-window, whereas the menu test skips the stacking
        // check for other windows.
        auto* child = qobject_cast<QMdiSubWindow*>(FindWindow(procedure)->window.Root());
        QVERIFY(child);
        QCOMPARE(child->mdiArea()->subWindowList(QMdiArea::StackingOrder).last()->windowTitle(),
                 child->windowTitle());
    }

    // Exit, then Cancel at the "Save Record" question of a form with changes: the exit is refused and every
    // window that was open still is, the list windows and panes that cannot refuse included.
    void exitCancelledAtSaveRecordLeavesEveryWindowOpen_data()
    {
        QTest::addColumn<int>("item");       // the frame's menu item that opens the window
        QTest::addColumn<QString>("window"); // the window that cannot refuse
        QTest::addColumn<int>("listItem");   // the menu item of the list the form is opened from
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("entry"); // an entry of the form the user changes
        const struct
        {
            const char* name;
            int item;
            const char* window;
        } windows[] = {{"Date View", -12, "DateView"},
                       {"overdue reminders", -8, "OverdueReminders"},
                       {"mini sticky notes", -9, "MiniStickyNotes"},
                       {"mini scrap book", -10, "MiniSrap"}};
        const struct
        {
            const char* name;
            int listItem;
            const char* list;
            const char* form;
            const char* entry;
        } forms[] = {{"a contact", -26, "Contacts", "UpdateContact", "CON:FName"},
                     {"a log event", -13, "AllView", "UpdateLogTX", "Description"}};
        // The cross product gives 4 x 2 = 8 rows, with tags such as "Date View, a contact with
        // changes".
        for (const auto& window : windows)
            for (const auto& form : forms)
                QTest::addRow("%s, %s with changes", window.name, form.name)
                    << window.item << QString::fromLatin1(window.window) << form.listItem
                    << QString::fromLatin1(form.list) << QString::fromLatin1(form.form)
                    << QString::fromLatin1(form.entry);
    }
    void exitCancelledAtSaveRecordLeavesEveryWindowOpen()
    {
        QFETCH(int, item);
        QFETCH(QString, window);
        QFETCH(int, listItem);
        QFETCH(QString, list);
        QFETCH(QString, form);
        QFETCH(QString, entry);
        // Opens the window that cannot refuse, then the list, and then the form through Insert. A
        // change is typed into the form, and Cancel is queued as the only answer.
        Press(*Frame(), item);
        QTRY_VERIFY(FindWindow(window));
        Press(*Frame(), listItem);
        QTRY_VERIFY(FindWindow(list));
        Press(*FindWindow(list), QStringLiteral("Insert"));
        QTRY_VERIFY(FindWindow(form));
        Type(*FindWindow(form), entry, QStringLiteral("Changed"));
        boxes->answers = {MessageButton::Cancel};

        Press(*Frame(), -4); // File > Exit
        QVERIFY(WaitIdle());
        // Exactly one box, Save Record, must have been shown.
        QCOMPARE(boxes->Captions(), QStringList{QStringLiteral("Save Record")});
        // The frame thread is still running, and the window, the list, the form and the side menu
        // bar are all still visible.
        QVERIFY(ThreadIsActive(frameThread));
        for (const QString& open : {window, list, form}) {
            WindowController* still = FindWindow(open);
            QVERIFY2(still && still->window.Root()->isVisible(),
                     qPrintable(open + QStringLiteral(" was closed")));
        }
        QVERIFY(MenuBarControlWidget(MenuBarControl::Window) &&
                MenuBarControlWidget(MenuBarControl::Window)->isVisible());
    }
};

QTEST_MAIN(ProgramWindowsTest)
#include "tst_ProgramWindows.moc"
