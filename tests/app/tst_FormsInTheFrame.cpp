/*
 * Opens the program's frame on a 1280 x 1024 screen and checks the forms, the Program Setup tabs,
 * the side menu bar labels and the mini scrap book pane for layout flaws, saving a picture of
 * each. Every case runs in a FrameSession signed in as Me and opens its own frame. Open turns a
 * row's steps into a procedure start followed by either an Insert press or a tab pick. The form
 * rows from AddWindows run twice: once for column alignment, and once for cut or squeezed controls
 * at the opened size and at the least size.
 */
#include "core/CoreProcedures.h"
#include "core/Main.h"
#include "core/MenuBar.h"
#include "core/MenuBarState.h"
#include "core/PasswordHash.h"
#include "core/Procedures.h"
#include "journal/JournalProcedures.h"
#include "organizer/OrganizerProcedures.h"
#include "reports/ReportsProcedures.h"

#include "core/DataFolder.h"
#include "InTheFrame.h"
#include "OnScreen.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"
#include "SavePicture.h"
#include "WindowFlaws.h"

#include <QAbstractItemView>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>

using namespace jornix;
using namespace jornix::testing;

namespace {

// The user number that init signs in for every case.
constexpr qint32 Me = 7;

} // namespace

// The forms, Program Setup, the side menu bar and the panes as a new user first sees them, in the program's
// frame at its first size on a 1280 x 1024 screen: every control whole, and the entries of a form column in
// one line.
class FormsInTheFrameTest : public QObject
{
    Q_OBJECT

    test::FrameSession session;

    // The window a user reaches with the steps of a row: a list window's Insert, or Program Setup's tab.
    static WindowController* Open(const QString& steps)
    {
        // The steps are split on single spaces. parts[0] is the procedure, and parts[1] is either
        // a form name or "tab", in which case parts[2] holds the tab number. For example,
        // "SetupProgram tab 3" starts SetupProgram and selects tab 3 of its "Sheet" control.
        const QStringList parts = steps.split(QLatin1Char(' '));
        StartProcedure(parts[0]);
        WaitIdle();
        WindowController* opened = FindWindow(parts[0]);
        // Returns null when the procedure's window is not found, and returns the window itself for
        // a one-word step.
        if (!opened || parts.size() < 2)
            return opened;
        if (parts[1] == QLatin1String("tab")) {
            opened->window.SelectTab(opened->window.ControlNumber(QStringLiteral("Sheet")), parts[2].toInt());
            WaitIdle();
            return opened;
        }
        // Any other second word names the form. Insert on the list window opens that form, and the
        // form, not the list, is returned.
        Press(*opened, QStringLiteral("Insert"));
        WaitIdle();
        return FindWindow(parts[1]);
    }

    // Shared data for two tests: five form rows and six Program Setup tab rows, eleven in all. It
    // may only be called from a _data slot.
    static void AddWindows()
    {
        QTest::addColumn<QString>("steps"); // a procedure, then the form its Insert opens or the tab
        QTest::newRow("task") << "Tasks UpdateTask";
        QTest::newRow("contact") << "Contacts UpdateContact";
        QTest::newRow("reminder") << "Reminder UpdateReminder";
        QTest::newRow("sticky note") << "StickyNotes UpdateStickyNotes";
        QTest::newRow("scrap") << "Scrap UpdateScrap";
        for (int tab = 1; tab <= 6; ++tab)
            QTest::newRow(qPrintable(QStringLiteral("Program Setup, tab %1").arg(tab)))
                << QStringLiteral("SetupProgram tab %1").arg(tab);
    }

private slots:
    void initTestCase()
    {
        test::RegisterEveryWindow();
        // Fails the whole run on any other primary screen size, because the size and cut checks
        // are only meaningful at the size JORNIX_TEST_MAIN_ON_SCREEN sets up.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 1024));
    }
    void init()
    {
        session.Begin();
        QVERIFY(session.SignIn(Me));
    }
    // Each case must end its session cleanly, so a window left open fails the case that left it.
    void cleanup() { QVERIFY(session.End()); }
    void cleanupTestCase() { EndProgramThreads(); }

    void theEntriesOfAFormColumnShareOneLeftEdge_data() { AddWindows(); }
    void theEntriesOfAFormColumnShareOneLeftEdge()
    {
        QFETCH(QString, steps);
        QVERIFY(test::OpenFrame(50));
        WindowController* opened = Open(steps);
        QVERIFY(opened);
        QWidget* root = opened->window.Root();
        // The picture name is the data tag with spaces turned to dashes, so "Program Setup, tab 2"
        // gives "Program-Setup,-tab-2".
        test::SavePicture(root, QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        const QStringList flaws = test::UnalignedEntries(root);
        QVERIFY2(flaws.isEmpty(), qPrintable(flaws.join(QStringLiteral("; "))));
    }

    void noControlIsCutOrSqueezed_data() { AddWindows(); }
    void noControlIsCutOrSqueezed()
    {
        QFETCH(QString, steps);
        QVERIFY(test::OpenFrame(50));
        WindowController* opened = Open(steps);
        QVERIFY(opened);
        QWidget* root = opened->window.Root();
        // The least-size resize below needs a window in normal state, so a maximized window fails
        // here first.
        QVERIFY(!root->isMaximized());
        QStringList flaws = test::CutOrSqueezed(root);
        QVERIFY2(flaws.isEmpty(), qPrintable(flaws.join(QStringLiteral("; "))));
        // Made as small as the user can make it, the window still holds its tabs and groups whole.
        root->resize(root->minimumSizeHint().expandedTo(root->minimumSize()));
        WaitIdle();
        QApplication::sendPostedEvents(); // the layouts follow the new size
        test::SavePicture(root,
                          QStringLiteral("least-") + QString(QTest::currentDataTag()).replace(' ', '-'));
        flaws = test::CutOrSqueezed(root);
        // The message names the size at which flaws were found, for example "at 450x300: ".
        QVERIFY2(flaws.isEmpty(),
                 qPrintable(QStringLiteral("at %1x%2: ").arg(root->width()).arg(root->height()) +
                            flaws.join(QStringLiteral("; "))));
    }

    void theSideMenuBarShowsItsLabelsWhole_data()
    {
        QTest::addColumn<int>("group");
        // One row per side menu bar group, numbered from 1 to Groups.
        for (int group = 1; group <= MenuBarStateRecord::Groups; ++group)
            QTest::newRow(qPrintable(QStringLiteral("group %1").arg(group))) << group;
    }
    void theSideMenuBarShowsItsLabelsWhole()
    {
        QFETCH(int, group);
        WindowController* main = test::OpenFrame(50);
        QVERIFY(main);
        QTRY_VERIFY(MenuBarControlWidget(MenuBarControl::Window) && MenuBarState.BarOpened);
        auto* header = qobject_cast<QAbstractButton*>(MenuBarControlWidget(MenuBarControl::Header(group)));
        QVERIFY(header);
        // The header click opens the group's pane. The case then waits for the pane's thread and
        // the current group before measuring.
        header->click();
        QVERIFY(WaitIdle());
        QTRY_VERIFY(MenuBarState.PaneThread[std::size_t(group)] != 0);
        QTRY_VERIFY(MenuBarState.CurrentGroup == group);
        // The bar is sized twice, the second time after the wait, so its final layout follows the
        // opened group.
        PostEvent(Event::Size, 0, MenuBarThread);
        QTest::qWait(100); // past the bar's layout throttle
        PostEvent(Event::Size, 0, MenuBarThread);
        WaitIdle();
        QWidget* bar = MenuBarControlWidget(MenuBarControl::Window);
        test::SavePicture(main->window.Root(), QStringLiteral("SideBar-group%1").arg(group));
        QStringList cut;
        int shown = 0;
        // Labels the bar hides are skipped. Every shown label must carry text.
        for (int item = 1; item <= MenuBarState.ItemCount[std::size_t(group)]; ++item) {
            auto* label = qobject_cast<QLabel*>(MenuBarControlWidget(MenuBarControl::ItemLabel(group, item)));
            QVERIFY(label);
            if (!label->isVisibleTo(bar))
                continue;
            ++shown;
            QVERIFY(!label->text().isEmpty());
            const QSize needed = label->sizeHint();
            const QRect inBar(label->mapTo(bar, QPoint(0, 0)), label->size());
            // A label counts as cut when it is narrower or shorter than its sizeHint, or when its
            // rectangle mapped into the bar leaves the bar. An 80x16 label needing 95x16 is
            // reported as "Name" 80x16 for 95x16.
            if (label->width() < needed.width() || label->height() < needed.height() ||
                !bar->rect().contains(inBar))
                cut << QStringLiteral("\"%1\" %2x%3 for %4x%5")
                           .arg(label->text())
                           .arg(label->width())
                           .arg(label->height())
                           .arg(needed.width())
                           .arg(needed.height());
        }
        // A group with every label hidden fails here instead of passing with nothing checked.
        QVERIFY(shown > 0);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void theMiniScrapBookShowsMoreThanTwoRows()
    {
        WindowController* main = test::OpenFrame(50);
        QVERIFY(main);
        StartProcedure(QStringLiteral("MiniSrap"));
        WaitIdle();
        WindowController* pane = FindWindow(QStringLiteral("MiniSrap"));
        QVERIFY(pane);
        QTest::qWait(50);
        WaitIdle();
        test::SavePicture(main->window.Root(), QStringLiteral("Frame-MiniScrapBook"));
        auto* list =
            qobject_cast<QAbstractItemView*>(pane->window.Widget(pane->window.ControlNumber("List")));
        QVERIFY(list);
        // The row height is the first row's hint when the model has rows, and otherwise the font
        // height plus 4. Integer division then counts whole rows: a 70-pixel viewport with
        // 22-pixel rows gives 3 and passes, while 60 pixels gives 2 and fails.
        const int rowHeight = list->model() && list->model()->rowCount() > 0
                                  ? list->sizeHintForRow(0)
                                  : list->fontMetrics().height() + 4;
        const int rows = list->viewport()->height() / rowHeight;
        QVERIFY2(rows > 2, qPrintable(QStringLiteral("%1 rows of %2 pixels in %3")
                                          .arg(rows)
                                          .arg(rowHeight)
                                          .arg(list->viewport()->height())));
        const QStringList flaws = test::CutOrSqueezed(pane->window.Root());
        QVERIFY2(flaws.isEmpty(), qPrintable(flaws.join(QStringLiteral("; "))));
    }
};

// The screen size given here is the one initTestCase checks.
JORNIX_TEST_MAIN_ON_SCREEN(FormsInTheFrameTest, 1280, 1024)
#include "tst_FormsInTheFrame.moc"
