// The saved filters and orders: the list "Browse Filters and Orders" and the form "Update Filters and
// Orders".

#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "documents/BrowseFilter.h"
#include "documents/RecOrders.h"
#include "documents/UpdateRecOrders.h"
#include "platform/framework/IniSettings.h"
#include "platform/framework/WindowDriver.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"
#include "WindowPicture.h"

#include <QDir>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::MessageRecorder;

namespace {

// Tests the list of saved filters and orders and its add and change form by starting them inside
// Start, driving their windows through WindowController and checking rows, captions, messages and
// the records on disk. Each test gets a new temporary folder that holds both the program's data
// folder and its INI file. Add writes records before a window opens, and Stored reads them back
// afterwards to confirm what the window saved. StartBrowse sets RecOrdersThread().request before
// it calls BrowseFilter, so the request decides whether a list is a lookup. cleanup closes
// whatever windows a test left open before the next test starts.
struct Saved
{
    QString expression;
    // The REC:TYPE value: these tests use 1 for a filter, 2 for an order and 0 for a record that
    // neither tab lists.
    int type;
    // Defaulted equality lets QCOMPARE check a whole QList<Saved> from Stored in one comparison.
    friend bool operator==(const Saved&, const Saved&) = default;
};

} // namespace

class RecOrdersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before every test, since the icon folder is the same for the whole run.
        WindowDescription::SetImageFolder(QStringLiteral(JORNIX_SOURCE_DIR "/resources/icons"));
    }
    void init()
    {
        // A fresh folder for each test, so records and INI placement written by one test never
        // reach the next; cleanup deletes it through reset.
        folder_ = std::make_unique<QTemporaryDir>();
        // The INI file lives in the temporary folder, so the placement tests write into a file
        // that is thrown away.
        INIMgr.Init(folder_->filePath(QStringLiteral("Jornix.ini")));
        GLO.DataPath =
            folder_->path() + "/"; // the program's data folder, where the saved expressions are kept
    }
    void cleanup()
    {
        // A form closes first, then the list under it.
        for (int round = 0; round < 3 && !WindowController::OpenWindows().empty(); ++round) {
            for (WindowController* window : WindowController::OpenWindows())
                PostEvent(Event::CloseWindow, 0, window->Thread());
            WaitIdle();
        }
        // Cleared before the folder is deleted, so DataPath never names a removed folder.
        GLO.DataPath.clear();
        folder_.reset();
    }
    // Program threads are ended once, after the last test.
    void cleanupTestCase() { EndProgramThreads(); }

    void aListShowsOnlyTheExpressionsOfItsKindAndKeepsToItsTab_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("tab");
        // The filters arrive as "a:x = 1" before "B:y = 2" although Add inserts B first. The rows
        // are sorted without regard to case, because plain character order would put 'B' before
        // 'a'.
        QTest::newRow("filters") << 1 << QStringList{"a:x = 1", "B:y = 2"} << 1;
        QTest::newRow("orders") << 2 << QStringList{"+A:x"} << 2;
    }
    void aListShowsOnlyTheExpressionsOfItsKindAndKeepsToItsTab()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, rows);
        QFETCH(int, tab);
        // All three kinds in mixed order, so one setup checks both the kind filter and the
        // sorting.
        Add({{"B:y = 2", 1}, {"+A:x", 2}, {"a:x = 1", 1}, {"never listed", 0}});
        StartBrowse(kind, Request::Select);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        QCOMPARE(list->window.Caption(), QStringLiteral("Browse Filters and Orders"));
        QCOMPARE(Rows(*list), rows);
        const int sheet = list->window.ControlNumber("Sheet");
        QCOMPARE(list->window.SelectedTab(sheet), tab);
        // The other tab cannot be chosen: a click on it leaves the list as it is.
        auto* tabs = qobject_cast<QTabWidget*>(list->window.Widget(sheet));
        // SelectedTab counts from 1 and the QTabWidget index from 0, so 2 - tab is the other tab:
        // tab 1 gives index 1, and tab 2 gives index 0.
        QVERIFY(!tabs->isTabEnabled(2 - tab));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2 - tab).center());
        WaitIdle();
        QCOMPARE(list->window.SelectedTab(sheet), tab);
        QCOMPARE(Rows(*list), rows);
        // After opening, keyboard focus is on the list itself.
        QCOMPARE(list->window.ControlOf(list->window.Root()->focusWidget()),
                 list->window.ControlNumber("List"));
        CheckWindowPicture(*list, kind == 1 ? "BrowseFilter" : "BrowseFilter-orders");
    }

    void selectLeavesTheChosenExpressionAndCloseLeavesNone_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("response");
        QTest::addColumn<QString>("buffer");
        // Select and a double click on "List" both return 1 and leave row 1's expression in the
        // buffer. Close returns 2 and leaves the buffer untouched.
        QTest::newRow("Select") << "Select" << 1 << "B:y = 2";
        QTest::newRow("double click") << "List" << 1 << "B:y = 2";
        QTest::newRow("Close") << "Close" << 2 << "as before";
    }
    void selectLeavesTheChosenExpressionAndCloseLeavesNone()
    {
        QFETCH(QString, button);
        QFETCH(int, response);
        QFETCH(QString, buffer);
        Add({{"a:x = 1", 1}, {"B:y = 2", 1}});
        int answer = 0;
        QString chosen;
        Start([&] {
            RecOrders().ClearBuffer();
            // The buffer is filled beforehand, so the Close row can show that nothing was written
            // into it.
            RecOrders().Buffer().SetValue("REC:EXPRESSION", "as before");
            RecOrdersThread().request = Request::Select;
            answer = BrowseFilter(1);
            chosen = RecOrders().Buffer().Text(0);
        });
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        // Row 1 is "B:y = 2", because "a:x = 1" sorts first.
        PickRow(*list, list->window.ControlNumber("List"), 1);
        Press(*list, button);
        // Every button in the data ends the lookup and closes the list.
        QVERIFY(!FindWindow("BrowseFilter"));
        QCOMPARE(answer, response);
        QCOMPARE(chosen, buffer);
    }

    void selectIsOfferedOnlyToALookupWithRows_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<bool>("offered");
        QTest::newRow("lookup with rows") << int(Request::Select) << true << true;
        QTest::newRow("lookup without rows") << int(Request::Select) << false << false;
        // A request of 0 is no lookup, so Select stays off even with rows.
        QTest::newRow("not a lookup") << 0 << true << false;
    }
    void selectIsOfferedOnlyToALookupWithRows()
    {
        QFETCH(int, request);
        QFETCH(bool, withRows);
        QFETCH(bool, offered);
        if (withRows)
            Add({{"a:x = 1", 1}});
        StartBrowse(1, request);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        const int select = list->window.ControlNumber("Select");
        QCOMPARE(list->window.IsEnabled(select), offered);
        auto* tree = qobject_cast<QTreeView*>(list->window.Widget(list->window.ControlNumber("List")));
        auto* menu = tree->findChild<QMenu*>();
        QVERIFY(menu);
        // Emitting aboutToShow runs what the menu does before it opens, without popping it up.
        emit menu->aboutToShow();
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text() + (action->isEnabled() ? "" : " (off)");
        QCOMPARE(items.first(), QStringLiteral("&Insert"));
        QCOMPARE(items.last(), offered ? QStringLiteral("&Select") : QStringLiteral("&Select (off)"));
        // A double click on a row of a list that is no lookup changes the row.
        if (request != Request::Select && withRows) {
            PickRow(*list, list->window.ControlNumber("List"), 0);
            Press(*list, "List");
            WindowController* form = FindWindow("UpdateRecOrders");
            QVERIFY(form);
            QCOMPARE(form->window.Caption(), QStringLiteral("Changing a RecOrders Record"));
        }
    }

    void anExpressionAddedOnATabTakesItsKindAndComesBackAfterReopening_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("filter, Insert button") << 1 << false;
        QTest::newRow("order, Insert key") << 2 << true;
    }
    void anExpressionAddedOnATabTakesItsKindAndComesBackAfterReopening()
    {
        QFETCH(int, kind);
        QFETCH(bool, byKey);
        // Request 0 opens the list as no lookup, so Insert is available.
        StartBrowse(kind, 0);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        if (byKey)
            PressActiveKey(*list, Qt::Key_Insert);
        else
            Press(*list, "Insert");
        WindowController* form = FindWindow("UpdateRecOrders");
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QStringLiteral("Adding a RecOrders Record"));
        // The label's control number is one less than its entry's.
        QCOMPARE(form->window.Label(form->window.ControlNumber("Expression") - 1),
                 QStringLiteral("Expression:"));
        Type(*form, "Expression", "LOG:LogType = 1");
        if (kind == 1)
            CheckWindowPicture(*form, "UpdateRecOrders");
        // Made before OK so any box raised while saving is captured. An empty caption list means
        // no message appeared.
        MessageRecorder messages;
        Press(*form, "OK");
        QCOMPARE(messages.Captions(), QStringList());
        QVERIFY(!FindWindow("UpdateRecOrders"));
        QCOMPARE(Rows(*list), QStringList{"LOG:LogType = 1"});
        Press(*list, "Close");
        QVERIFY(!FindWindow("BrowseFilter"));
        // Closing the list also closes the record file.
        QVERIFY(!RecOrders().FileIsOpen());

        // In the data folder in use, never in the current one.
        QVERIFY(QFile::exists(folder_->filePath("RECORDER")));
        QVERIFY(!QFile::exists(QDir::current().filePath("RECORDER")));
        // Reopened as a lookup, the saved row is listed again from disk.
        StartBrowse(kind, Request::Select);
        list = FindWindow("BrowseFilter");
        QVERIFY(list);
        QCOMPARE(Rows(*list), QStringList{"LOG:LogType = 1"});
        // The stored type equals the tab's kind, although the form never asked for one.
        QCOMPARE(Stored(), (QList<Saved>{{"LOG:LogType = 1", kind}}));
    }

    void typingLocatesTheFirstExpressionThatBeginsWithIt()
    {
        // Typing "br" skips "Beta", which begins with "Be", and lands on "bravo". That is row 2 in
        // the order alpha, Beta, bravo, charlie.
        Add({{"alpha", 1}, {"Beta", 1}, {"bravo", 1}, {"charlie", 1}});
        StartBrowse(1, Request::Select);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        const int control = list->window.ControlNumber("List");
        QTest::keyClicks(list->window.Widget(control), "br");
        WaitIdle();
        QCOMPARE(list->window.SelectedRow(control), 2);
    }

    void changeRewritesAndCtrlQuotePutsTheOldExpressionBack()
    {
        Add({{"a:x = 1", 1}});
        StartBrowse(1, 0);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        PickRow(*list, list->window.ControlNumber("List"), 0);
        // Ctrl+Return on a picked row opens the change form.
        PressActiveKey(*list, Qt::Key_Return, Qt::ControlModifier);
        WindowController* form = FindWindow("UpdateRecOrders");
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QStringLiteral("Changing a RecOrders Record"));
        const int entry = form->window.ControlNumber("Expression");
        Type(*form, entry, "a:x = 2");
        // Ctrl+' replaces the typed "a:x = 2" with the record's stored "a:x = 1".
        PressActiveKey(*form, Qt::Key_Apostrophe, Qt::ControlModifier);
        QCOMPARE(qobject_cast<QLineEdit*>(form->window.Widget(entry))->text(), QStringLiteral("a:x = 1"));
        Type(*form, entry, "a:x = 3");
        Press(*form, "OK");
        QVERIFY(!FindWindow("UpdateRecOrders"));
        QCOMPARE(Rows(*list), QStringList{"a:x = 3"});
        // The change rewrote the one record rather than adding a second.
        QCOMPARE(Stored(), (QList<Saved>{{"a:x = 3", 1}}));
    }

    void aChangeByAnotherStationIsShownAndYoursCanBeRecalled()
    {
        Add({{"a:x = 1", 1}});
        StartBrowse(1, 0);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        PickRow(*list, list->window.ControlNumber("List"), 0);
        Press(*list, "Change");
        WindowController* form = FindWindow("UpdateRecOrders");
        QVERIFY(form);
        const int entry = form->window.ControlNumber("Expression");
        Type(*form, entry, "mine");
        // Simulates another station: the record is opened, fetched and rewritten through the table
        // while the form still holds "mine".
        Start([] {
            Table& table = RecOrders();
            QVERIFY(table.Open());
            table.Buffer().SetValue("REC:EXPRESSION", "a:x = 1");
            // Fetch(0) is given the expression just set in the buffer.
            QVERIFY(table.Fetch(0));
            table.Buffer().SetValue("REC:EXPRESSION", "theirs");
            QVERIFY(table.Update());
            table.Close();
        });
        MessageRecorder messages;
        Press(*form, "OK");
        // OK is refused because the record on disk no longer matches what the form read.
        QCOMPARE(messages.Captions(), QStringList{"Record Was Not Updated"});
        QCOMPARE(
            messages.boxes[0].text,
            QStringLiteral("This record was changed by another station. Those changes will now be displayed. "
                           "Use the Ditto Button or Ctrl+' to recall your changes."));
        QVERIFY(FindWindow("UpdateRecOrders"));
        auto* edit = qobject_cast<QLineEdit*>(form->window.Widget(entry));
        // The form now shows the other station's value, not the one typed.
        QCOMPARE(edit->text(), QStringLiteral("theirs"));
        PressActiveKey(*form, Qt::Key_Apostrophe, Qt::ControlModifier);
        // The ditto key brings back the value typed before the refusal.
        QCOMPARE(edit->text(), QStringLiteral("mine"));
        Press(*form, "OK");
        QVERIFY(!FindWindow("UpdateRecOrders"));
        // The second OK saves over the other station's change.
        QCOMPARE(Stored(), (QList<Saved>{{"mine", 1}}));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("rows");
        // OK deletes the picked row "a" and leaves "b". Cancel keeps both rows.
        QTest::newRow("OK") << int(MessageButton::Ok) << QStringList{"b"};
        QTest::newRow("Cancel") << int(MessageButton::Cancel) << QStringList{"a", "b"};
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        Add({{"a", 1}, {"b", 1}});
        StartBrowse(1, 0);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        PickRow(*list, list->window.ControlNumber("List"), 0);
        // The recorder answers the confirmation box with the row's button.
        MessageRecorder messages({answer});
        PressActiveKey(*list, Qt::Key_Delete);
        QCOMPARE(messages.Captions(), QStringList{"Confirm Delete"});
        QCOMPARE(messages.boxes[0].text,
                 QStringLiteral("You've selected to delete the highlighted record.  Press OK "
                                "to confirm deletion of this record."));
        // Delete works from the list alone and opens no form.
        QVERIFY(!FindWindow("UpdateRecOrders"));
        QCOMPARE(Rows(*list), rows);
    }

    void aFileThatCannotBeOpenedClosesTheLookupAndNamesTheFile()
    {
        QVERIFY(QDir(folder_->path()).mkdir("RECORDER")); // a folder where the record file would be
        MessageRecorder messages;
        bool returned = false;
        int answer = 0;
        Start([&] {
            RecOrdersThread().request = Request::Select;
            answer = BrowseFilter(1);
            returned = true;
        });
        // BrowseFilter returns with Cancelled rather than leaving a list open.
        QVERIFY(returned);
        QCOMPARE(answer, int(Response::Cancelled));
        QVERIFY(!FindWindow("BrowseFilter"));
        QCOMPARE(messages.boxes.size(), 1);
        // Either caption is accepted, as the test only requires that the box names the file path.
        QVERIFY2(messages.boxes[0].caption == "File Access Error" ||
                     messages.boxes[0].caption == "File Creation Error",
                 qPrintable(messages.boxes[0].caption));
        QVERIFY2(messages.boxes[0].text.contains(folder_->filePath("RECORDER")),
                 qPrintable(messages.boxes[0].text));
        // The message must not tell the user that the program will end.
        QVERIFY(!messages.boxes[0].text.contains("end this application"));
    }

    void theWindowsKeepTheirPlacement_data()
    {
        QTest::addColumn<QString>("section");
        QTest::newRow("list") << "BrowseFilter";
        QTest::newRow("form") << "UpdateRecOrders";
    }
    void theWindowsKeepTheirPlacement()
    {
        QFETCH(QString, section);
        // Placement is written before the window opens, so the window starts from it.
        INIMgr.WriteValue(section, "XPosit", 40);
        INIMgr.WriteValue(section, "YPosit", 50);
        INIMgr.WriteValue(section, "Width", 600);
        INIMgr.WriteValue(section, "Height", 420);
        INIMgr.WriteValue(section, "Maximize", QStringLiteral("No"));
        Start([&] {
            RecOrdersThread().request = Request::Insert;
            if (section == "BrowseFilter")
                BrowseFilter(1);
            else
                UpdateRecOrders();
        });
        WindowController* window = FindWindow(section);
        QVERIFY(window);
        QCOMPARE(window->window.Root()->pos(), QPoint(40, 50));
        QCOMPARE(window->window.Root()->size(), QSize(600, 420));
        // The window is moved before it closes, so the stored position must follow the move.
        window->window.Root()->move(70, 80);
        PostEvent(Event::CloseWindow, 0, window->Thread());
        WaitIdle();
        QCOMPARE(INIMgr.ReadValue(section, "XPosit"), QStringLiteral("70"));
        QCOMPARE(INIMgr.ReadValue(section, "YPosit"), QStringLiteral("80"));
        // Width keeps its stored 600 because only the position changed.
        QCOMPARE(INIMgr.ReadValue(section, "Width"), QStringLiteral("600"));
        QCOMPARE(INIMgr.ReadValue(section, "Maximize"), QStringLiteral("No"));
    }

    void aPlacementWithoutPositionLeavesTheWindowWhereTheLayoutPutsIt()
    {
        // With XPosit 0, neither the stored position nor the stored 900×900 size is used. The
        // window keeps the 480×360 the layout gives it.
        INIMgr.WriteValue("BrowseFilter", "XPosit", 0);
        INIMgr.WriteValue("BrowseFilter", "YPosit", 50);
        INIMgr.WriteValue("BrowseFilter", "Width", 900);
        INIMgr.WriteValue("BrowseFilter", "Height", 900);
        StartBrowse(1, Request::Select);
        WindowController* list = FindWindow("BrowseFilter");
        QVERIFY(list);
        QCOMPARE(list->window.Root()->size(), QSize(480, 360));
    }

private:
    // Writes each Saved as a new record, opening the file before the loop and closing it after. A
    // failed Insert fails the test with the status message.
    void Add(const QList<Saved>& saved)
    {
        Start([&] {
            QVERIFY(OpenRecOrders());
            Table& table = RecOrders();
            for (const Saved& one : saved) {
                // The buffer is cleared for each record, so no field from the one before carries
                // over.
                table.ClearBuffer();
                table.Buffer().SetValue("REC:EXPRESSION", one.expression);
                table.Buffer().SetValue("REC:TYPE", one.type);
                const Status status = table.Insert();
                QVERIFY2(status, qPrintable(status.Message()));
            }
            CloseRecOrders();
        });
    }

    // Reads field 0 as the expression and field 1 as the type. The limit of 100 rows is more than
    // any test writes.
    QList<Saved> Stored()
    {
        QList<Saved> stored;
        Start([&] {
            QVERIFY(OpenRecOrders());
            View view(RecOrders());
            std::vector<ViewRow> rows;
            view.Read({}, Direction::Forward, 100, rows);
            for (const ViewRow& row : rows)
                stored.append({row.record.Text(0), row.record.Long(1)});
            CloseRecOrders();
        });
        return stored;
    }

    // The request is stored on the thread before BrowseFilter runs, because Request::Select makes
    // the list a lookup and 0 does not.
    static void StartBrowse(int kind, int request)
    {
        Start([kind, request] {
            RecOrdersThread().request = request;
            BrowseFilter(kind);
        });
    }

    // A key of the window's own: it reaches the window once the window is the active one.
    static void PressActiveKey(WindowController& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        window.window.Root()->activateWindow();
        QTRY_VERIFY(window.window.Root()->isActiveWindow());
        PressKey(window, key, modifiers);
    }

    // Reads column 0 of the list's model in row order, or returns an empty list if there is no
    // model.
    static QStringList Rows(WindowController& window)
    {
        QStringList rows;
        QAbstractItemModel* model = window.window.ListModel(window.window.ControlNumber("List"));
        for (int row = 0; model && row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }

    // Owned here so cleanup can drop it, which deletes the folder and everything written into it.
    std::unique_ptr<QTemporaryDir> folder_;
};

// Builds the test program's main function that runs every slot above.
QTEST_MAIN(RecOrdersTest)
#include "tst_RecOrders.moc"
