/*
 * Tests the StandardWindow base through TestList, a small list window on the task table. Each test
 * runs the window on its own program thread with Start and RunProcedure, finds it by object name
 * with FindWindow, and drives it with Press and PressKey. The file-level `setup` object carries
 * per-test options into TestList's constructor, which takes no arguments. init() restores full
 * access, clears recorded help requests and starts a fresh INI file. cleanup() closes any TestList
 * left open and checks that none remains, so each test starts with no window and an empty registry
 * entry.
 */
#include "core/DataLayer.h"
#include "core/ProgramGlobals.h"
#include "core/SharedState.h"
#include "core/StandardBrowseList.h"
#include "core/StandardWindow.h"
#include "platform/help/HelpViewer.h"
#include "platform/runtime/ProgramWindow.h"
#include "platform/store/Table.h"

#include "DataFolder.h"
#include "platform/framework/WindowDriver.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

using namespace jornix;
using namespace jornix::testing;

namespace {

// What the test window is set up with; each test sets what it needs.
struct TestSetup
{
    // Read only in TestList's constructor. When false, KeepPlacement is not called and the
    // placement test expects no "[TestList]" section in the INI file after closing.
    bool keepsPlacement = true;
    // Passed to SetHelp. The help test sets it empty to check that F1 then asks for
    // DisplayContents of "Jornix.chm" rather than a topic.
    QString topic = QStringLiteral("tasks.htm");
};
// A global rather than a constructor argument, because RunProcedure<TestList>() builds the window
// on the program thread with its default constructor. init() resets it before every test, so one
// test's settings never reach the next.
TestSetup setup;

// A list window of an area with an access level, registered, that keeps its placement and has a help topic.
class TestList : public StandardWindow
{
public:
    View view{AccessTSK->GetTable()};
    StandardBrowseList tasks;
    QString name;
    int nameEntry, insertButton, changeButton, helpButton, closeButton;
    // -1 until SetUpWindow runs. It then holds the Tasks registry entry, and the second-start test
    // compares that entry with the first thread's number.
    ThreadNumber entryAtSetUp = -1;
    // The open count of the RelationsTSK table at set-up time. The table test expects 1, which
    // shows that UseTable's table is already open when SetUpWindow runs.
    int tableOpenAtSetUp = 0;
    // The root size at set-up. The least-size test checks that the window can shrink below it, and
    // the placement test builds a geometry 120 wider and 80 taller than it.
    QSize openedSize;

    // Controls are created first because later calls such as SetHelp, SetButtons and the list
    // setup need their ids, which are stored in the int fields.
    TestList() : StandardWindow(QStringLiteral("TestList"), QStringLiteral("Test List"), WindowType::Child)
    {
        nameEntry = window.Entry(Bind(name), QStringLiteral("@s20"));
        const int list = window.List({{QStringLiteral("Description"), {}, Qt::AlignLeft}});
        window.Buttons([&] {
            insertButton = window.Button(QStringLiteral("&Insert"));
            changeButton = window.Button(QStringLiteral("&Change"));
            helpButton = window.Button({}, QStringLiteral("help.gif")).Name(QStringLiteral("Help"));
            closeButton = window.Button(QStringLiteral("Close"));
        });
        // The access tests show the outcomes: level 0 refuses the window with an "Access Denied"
        // box naming "Test Records", level 1 opens it with the Change button reading "View", and
        // level 2 opens it with "&Change".
        CheckAccess(CurrentUserAccess[AccessArea::Tasks], QStringLiteral("Test Records"));
        // While the window is open, this registry entry holds its thread number; it goes back to 0
        // on close or refusal. A second Start of the same kind brings the first window forward
        // instead of opening another.
        RegisterKind(WindowThreadRegistry[WindowKind::Tasks]);
        UseTable(*RelationsTSK);
        if (setup.keepsPlacement)
            KeepPlacement();
        SetHelp(setup.topic, helpButton);
        KeepMinimumSize();
        tasks.SetList(list, view, *RelationsTSK);
        // Uses the same access level that CheckAccess tested, which decides whether Change shows
        // as "View".
        tasks.SetAccessLevel(CurrentUserAccess[AccessArea::Tasks]);
        tasks.SetButtons({.insert = insertButton, .change = changeButton});
        AddList(tasks);
    }

    // Any nonzero level from the base Init, for example after access is refused, is passed on at
    // once. In that case the Close action is never added.
    int Init() override
    {
        if (const int level = StandardWindow::Init())
            return level;
        // Pressing Close ends the procedure with Response::Cancelled, which is also the response
        // that a refused window returns.
        AddButtonAction(closeButton, Response::Cancelled);
        return Level::GoOn;
    }

protected:
    // Captures the registry entry, the table open count and the size at the moment set-up runs.
    // These values are read later, from the test thread.
    void SetUpWindow() override
    {
        entryAtSetUp = WindowThreadRegistry[WindowKind::Tasks];
        tableOpenAtSetUp = RelationsTSK->Access().GetTable().OpenCount();
        openedSize = window.Root()->size();
    }
};

// Returns null when no window named "TestList" is open. The static_cast relies on only TestList
// using that name.
TestList* OpenList()
{
    return static_cast<TestList*>(FindWindow(QStringLiteral("TestList")));
}

// Does nothing when no list is open, so cleanup() can call it after any test.
void CloseList()
{
    if (TestList* list = OpenList())
        Press(*list, list->closeButton);
}

} // namespace

class StandardWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataFolder> folder;
    std::unique_ptr<test::TestFrame> frame;
    std::vector<HelpRequest> helpAsked;
    int response = 0; // of the last window; outlives the test function, as the window's thread may

private slots:
    // The help sink records each request and returns nullptr, so no help viewer opens while the
    // tests inspect helpAsked.
    void initTestCase()
    {
        folder = std::make_unique<test::DataFolder>();
        frame = std::make_unique<test::TestFrame>();
        SetHelpSink([this](const HelpRequest& request) -> QWidget* {
            helpAsked.push_back(request);
            return nullptr;
        });
    }
    // Program threads are ended before the frame and the data folder are destroyed, so no window
    // thread still runs when they go.
    void cleanupTestCase()
    {
        SetHelpSink({});
        EndProgramThreads();
        frame.reset();
        folder.reset();
    }
    // Removing the INI file before Init means no placement saved by an earlier test can move this
    // test's window.
    void init()
    {
        setup = TestSetup{};
        CurrentUserAccess[AccessArea::Tasks] = 2;
        helpAsked.clear();
        QFile::remove(IniFileName);
        INIMgr.Init(IniFileName);
    }
    void cleanup()
    {
        CloseList();
        QVERIFY(!OpenList());
    }

    void accessLevelsDecideWhetherAndHowTheWindowOpens_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("changeText");
        QTest::newRow("none: Access Denied") << 0 << false << QString();
        QTest::newRow("view only: Change reads View") << 1 << true << "View";
        QTest::newRow("full") << 2 << true << "&Change";
    }
    // response is reset before each row, so a value left by an earlier row cannot pass the refusal
    // check.
    void accessLevelsDecideWhetherAndHowTheWindowOpens()
    {
        QFETCH(int, level);
        QFETCH(bool, opens);
        QFETCH(QString, changeText);
        CurrentUserAccess[AccessArea::Tasks] = quint8(level);
        test::MessageRecorder boxes;
        response = 0;
        // The lambda writes the window's response into the member, which outlives this function as
        // the existing comment notes.
        const ThreadNumber thread = Start([this] { response = RunProcedure<TestList>(); });
        QCOMPARE(bool(OpenList()), opens);
        if (!opens) {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Access Denied"));
            QCOMPARE(boxes.boxes[0].text,
                     QStringLiteral("You are not allowed to view or edit Test Records. Please "
                                    "contact your system administrator to request access."));
            QCOMPARE(boxes.boxes[0].icon, MessageIcon::Exclamation);
            QCOMPARE(boxes.boxes[0].buttons, int(MessageButton::Ok));
            QCOMPARE(response, int(Response::Cancelled));
            // A refused window ends its thread straight away and leaves the Tasks registry entry
            // at 0.
            QVERIFY(!ThreadIsActive(thread));
            QCOMPARE(WindowThreadRegistry[WindowKind::Tasks], 0);
            return;
        }
        QVERIFY(boxes.boxes.isEmpty());
        // Checks the Change button's label, which depends on the access level.
        QCOMPARE(OpenList()->window.Label(OpenList()->changeButton), changeText);
    }

    void aSecondStartBringsTheFirstWindowForwardAndOpensNothing()
    {
        const ThreadNumber first = Start([] { RunProcedure<TestList>(); });
        TestList* list = OpenList();
        QVERIFY(list);
        QCOMPARE(WindowThreadRegistry[WindowKind::Tasks], first);
        QCOMPARE(list->entryAtSetUp, first);
        // The window is minimised first, so the second start can be seen to restore it.
        list->window.Root()->showMinimized();
        QVERIFY(list->IsMinimized());

        // The second thread finishes at once and opens no window.
        const ThreadNumber second = Start([] { RunProcedure<TestList>(); });
        QVERIFY(!ThreadIsActive(second));
        QCOMPARE(WindowController::OpenWindows().size(), std::size_t(1));
        QCOMPARE(OpenList(), list);
        QVERIFY(!list->IsMinimized());
        QVERIFY(list->IsActive());
        QCOMPARE(WindowThreadRegistry[WindowKind::Tasks], first);

        CloseList();
        QCOMPARE(WindowThreadRegistry[WindowKind::Tasks], 0);
    }

    void aWindowCalledToSelectLeavesTheRegistryAlone()
    {
        Start([] {
            // When the procedure is started with Request::Select, it does not register itself. The
            // request it was given shows in its REQUEST field.
            CurrentContext().GlobalRequestCode = Request::Select;
            RunProcedure<TestList>();
        });
        QVERIFY(OpenList());
        QCOMPARE(WindowThreadRegistry[WindowKind::Tasks], 0);
        QCOMPARE(OpenList()->REQUEST, int(Request::Select));
    }

    void theTablesAreOpenFromInitToKill()
    {
        Start([] { RunProcedure<TestList>(); });
        QVERIFY(OpenList());
        QCOMPARE(OpenList()->tableOpenAtSetUp, 1);
        // FILESOPENED reports that the window opened its tables, and the table file closes again
        // when the window is closed.
        QVERIFY(OpenList()->FILESOPENED);
        QVERIFY(RelationsTSK->Access().GetTable().FileIsOpen());
        CloseList();
        QVERIFY(!RelationsTSK->Access().GetTable().FileIsOpen());
    }

    // The window may be made smaller than it opened (a small screen), never smaller than its controls need.
    void theWindowsLeastSizeIsWhatItsControlsNeed()
    {
        Start([] { RunProcedure<TestList>(); });
        TestList* list = OpenList();
        QVERIFY(list);
        QWidget* root = list->window.Root();
        // Asking for 1x1 leaves the root at the size its controls need (the minimum kept by
        // KeepMinimumSize), which must still be smaller than the opened size in at least one
        // direction.
        root->resize(1, 1);
        QCOMPARE(root->size(), ControlsNeed(root));
        QVERIFY(root->width() < list->openedSize.width() || root->height() < list->openedSize.height());
    }

    void aWindowThatKeepsItsPlacementComesBackThere_data()
    {
        QTest::addColumn<bool>("keeps");
        QTest::newRow("keeps its placement") << true;
        QTest::newRow("keeps none") << false;
    }
    void aWindowThatKeepsItsPlacementComesBackThere()
    {
        QFETCH(bool, keeps);
        setup.keepsPlacement = keeps;
        Start([] { RunProcedure<TestList>(); });
        QVERIFY(OpenList());
        // Example: with an opened size of 400x300, the geometry becomes 40,30 520x380.
        const QRect moved(40, 30, OpenList()->openedSize.width() + 120, OpenList()->openedSize.height() + 80);
        OpenList()->window.Root()->setGeometry(moved);
        CloseList();

        QFile ini(IniFileName);
        // The INI file counts as written only if it opens and contains the window's own section.
        const bool written = ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[TestList]");
        QCOMPARE(written, keeps);

        Start([] { RunProcedure<TestList>(); });
        QVERIFY(OpenList());
        // Only a window that keeps its placement reopens at the moved geometry.
        QCOMPARE(OpenList()->window.Root()->geometry() == moved, keeps);
    }

    void helpShowsTheTopicOfTheWindow_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("path");
        // The path is the help file name followed by "::/" and the topic. An empty topic, in the
        // second row, asks for the whole file's contents instead.
        QTest::newRow("F1") << "tasks.htm"
                            << "F1" << int(HelpCommand::DisplayTopic) << "Jornix.chm::/tasks.htm";
        QTest::newRow("F1 without a topic") << ""
                                            << "F1" << int(HelpCommand::DisplayContents) << "Jornix.chm";
        QTest::newRow("help button") << "tasks.htm"
                                     << "button" << int(HelpCommand::DisplayTopic)
                                     << "Jornix.chm::/tasks.htm";
    }
    void helpShowsTheTopicOfTheWindow()
    {
        QFETCH(QString, topic);
        QFETCH(QString, how);
        QFETCH(int, command);
        QFETCH(QString, path);
        setup.topic = topic;
        Start([] { RunProcedure<TestList>(); });
        TestList* list = OpenList();
        QVERIFY(list);
        // The help button is found by the name "Help" that the constructor gave it, not by its
        // label, since the button shows only an image.
        if (how == QLatin1String("F1"))
            PressKey(*list, Qt::Key_F1);
        else
            Press(*list, QStringLiteral("Help"));
        QCOMPARE(helpAsked.size(), std::size_t(1));
        QCOMPARE(int(helpAsked[0].command), command);
        QCOMPARE(helpAsked[0].path, path);
    }
};

QTEST_MAIN(StandardWindowTest)
#include "tst_StandardWindow.moc"
