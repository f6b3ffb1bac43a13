/*
 * Exercises a contact list built on StandardList, together with its StandardForm, its select
 * variant and a window on another thread, by driving real windows from the test thread. Each test
 * writes contacts straight into the table, opens the list through StartList, presses buttons,
 * types or scrolls, and then compares the names the list holds, the table's record count, captions
 * and any message boxes raised. The test windows and the test share state through globals
 * (formSetup, lastFormResponse, otherPressed) because the windows are built by RunProcedure and
 * not by the test. init resets access, user and table before each test, and cleanup closes any
 * open form, select window and list so the next test starts with none open.
 */
#include "core/BroadcastRefresh.h"
#include "core/DataLayer.h"
#include "core/SelectList.h"
#include "core/SharedState.h"
#include "core/StandardForm.h"
#include "core/StandardList.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/store/Table.h"
#include "platform/store/Transaction.h"

#include "core/WindowTest.h"
#include "platform/framework/WindowDriver.h"

#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace jornix;
using namespace jornix::testing;

// Registering std::function<void()> as a metatype lets the refresh test carry its change step as a
// data column and QFETCH it.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Me is the id init gives the current user, so contacts created by Me are the user's own records.
constexpr qint32 Me = 501;
// Another is any creator other than the current user, used to test private records and the private
// box.
constexpr qint32 Another = 502;

// What the test form does on its own; each test sets what it needs.
struct FormSetup
{
    bool refuseSave = false;
};
FormSetup formSetup;
// Written by the list's SetForm callback with the form procedure's result, so a test can see how a
// form closed after it has gone.
int lastFormResponse = 0;

// A contact form built on the base: names, company and the private box.
class ContactForm : public StandardForm
{
public:
    // Control ids returned by the window builder; the tests pass them to Press and Type, and
    // OnAccepted compares against nextButton.
    int lastName, firstName, company, privateBox, nextButton, okButton, cancelButton;

    ContactForm() : StandardForm(QStringLiteral("ContactForm"), QStringLiteral("Contact"))
    {
        lastName = window.Entry(BindField(*AccessCON, "CON:LName"), "@s40").Name("LastName");
        firstName = window.Entry(BindField(*AccessCON, "CON:FName"), "@s40").Name("FirstName");
        company = window.Entry(BindField(*AccessCON, "CON:Company"), "@s40").Name("Company");
        privateBox = window.Check("Private", BindField(*AccessCON, "CON:Private")).Name("Private");
        window.Buttons([&] {
            nextButton = window.Button("Next").Name("Next");
            okButton = window.Button("OK").Name("OK");
            cancelButton = window.Button("Cancel").Name("Cancel");
        });
        // The level read here comes from CurrentUserAccess, which init sets to 2 and the view test
        // lowers to 1; at 1 the form opens as "View Record" with OK hidden and entries read-only.
        CheckAccess(CurrentUserAccess[AccessArea::Contacts], QStringLiteral("Contacts"), true);
        SetRecord(*RelationsCON);
        SetButtons(okButton, cancelButton);
        SetNameField(QStringLiteral("CON:LName"));
        // The private box is enabled only when the current user created the record, as
        // thePrivateBoxIsForTheCreatorOnly checks for both creators.
        SetPrivateBox(privateBox);
        NoHelp();
    }

    // Filled in SetUpWindow so the copy test can read the values the form opened with before
    // anything is typed.
    Record atOpen; // the record as the form opened with it

    // Next: saves the record and asks the list for the next one.
    int OnAccepted(int control) override
    {
        if (control == nextButton) {
            *VCRREQUEST = VcrRequest::Down;
            Post(Event::Completed);
            return Level::Handled;
        }
        // Any other control, OK and Cancel included, gets the base handling.
        return StandardForm::OnAccepted(control);
    }

protected:
    // Returning Handled refuses the save and keeps the form open with what was typed; GoOn lets it
    // go on. The global is read at save time, so a test may flip it while the form is open.
    int ValidateRecord() override { return formSetup.refuseSave ? int(Level::Handled) : int(Level::GoOn); }
    void SetUpWindow() override
    {
        StandardForm::SetUpWindow();
        // Taken after the base set-up so the buffer already holds what this opening prepared, such
        // as copied values and the new record's number.
        atOpen = Buffer();
    }
};

// A contact list built on the base, ordered by last name or company as its sheet's tab says.
class ContactList : public StandardList
{
public:
    // The view reads the contact table; brw holds the rows read from it, and each locator finds a
    // row within its own order.
    View view{AccessCON->GetTable()};
    StandardBrowseList brw;
    ListLocator byName, byCompany;
    QString find;
    // Filled with the ids of the controls created below, in the order the builder returns them.
    int findEntry, bottomTool, sheet, list, insertButton, changeButton, deleteButton, copyButton, printButton,
        closeButton;
    // Each number the print callback receives, in order; the print test expects one entry equal to
    // the highlighted row's CON:Num.
    std::vector<qint32> printed;

    ContactList() : StandardList(QStringLiteral("ContactList"), QStringLiteral("Contacts"))
    {
        window.Toolbar([&] { bottomTool = window.Tool("Last", "vcrlast.gif").Name("Last"); });
        // The Last tool is bound to the Bottom action, which the paging test uses to jump to the
        // final row.
        toolbar.SetButton(bottomTool, ToolbarAction::Bottom);
        findEntry = window.Entry(Bind(find), "@s20").Name("Find");
        // Tab 1 and tab 2 line up with the two orders added in SetUpListOrders: picking tab 2
        // sorts by company and makes Order() return 2.
        sheet = window.Sheet([&] {
            window.Tab("Last Name", [] {});
            window.Tab("Company", [] {});
        });
        // The fourth, untitled column carries no text; SetUpListOrders maps the private icon to
        // it.
        list = window.List({{"Last Name", {}, Qt::AlignLeft},
                            {"First Name", {}, Qt::AlignLeft},
                            {"Company", {}, Qt::AlignLeft},
                            {"", {}, Qt::AlignLeft}});
        window.Buttons([&] {
            insertButton = window.Button("&Insert").Name("Insert");
            changeButton = window.Button("&Change").Name("Change");
            deleteButton = window.Button("&Delete").Name("Delete");
            copyButton = window.Button("Copy").Name("Copy");
            printButton = window.Button("Print").Name("Print");
            closeButton = window.Button("Close").Name("Close");
        });
        SetArea(CurrentUserAccess[AccessArea::Contacts], QStringLiteral("Contacts"));
        // Registers this list under the Contacts kind slot of the window registry.
        RegisterKind(WindowThreadRegistry[WindowKind::Contacts]);
        UseTable(*RelationsCON);
        NoHelp();
        // Ties the browse list, the view, the relation and the list control together; list_ is
        // only used after this call.
        SetList(brw, view, *RelationsCON, list);
        list_->SetButtons({.insert = insertButton,
                           .change = changeButton,
                           .remove = deleteButton,
                           .copy = copyButton,
                           .print = printButton});
        SetSheet(sheet);
        // Runs the contact form as a procedure on this list's thread each time insert, change or
        // copy needs a form, and keeps its response.
        SetForm([] { lastFormResponse = RunProcedure<ContactForm>(); });
        // The list hands over the highlighted record's number; the test only stores it.
        SetPrint([this](qint32 number) { printed.push_back(number); });
    }

    int Init() override
    {
        // A nonzero level from the base stops set-up and is passed back unchanged, so the Close
        // button is mapped only on a successful start.
        if (const int level = StandardList::Init())
            return level;
        // Pressing Close ends the list with Response::Cancelled; cleanup relies on it to shut the
        // list.
        AddButtonAction(closeButton, Response::Cancelled);
        return Level::GoOn;
    }

    // Only the rows brw holds at the moment are listed, so with a long list this is a window of
    // the table and not all of it.
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < brw.RowCount(); ++row)
            names << brw.Row(row)->texts.value(0);
        return names;
    }
    // Empty when no row is highlighted.
    QString SelectedName() const { return brw.Selected() ? brw.Selected()->texts.value(0) : QString(); }

protected:
    // Order 1 runs on the last-name key and order 2 on the company key; each SetLocator follows
    // the AddOrder it belongs to.
    void SetUpListOrders() override
    {
        const Table& table = view.ViewTable();
        brw.AddOrder(table.KeyIndex("CON:LNameK"));
        brw.SetLocator(byName);
        // Entry 0 means the locator has no entry control; typing in the list itself feeds it, as
        // the typing test shows.
        byName.Init(0, QStringLiteral("CON:LName"), true, brw);
        brw.AddOrder(table.KeyIndex("CON:CompanyK"));
        brw.SetLocator(byCompany);
        byCompany.Init(findEntry, QStringLiteral("CON:Company"), true, brw);
        // Rows whose private flag is nonzero and whose creator is not the current user are left
        // out: flags 1 and 7 by Another are hidden while Me's private row shows.
        brw.SetPrivateFields(QStringLiteral("CON:Private"), QStringLiteral("CON:UniqueID"));
        brw.MapField(QStringLiteral("CON:LName"), 0);
        brw.MapField(QStringLiteral("CON:FName"), 1);
        brw.MapField(QStringLiteral("CON:Company"), 2);
        // The flag value picks the icon for column 3: flag 0 gives index 0 and no picture, flag 1
        // gives index 1, the first image in SetIcons.
        brw.MapIcon(QStringLiteral("CON:Private"), 3);
        brw.SetIcons({QStringLiteral("~private.bmp")});
    }
};

// A window of another thread: counts the presses of its one button.
int otherPressed = 0;
// Runs on its own thread to show that an open contact form blocks only its own thread; it counts
// presses in otherPressed.
class OtherWindow : public WindowController
{
public:
    OtherWindow() : WindowController(QStringLiteral("Other"), QStringLiteral("Other"))
    {
        window.Button("Press me");
    }
    int Init() override
    {
        if (const int level = WindowController::Init())
            return level;
        // Shown only once the base Init has returned GoOn.
        ShowWindow();
        return Level::GoOn;
    }
    int OnAccepted(int control) override
    {
        // Control 1 is the id of the one button, the id the test presses.
        if (control == 1)
            ++otherPressed;
        return WindowController::OnAccepted(control);
    }
};

// Chooses a contact for its caller.
class SelectContact : public SelectList
{
public:
    View view{AccessCON->GetTable()};
    StandardBrowseList brw;
    int list, selectButton, cancelButton;

    SelectContact() : SelectList(QStringLiteral("SelectContact"), QStringLiteral("Select a Contact"))
    {
        list = window.List({{"Last Name", {}, Qt::AlignLeft}});
        window.Buttons([&] {
            selectButton = window.Button("&Select").Name("Select");
            cancelButton = window.Button("Cancel").Name("Cancel");
        });
        SetArea(CurrentUserAccess[AccessArea::Contacts], QStringLiteral("Contacts"));
        RegisterKind(WindowThreadRegistry[WindowKind::Contacts]);
        UseTable(*RelationsCON);
        NoHelp();
        SetList(brw, view, *RelationsCON, list);
        // Binds the two buttons whose presses end the select list with Completed and Cancelled.
        SetSelectButtons(selectButton, cancelButton);
    }

protected:
    void SetUpListOrders() override
    {
        brw.AddOrder(view.ViewTable().KeyIndex("CON:LNameK"));
        brw.SetPrivateFields(QStringLiteral("CON:Private"), QStringLiteral("CON:UniqueID"));
        brw.MapField(QStringLiteral("CON:LName"), 0);
    }
};

ContactList* OpenList()
{
    // The cast assumes the window named "ContactList" is a ContactList; the result is null when no
    // such window is open.
    return static_cast<ContactList*>(FindWindow(QStringLiteral("ContactList")));
}

ContactForm* OpenForm()
{
    // Null when no contact form is open, which is how the tests check that a form has closed.
    return static_cast<ContactForm*>(FindWindow(QStringLiteral("ContactForm")));
}

Table& Contacts()
{
    return AccessCON->GetTable();
}

// A contact to write; by default it has no company, is not private (flag 0) and is created by the
// current user.
struct Contact
{
    QString lastName;
    QString company = {};
    int flag = 0;
    qint32 creator = Me;
};

// Writes contacts straight into the table, numbered after the highest number given.
void AddContacts(const std::vector<Contact>& contacts)
{
    std::vector<test::Fields> records;
    for (const Contact& contact : contacts)
        records.push_back({{"CON:LName", contact.lastName},
                           {"CON:FName", "F " + contact.lastName},
                           {"CON:Company", contact.company},
                           {"CON:Private", contact.flag},
                           {"CON:UniqueID", contact.creator},
                           {"CON:CreateLoginID", contact.creator == Me ? "me" : "other"}});
    // InsertNumbered assigns the record numbers, so later records always get higher numbers than
    // earlier ones.
    test::InsertNumbered(Contacts(), records);
}

// Contacts "Name 000", "Name 001" ... with numbers of so many digits.
std::vector<Contact> Numbered(int count, int digits)
{
    std::vector<Contact> contacts;
    for (int i = 0; i < count; ++i)
        contacts.push_back({QStringLiteral("Name %1").arg(i, digits, 10, QLatin1Char('0'))});
    return contacts;
}

qint64 ContactCount()
{
    // Starts at -1 so that, if RecordCount leaves it unset, it matches no expected count.
    qint64 count = -1;
    Contacts().RecordCount(count);
    return count;
}

} // namespace

class StandardListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFolder> folder;
    int formResponse = 0;

    // Start runs the list on a new window thread; the result is null if the list did not open.
    ContactList* StartList()
    {
        Start([] { RunProcedure<ContactList>(); });
        return OpenList();
    }

private slots:
    void initTestCase()
    {
        // The folder stays alive for the whole run, and cleanupTestCase releases it last.
        folder = std::make_unique<test::WindowFolder>();
        QVERIFY(folder->Hold({RelationsCON})); // the test's own hold, to write and count records
        // A fixed clock makes create dates predictable; the copy test moves it a day ahead to tell
        // the copy's date from the source's.
        SetFixedClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    }
    void cleanupTestCase() { folder.reset(); }
    void init()
    {
        // The globals and the table outlive each test, so they are reset here and not at
        // declaration.
        formSetup = {};
        CurrentUserAccess[AccessArea::Contacts] = 2;
        CurrentUserUniqueID = Me;
        UsrAccess::LoginID = QStringLiteral("me");
        // Each test starts from an empty contact table.
        test::RemoveAll(*AccessCON);
    }
    void cleanup()
    {
        // Closed in the order form, select list, list, since a list with its form open waits for
        // the form.
        if (ContactForm* form = OpenForm()) {
            form->CANCELACTION = 0; // a form left open asks nothing on the way out
            Press(*form, form->cancelButton);
        }
        if (WindowController* select = FindWindow(QStringLiteral("SelectContact")))
            Press(*select, QStringLiteral("Cancel"));
        if (ContactList* list = OpenList())
            Press(*list, list->closeButton);
        QVERIFY(!OpenForm());
        QVERIFY(!OpenList());
    }

    void aUserWhoMayOnlyViewGetsViewAndNoUpdates_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("view only") << 1;
        QTest::newRow("full") << 2;
    }
    // At level 1 Change reads "View", insert, delete and copy are disabled and the popup offers
    // neither Copy nor Print; Change and Print stay enabled at both levels.
    void aUserWhoMayOnlyViewGetsViewAndNoUpdates()
    {
        QFETCH(int, level);
        const bool full = level == 2;
        CurrentUserAccess[AccessArea::Contacts] = quint8(level);
        AddContacts({{"Adams"}, {"Baker"}});
        ContactList* list = StartList();
        QVERIFY(list);
        QCOMPARE(list->window.Label(list->changeButton),
                 full ? QStringLiteral("&Change") : QStringLiteral("View"));
        for (const int button : {list->insertButton, list->deleteButton, list->copyButton})
            QCOMPARE(list->window.IsEnabled(button), full);
        QVERIFY(list->window.IsEnabled(list->changeButton));
        QVERIFY(list->window.IsEnabled(list->printButton));
        QCOMPARE(list->brw.Popup().HasItem("Copy"), full);
        QCOMPARE(list->brw.Popup().HasItem("Print"), full);

        Press(*list, list->changeButton);
        ContactForm* form = OpenForm();
        QVERIFY(form);
        QCOMPARE(form->window.Caption(),
                 full ? QStringLiteral("Record will be Changed  (Adams)") : QStringLiteral("View Record"));
        QCOMPARE(form->window.IsHidden(form->okButton), !full);
        auto* entry = qobject_cast<QLineEdit*>(form->window.Widget(form->lastName));
        QCOMPARE(entry->isReadOnly(), !full);
        // Completing a view-only form still returns "cancelled".
        lastFormResponse = 0;
        // The view-only form has no visible OK, so it is completed by posting the event to its
        // thread; it still reports Cancelled.
        if (full)
            Press(*form, form->cancelButton);
        else
            PostEvent(Event::Completed, 0, form->Thread());
        WaitIdle();
        QVERIFY(!OpenForm());
        QCOMPARE(lastFormResponse, int(Response::Cancelled));
    }

    // Baker (flag 1) and Clark (flag 7) are private to Another and hidden; Adams is public and
    // Dixon is private but Me's own, so both show.
    void anotherUsersPrivateRecordIsNeverListed()
    {
        AddContacts({{"Adams", {}, 0, Another},
                     {"Baker", {}, 1, Another},
                     {"Clark", {}, 7, Another},
                     {"Dixon", {}, 1, Me}});
        ContactList* list = StartList();
        QCOMPARE(list->Names(), (QStringList{"Adams", "Dixon"}));
    }

    void thePrivateBoxIsForTheCreatorOnly_data()
    {
        QTest::addColumn<int>("creator");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("own record") << int(Me) << true;
        QTest::newRow("another user's record") << int(Another) << false;
    }
    void thePrivateBoxIsForTheCreatorOnly()
    {
        QFETCH(int, creator);
        QFETCH(bool, enabled);
        AddContacts({{"Adams", {}, 0, creator}});
        ContactList* list = StartList();
        Press(*list, list->changeButton);
        ContactForm* form = OpenForm();
        QVERIFY(form);
        QCOMPARE(form->window.IsEnabled(form->privateBox), enabled);
    }

    // With no rows only Insert stays enabled, since copy, print and change all need a highlighted
    // record.
    void copyIsDisabledOnAnEmptyList()
    {
        ContactList* list = StartList();
        QCOMPARE(list->brw.RowCount(), 0);
        QVERIFY(!list->window.IsEnabled(list->copyButton));
        QVERIFY(!list->window.IsEnabled(list->printButton));
        QVERIFY(!list->window.IsEnabled(list->changeButton));
        QVERIFY(list->window.IsEnabled(list->insertButton));
    }

    // The copy form opens in insert mode with the highlighted record's name and company, but its
    // private flag goes back to the field default and its number, create date and login are new,
    // with the number above both existing records.
    void copyOpensTheInsertFormWithTheHighlightedRecordsValues()
    {
        AddContacts({{"Adams", "Acme", 1, Me}, {"Baker", "Bolt"}});
        SetFixedClock(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        ContactList* list = StartList();
        PickRow(*list, list->list, 0);
        const qint32 sourceNumber = list->brw.Selected()->record.Long(Contacts().FieldIndex("CON:Num"));
        Press(*list, list->copyButton);
        ContactForm* form = OpenForm();
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QStringLiteral("Record will be Added  (New)"));
        const Record buffer = form->atOpen;
        QCOMPARE(buffer.Value("CON:LName").toString(), QStringLiteral("Adams"));
        QCOMPARE(buffer.Value("CON:Company").toString(), QStringLiteral("Acme"));
        QVERIFY(buffer.Value("CON:Num").toInt() > list->brw.Row(1)->record.Value("CON:Num").toInt());
        QVERIFY(buffer.Value("CON:Num").toInt() > sourceNumber);
        QCOMPARE(buffer.Value("CON:Private").toInt(), 0); // the field default
        QCOMPARE(buffer.Value("CON:CreateDate").toInt(), DayNumberFromDate(QDate(2026, 3, 15)));
        QCOMPARE(buffer.Value("CON:CreateLoginID").toString(), QStringLiteral("me"));
        // Saving the copy adds a third record, and the list highlights the new record by its
        // number.
        Press(*form, form->okButton);
        QVERIFY(!OpenForm());
        QCOMPARE(ContactCount(), 3);
        QCOMPARE(list->Names(), (QStringList{"Adams", "Adams", "Baker"}));
        QCOMPARE(list->brw.Selected()->record.Value("CON:Num").toInt(), buffer.Value("CON:Num").toInt());
    }

    // cancelAction 3 asks "Save Record" with Yes, No and Cancel; 1 saves without asking; 2 asks
    // "Changes will be lost!", where Yes drops the record and No keeps the form. The contacts
    // column is 2 whenever the record written at insert is kept.
    void closingTheInsertForm_data()
    {
        QTest::addColumn<int>("cancelAction");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<int>("contacts");
        const QList<int> none;
        const int yes = MessageButton::Yes, no = MessageButton::No, cancel = MessageButton::Cancel;
        QTest::newRow("unchanged: no question, no row")
            << 3 << QString() << none << QStringList{} << false << 1;
        QTest::newRow("changed, No: closes without the row")
            << 3 << "Evans" << QList<int>{no} << QStringList{"Save Record"} << false << 1;
        QTest::newRow("changed, Cancel: stays open")
            << 3 << "Evans" << QList<int>{cancel} << QStringList{"Save Record"} << true << 2;
        QTest::newRow("changed, Yes: saved")
            << 3 << "Evans" << QList<int>{yes} << QStringList{"Save Record"} << false << 2;
        QTest::newRow("offer to save only: saved without a question")
            << 1 << "Evans" << none << QStringList{} << false << 2;
        QTest::newRow("ask only, Yes: closes without the row")
            << 2 << "Evans" << QList<int>{yes} << QStringList{"Changes will be lost!"} << false << 1;
        QTest::newRow("ask only, No: stays open")
            << 2 << "Evans" << QList<int>{no} << QStringList{"Changes will be lost!"} << true << 2;
    }
    void closingTheInsertForm()
    {
        QFETCH(int, cancelAction);
        QFETCH(QString, typed);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, stillOpen);
        QFETCH(int, contacts);
        AddContacts({{"Adams"}});
        ContactList* list = StartList();
        Press(*list, list->insertButton);
        ContactForm* form = OpenForm();
        QVERIFY(form);
        // Insert writes a row for the new record's number before anything is typed, so the count
        // is already 2.
        QCOMPARE(ContactCount(), 2); // the row added for the new record's number
        form->CANCELACTION = cancelAction;
        if (!typed.isEmpty())
            Type(*form, form->lastName, typed);
        test::MessageRecorder boxes;
        boxes.answers = answers;
        Press(*form, form->cancelButton);
        QCOMPARE(boxes.Captions(), asked);
        // Only the "Save Record" box is checked for its buttons and default, which is Cancel; the
        // other box is checked for its text alone.
        if (asked == QStringList{"Save Record"}) {
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Do you want to save the changes to this record?"));
            QCOMPARE(boxes.boxes[0].buttons,
                     int(MessageButton::Yes | MessageButton::No | MessageButton::Cancel));
            QCOMPARE(boxes.boxes[0].defaultButton, int(MessageButton::Cancel));
        } else if (!asked.isEmpty()) {
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Are you sure you want to cancel?"));
        }
        QCOMPARE(bool(OpenForm()), stillOpen);
        QCOMPARE(ContactCount(), qint64(contacts));
        if (stillOpen)
            QCOMPARE(qobject_cast<QLineEdit*>(form->window.Widget(form->lastName))->text(), typed);
    }

    // Insert, OK; Insert again, Cancel, No: the record written before stays, in the table and the list.
    void aCancelledInsertKeepsTheRecordWrittenBefore_data()
    {
        QTest::addColumn<bool>("insertedBefore");
        QTest::newRow("the first insert of the window") << false;
        QTest::newRow("after a record was added in the same window") << true;
    }
    // Answering No drops only the record of this insert; a record saved earlier from the same list
    // stays both in the table and in the list.
    void aCancelledInsertKeepsTheRecordWrittenBefore()
    {
        QFETCH(bool, insertedBefore);
        AddContacts({{"Adams"}});
        ContactList* list = StartList();
        if (insertedBefore) {
            Press(*list, list->insertButton);
            Type(*OpenForm(), OpenForm()->lastName, "Baker");
            Press(*OpenForm(), OpenForm()->okButton);
            QVERIFY(!OpenForm());
        }
        Press(*list, list->insertButton);
        ContactForm* form = OpenForm();
        QVERIFY(form);
        Type(*form, form->lastName, "Evans");
        test::MessageRecorder boxes;
        boxes.answers = {MessageButton::No};
        Press(*form, form->cancelButton);
        QCOMPARE(boxes.Captions(), QStringList{"Save Record"});
        QVERIFY(!OpenForm());
        const QStringList kept = insertedBefore ? QStringList{"Adams", "Baker"} : QStringList{"Adams"};
        QCOMPARE(ContactCount(), qint64(kept.size()));
        QCOMPARE(list->Names(), kept);
    }

    void aRefusedSaveKeepsTheValuesEntered()
    {
        ContactList* list = StartList();
        Press(*list, list->insertButton);
        ContactForm* form = OpenForm();
        // Set after the form has opened; ValidateRecord reads it when OK is pressed.
        formSetup.refuseSave = true;
        Type(*form, form->lastName, "Evans");
        Press(*form, form->okButton);
        QCOMPARE(OpenForm(), form);
        QCOMPARE(qobject_cast<QLineEdit*>(form->window.Widget(form->lastName))->text(),
                 QStringLiteral("Evans"));
        formSetup.refuseSave = false;
        Press(*form, form->okButton);
        QVERIFY(!OpenForm());
        QCOMPARE(list->Names(), QStringList{"Evans"});
    }

    void deleteAsksAndNeverOpensTheForm_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("Yes deletes") << int(MessageButton::Yes) << QStringList{"Baker"};
        QTest::newRow("No keeps") << int(MessageButton::No) << QStringList{"Adams", "Baker"};
    }
    void deleteAsksAndNeverOpensTheForm()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        AddContacts({{"Adams"}, {"Baker"}});
        ContactList* list = StartList();
        test::MessageRecorder boxes;
        boxes.answers = {answer};
        bool formSeen = false;
        // Checked while the box is showing: the delete confirmation must appear with no form open.
        boxes.onShow = [&](const MessageBoxRequest&) { formSeen = OpenForm() && OpenForm()->IsOpen(); };
        Press(*list, list->deleteButton);
        QCOMPARE(boxes.Captions(), QStringList{"Confirm Delete"});
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("Are you sure you want to delete the highlighted record?"));
        QVERIFY(!formSeen);
        QCOMPARE(list->Names(), left);
    }

    void aFormLeavesOtherThreadsUsableAndItsListWaitsForIt()
    {
        AddContacts({{"Baker"}, {"Dixon"}});
        ContactList* list = StartList();
        Press(*list, list->insertButton);
        ContactForm* form = OpenForm();
        QVERIFY(form);
        // The form runs on the list's thread, so the list waits for it while other threads go on.
        QCOMPARE(form->Thread(), list->Thread());

        // Another thread's window works while the form is open.
        otherPressed = 0;
        Start([] { RunProcedure<OtherWindow>(); });
        WindowController* other = FindWindow(QStringLiteral("Other"));
        QVERIFY(other);
        QVERIFY(other->window.Root()->isEnabled());
        Press(*other, 1);
        QCOMPARE(otherPressed, 1);
        PostEvent(Event::CloseWindow, 0, other->Thread());
        WaitIdle();
        QVERIFY(!FindWindow(QStringLiteral("Other")));

        // A refresh while the form is open leaves the list as it was.
        AddContacts({{"Adams"}});
        BroadcastRefresh();
        WaitIdle();
        QCOMPARE(list->Names(), (QStringList{"Baker", "Dixon"}));

        Type(*form, form->lastName, "Carter");
        Press(*form, form->okButton);
        QVERIFY(!OpenForm());
        // After OK the list holds both the saved Carter and the Adams added earlier, and Carter is
        // highlighted.
        QCOMPARE(list->Names(), (QStringList{"Adams", "Baker", "Carter", "Dixon"}));
        QCOMPARE(list->SelectedName(), QStringLiteral("Carter"));
    }

    void nextInTheFormSavesAndStepsToTheNextRow()
    {
        AddContacts({{"Adams"}, {"Baker"}, {"Clark"}});
        ContactList* list = StartList();
        PickRow(*list, list->list, 1);
        Press(*list, list->changeButton);
        ContactForm* form = OpenForm();
        // Caption format is "Record will be Changed" plus two spaces and the record's name in
        // brackets.
        QCOMPARE(form->window.Caption(), QStringLiteral("Record will be Changed  (Baker)"));
        Type(*form, form->company, "Bolt");
        Press(*form, form->nextButton);
        form = OpenForm();
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QStringLiteral("Record will be Changed  (Clark)"));
        // The company typed before Next is saved and shown in Baker's row before the form reopens
        // on Clark.
        QCOMPARE(list->brw.Row(1)->texts[2], QStringLiteral("Bolt"));
        // At the last row there is nothing to step to: the form closes.
        Press(*form, form->nextButton);
        QVERIFY(!OpenForm());
        QCOMPARE(list->SelectedName(), QStringLiteral("Clark"));
    }

    void printHandsOverTheHighlightedRecordsNumber_data()
    {
        QTest::addColumn<bool>("fromPopup");
        QTest::newRow("Print button") << false;
        QTest::newRow("popup item") << true;
    }
    void printHandsOverTheHighlightedRecordsNumber()
    {
        QFETCH(bool, fromPopup);
        AddContacts({{"Adams"}, {"Baker"}});
        ContactList* list = StartList();
        PickRow(*list, list->list, 1);
        if (fromPopup) {
            // At full access the popup has two items, and the second is Print; triggering it must
            // act like the Print button.
            const QList<QAction*> items = list->brw.Popup().Menu()->actions();
            QCOMPARE(items.size(), 2);
            QCOMPARE(items[1]->text(), QStringLiteral("Print"));
            items[1]->trigger();
            WaitIdle();
        } else {
            Press(*list, list->printButton);
        }
        QCOMPARE(list->printed.size(), size_t(1));
        QCOMPARE(list->printed[0], list->brw.Row(1)->record.Long(Contacts().FieldIndex("CON:Num")));
    }

    void aPrivateRowShowsItsIcon()
    {
        // Images go into a temporary folder; the folder setting is cleared at the end so later
        // tests use none.
        QTemporaryDir images;
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(images.filePath(QStringLiteral("~PRIVATE.BMP")), "BMP"));
        WindowDescription::SetImageFolder(images.path());
        AddContacts({{"Adams", {}, 0, Me}, {"Baker", {}, 1, Me}});
        ContactList* list = StartList();
        QAbstractItemModel* model = list->window.ListModel(list->list);
        // Column 3 holds the icon index taken from the flag: 0 for Adams, 1 for the private Baker.
        QCOMPARE(list->brw.Row(0)->icons[3], 0);
        QCOMPARE(list->brw.Row(1)->icons[3], 1);
        QVERIFY(model->data(model->index(0, 3), Qt::DecorationRole).isNull());
        QVERIFY(!model->data(model->index(1, 3), Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model->data(model->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Baker"));
        WindowDescription::SetImageFolder({});
    }

    void aSelectListLeavesTheChosenRecordInTheCallersBuffer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("response");
        QTest::addColumn<QString>("inBuffer");
        QTest::newRow("Select") << "Select" << int(Response::Completed) << "Baker";
        QTest::newRow("Cancel") << "Cancel" << int(Response::Cancelled) << "";
    }
    void aSelectListLeavesTheChosenRecordInTheCallersBuffer()
    {
        QFETCH(QString, button);
        QFETCH(int, response);
        QFETCH(QString, inBuffer);
        AddContacts({{"Adams"}, {"Baker"}, {"Clark", {}, 1, Another}});
        int answered = 0;
        QString chosen;
        // The lambda runs on the select list's thread: it opens the relation, clears the buffer
        // and sets the Select request before the list starts, then reads the buffer after the list
        // returns and closes the relation.
        Start([&] {
            RelationsCON->Open();
            AccessCON->Buffer().Clear();
            CurrentContext().GlobalRequestCode = Request::Select;
            answered = RunProcedure<SelectContact>();
            chosen = response == Response::Completed
                         ? AccessCON->Buffer().Text(Contacts().FieldIndex("CON:LName"))
                         : QString();
            RelationsCON->Close();
        });
        WindowController* select = FindWindow(QStringLiteral("SelectContact"));
        QVERIFY(select);
        // The test expects the Contacts slot of the registry to stay 0 while the select list is
        // open.
        QCOMPARE(WindowThreadRegistry[WindowKind::Contacts], 0);
        // Clark is private to Another and hidden, so row 1 is Baker.
        PickRow(*select, static_cast<SelectContact*>(select)->list, 1);
        Press(*select, button);
        QVERIFY(!FindWindow(QStringLiteral("SelectContact")));
        QCOMPARE(answered, response);
        QCOMPARE(chosen, inBuffer);
    }

    void theSheetsTabChoosesTheOrder()
    {
        // By company, Baker's "Alpha" sorts before Adams's "Zeta", the reverse of the last-name
        // order.
        AddContacts({{"Adams", "Zeta"}, {"Baker", "Alpha"}});
        ContactList* list = StartList();
        QCOMPARE(list->Names(), (QStringList{"Adams", "Baker"}));
        PickTab(*list, list->sheet, 2);
        QCOMPARE(list->Names(), (QStringList{"Baker", "Adams"}));
        QCOMPARE(list->brw.Order(), 2);
    }

    void typingInTheListFindsTheFirstMatchWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        // "sm" finds "smart" and "sMi" finds "Smith" whatever the case; "zz" lies past every name
        // and lands on the last row, and "a" lands on the first.
        QTest::newRow("lower case") << "sm"
                                    << "smart";
        QTest::newRow("mixed case") << "sMi"
                                    << "Smith";
        QTest::newRow("upper case") << "SMY"
                                    << "Smyth";
        QTest::newRow("beyond the last") << "zz"
                                         << "Young";
        QTest::newRow("before the first") << "a"
                                          << "Adams";
    }
    void typingInTheListFindsTheFirstMatchWithoutRegardToCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        AddContacts({{"Adams"}, {"Baker"}, {"smart"}, {"Smith"}, {"Smyth"}, {"Young"}});
        ContactList* list = StartList();
        // Keys typed into the list widget itself go to byName, whose entry id is 0.
        QTest::keyClicks(list->window.Widget(list->list), typed);
        WaitIdle();
        QCOMPARE(list->byName.Text(), typed);
        QCOMPARE(list->SelectedName(), found);
    }

    void typingIntoTheLocatorsEntryFindsTheCompany()
    {
        AddContacts({{"Adams", "Zeta"}, {"Baker", "Alpha"}, {"Clark", "bolt"}, {"Dixon", "Crane"}});
        ContactList* list = StartList();
        // Tab 2 makes the company order current, so the Find entry drives byCompany.
        PickTab(*list, list->sheet, 2);
        Type(*list, list->findEntry, "BO");
        QCOMPARE(list->byCompany.Text(), QStringLiteral("BO"));
        // "BO" matches the lower-case "bolt", so Clark is highlighted.
        QCOMPARE(list->SelectedName(), QStringLiteral("Clark"));
    }

    // A refresh tick re-reads a list only when its file has changed, and keeps the user's first visible row
    // and highlighted record where they were.
    void aRefreshKeepsTheFirstVisibleRowAndReadsOnlyAfterAChange_data()
    {
        // Each row gives a change to make, whether the refresh should read pages, and the names
        // expected at the top of the screen and in the first held row.
        QTest::addColumn<std::function<void()>>("change");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("first");
        const auto remove = [](const QString& name) {
            Table& table = Contacts();
            View all(table);
            std::vector<ViewRow> rows;
            // Reads up to 1000 rows, enough for the 150 plus the few added, and deletes every row
            // with the given last name.
            all.Read({}, Direction::Forward, 1000, rows);
            for (const ViewRow& row : rows) {
                if (row.record.Value("CON:LName").toString() == name) {
                    QVERIFY(table.FetchRow(row.position.rowId));
                    QVERIFY(table.Delete());
                }
            }
        };
        QTest::newRow("nothing changed: nothing read") << std::function<void()>([] {}) << false << "Name 040"
                                                       << "Name 000";
        // "Aaron" sorts before every held row and "Name 040a" just after the top row; the top
        // stays "Name 040" and the first held row becomes "Aaron".
        QTest::newRow("records added above and below the top row") << std::function<void()>([] {
            AddContacts({{"Aaron"}, {"Name 040a"}});
        }) << true << "Name 040"
                                                                   << "Aaron";
        QTest::newRow("the top row deleted: the next takes its place")
            << std::function<void()>([remove] { remove("Name 040"); }) << true << "Name 041"
            << "Name 000";
    }
    void aRefreshKeepsTheFirstVisibleRowAndReadsOnlyAfterAChange()
    {
        QFETCH(std::function<void()>, change);
        QFETCH(bool, reads);
        QFETCH(QString, top);
        QFETCH(QString, first);
        // 150 rows in a 600 by 400 window make the list scroll, so the top row and the highlighted
        // row can differ.
        AddContacts(Numbered(150, 3));
        ContactList* list = StartList();
        list->window.Root()->resize(600, 400);
        WaitIdle();
        auto* tree = qobject_cast<QTreeView*>(list->window.Widget(list->list));
        PickRow(*list, list->list, 42);
        // Row 42 is highlighted and row 40 is scrolled to the top, so the test can tell the first
        // visible row from the selection.
        tree->scrollTo(tree->model()->index(40, 0), QAbstractItemView::PositionAtTop);
        WaitIdle();
        const auto topName = [&] { return list->brw.Row(tree->indexAt(QPoint(0, 0)).row())->texts.value(0); };
        QCOMPARE(topName(), QStringLiteral("Name 040"));
        // A count of pages read so far; the refresh must raise it only when the table changed.
        const int pages = list->brw.PagesRead();

        change();
        PostEvent(RefreshEvent, 0, list->Thread());
        WaitIdle();
        QCOMPARE(list->brw.PagesRead() > pages, reads);
        QCOMPARE(topName(), top);
        // In every case the highlighted record stays "Name 042".
        QCOMPARE(list->SelectedName(), QStringLiteral("Name 042"));
        QCOMPARE(list->brw.Row(0)->texts.value(0), first);
    }

    // A write re-reads at once only the lists in sight: a list whose window is minimised or under another
    // reads nothing at the refresh, and reads when it is drawn again.
    void aListOutOfSightReadsWhenItIsDrawnAgain_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("in sight") << "in sight";
        QTest::newRow("minimised") << "minimised";
        QTest::newRow("under another window") << "under another window";
    }
    void aListOutOfSightReadsWhenItIsDrawnAgain()
    {
        QFETCH(QString, where);
        AddContacts({{"Baker"}});
        ContactList* list = StartList();
        auto* child = qobject_cast<QMdiSubWindow*>(list->window.Root());
        QVERIFY(child);
        QMdiSubWindow* above = nullptr;
        if (where == QLatin1String("minimised")) {
            child->showMinimized();
        } else if (where == QLatin1String("under another window")) {
            // A maximised window added above the list hides it without minimising it.
            above = ProgramFrame->ChildArea()->addSubWindow(new QWidget);
            above->showMaximized();
        }
        WaitIdle();
        const int pages = list->brw.PagesRead();

        AddContacts({{"Adams"}});
        BroadcastRefresh();
        WaitIdle();
        if (where == QLatin1String("in sight")) {
            QCOMPARE(list->Names(), (QStringList{"Adams", "Baker"}));
            return;
        }
        // A list out of sight reads no pages at the refresh and still shows only Baker.
        QCOMPARE(list->brw.PagesRead(), pages);
        QCOMPARE(list->Names(), QStringList{"Baker"});

        if (above) {
            delete above;
        } else {
            child->showNormal();
        }
        // QTRY_COMPARE waits for the read that follows once the list is drawn again.
        QTRY_COMPARE(list->Names(), (QStringList{"Adams", "Baker"}));
    }

    // A value that the list's filter names is read at each tick: when it has changed, the list reads again.
    void aRefreshReadsAgainWhenAValueTheFilterNamesChanges()
    {
        AddContacts({{"Adams"}, {"Baker"}});
        ContactList* list = StartList();
        QString hidden = QStringLiteral("Adams");
        // The bound function is read at each refresh, so changing the captured string changes the
        // filter's value without calling SetFilter again.
        list->view.Names().Bind(QStringLiteral("HIDDEN"), [&hidden] { return QVariant(hidden); });
        QVERIFY(list->view.SetFilter(QStringLiteral("CON:LName <> HIDDEN")));
        PostEvent(RefreshEvent, 0, list->Thread());
        WaitIdle();
        QCOMPARE(list->Names(), QStringList{"Baker"});
        const int pages = list->brw.PagesRead();
        // A second refresh with the same value reads no pages.
        PostEvent(RefreshEvent, 0, list->Thread());
        WaitIdle();
        QCOMPARE(list->brw.PagesRead(), pages);
        hidden = QStringLiteral("Baker");
        PostEvent(RefreshEvent, 0, list->Thread());
        WaitIdle();
        QCOMPARE(list->Names(), QStringList{"Adams"});
    }

    // However far the user scrolls, the list holds a bounded window of rows around the screen, and reads
    // the rows it let go again when the user comes back.
    void aLongListHoldsABoundedWindowOfRows()
    {
        // Twice the maximum row count, with four digits so the zero padding keeps text order.
        AddContacts(Numbered(2 * BrowseList::MaxRows, 4));
        ContactList* list = StartList();
        list->window.Root()->resize(600, 400);
        WaitIdle();
        auto* tree = qobject_cast<QTreeView*>(list->window.Widget(list->list));
        // Strictly ascending first-column texts show that no row is held twice or out of order
        // after pages are dropped and read.
        const auto contiguous = [&] {
            for (int row = 1; row < list->brw.RowCount(); ++row)
                if (list->brw.Row(row)->texts[0] <= list->brw.Row(row - 1)->texts[0])
                    return false;
            return true;
        };
        // Repeated scrolls to the bottom, each followed by WaitIdle, let the list read page after
        // page.
        for (int scroll = 0; scroll < 12; ++scroll) {
            tree->scrollToBottom();
            WaitIdle();
        }
        QVERIFY(list->brw.RowCount() <= BrowseList::MaxRows);
        // The first held row is past "Name 0000", so the rows scrolled away from were let go.
        QVERIFY(list->brw.Row(0)->texts[0] > QStringLiteral("Name 0000"));
        QVERIFY(list->brw.Row(list->brw.RowCount() - 1)->texts[0] > QStringLiteral("Name 0500"));
        QVERIFY(contiguous());
        // Scrolls up until "Name 0000" is held again, at most 20 times, since each pass may read
        // only one page.
        for (int scroll = 0; scroll < 20 && list->brw.Row(0)->texts[0] != QStringLiteral("Name 0000");
             ++scroll) {
            tree->scrollToTop();
            WaitIdle();
        }
        QCOMPARE(list->brw.Row(0)->texts[0], QStringLiteral("Name 0000"));
        QVERIFY(list->brw.RowCount() <= BrowseList::MaxRows);
        QVERIFY(contiguous());
    }

    void aLongListReadsPagesAsItScrolls()
    {
        AddContacts(Numbered(1000, 4));
        ContactList* list = StartList();
        list->window.Root()->resize(600, 400);
        WaitIdle();
        // The first read holds exactly one page.
        QCOMPARE(list->brw.RowCount(), BrowseList::PageRows);
        auto* tree = qobject_cast<QTreeView*>(list->window.Widget(list->list));
        tree->scrollToBottom();
        WaitIdle();
        QVERIFY(list->brw.RowCount() > BrowseList::PageRows);
        QVERIFY(list->brw.RowCount() < 1000);

        // The last rows, and back up from there.
        Press(*list, list->bottomTool);
        QCOMPARE(list->SelectedName(), QStringLiteral("Name 0999"));
        // Jumping to the bottom holds at most a page, ending at "Name 0999".
        QVERIFY(list->brw.RowCount() <= BrowseList::PageRows);
        tree->scrollToTop();
        WaitIdle();
        // Scrolling up from the bottom stops at "Name 0880", 120 rows above the last, while "Name
        // 0999" stays highlighted.
        QCOMPARE(list->brw.Row(0)->texts[0], QStringLiteral("Name 0880"));
        QCOMPARE(list->SelectedName(), QStringLiteral("Name 0999"));
    }
};

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(StandardListTest)
#include "tst_StandardList.moc"
