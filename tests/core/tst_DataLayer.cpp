/*
 * Tests each table's access and relations objects on a fresh, empty data folder per test. Covered:
 * value-list checks on insert, auto numbers, new-user defaults, record defaults, side files
 * removed on delete, which writes post refresh events to which window threads, case-insensitive
 * duplicates, the hidden row of a new-record form open in another process, and file enciphering.
 * init swaps the refresh poster for a recorder into posts_, registers a Date View list on thread
 * 5, counts program-end requests and fixes the clock. cleanup closes every table until its open
 * count is zero, then drops the folder and restores each hook. Tables are looked up by the prefix
 * before the first colon, so "LOG:LogType" and "LOG" reach the same table.
 */
#include "core/BroadcastRefresh.h"
#include "core/DataLayer.h"
#include "core/SharedState.h"
#include "core/Tables.h"
#include "DataFolder.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/runtime/Clock.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"
#include "platform/store/WorkerRead.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace jornix;
using namespace jornix::test;

namespace {

// A list window of Date View is open on this thread in every test, so that a refresh shows.
constexpr ThreadNumber DateViewThread = 5;

// A table's FileManager, which holds the buffer and does inserts and fetches, paired with its
// TableRelations, which opens, closes, updates and deletes; setUpAndTearDownOpenNoFile checks that
// relations->Access() is that same FileManager.
struct TablePair
{
    FileManager* access;
    TableRelations* relations;
};

TablePair Of(const QString& prefix)
{
    // The hash is rebuilt on every call, so it always reads the current globals; after
    // KillDataLayer it yields null pointers, and after InitDataLayer the new objects.
    const QHash<QString, TablePair> pairs{
        {"LOG", {AccessLOG, RelationsLOG}},      {"USR", {AccessUSR, RelationsUSR}},
        {"REM", {AccessREM, RelationsREM}},      {"TSK", {AccessTSK, RelationsTSK}},
        {"CON", {AccessCON, RelationsCON}},      {"SCR", {AccessSCR, RelationsSCR}},
        {"STK", {AccessSTK, RelationsSTK}},      {"MSC", {AccessMSC, RelationsMSC}},
        {"LLA_", {AccessLLA_, RelationsLLA_}},   {"LLL_", {AccessLLL_, RelationsLLL_}},
        {"OLD10", {AccessOLD10, RelationsOLD10}}};
    // section(':', 0, 0) keeps the text before the first colon: "LLL_:Style" gives "LLL_" and
    // "LOG" stays "LOG". An unknown prefix gives a pair of null pointers.
    return pairs.value(prefix.section(':', 0, 0));
}

int NumberField(FileManager& access)
{
    const Table& table = access.GetTable();
    // The number field is the first component of the table's auto-number key.
    return table.Key(table.AutoNumberKey()).components.front();
}

qint64 Count(FileManager& access)
{
    // Starts at -1, so a count the call leaves unset cannot pass as 0.
    qint64 count = -1;
    access.GetTable().RecordCount(count);
    return count;
}

// A new record with the table's defaults and the given number, written without priming.
int AddNumbered(FileManager& access, qint32 number)
{
    // The buffer is cleared first, so no value from an earlier fetch or priming leaks into the new
    // record.
    access.GetTable().ClearBuffer();
    access.SetFieldDefaults();
    access.Buffer().SetValue(NumberField(access), number);
    // InsertQuiet posts no refresh, as onlyTheListTablesRefreshAfterWrites checks, so setting up
    // rows does not add to posts_.
    return access.InsertQuiet();
}

int SelectNumber(FileManager& access, qint32 number)
{
    access.GetTable().ClearBuffer();
    access.Buffer().SetValue(NumberField(access), number);
    // Fetches through the auto-number key and returns the severity, with Benign when the record
    // exists.
    return access.FetchQuiet(access.GetTable().AutoNumberKey());
}

// A new-record form in another copy of the program on the same data folder: a process of its own that opens
// the table, primes a new record as the form does when it opens, tells the parent the record's number and
// its row, and presses OK when the parent says so, telling the answer (the severity of the insert).
struct FormInAnotherCopy
{
    // Stays -1 when the fork never happens, and the destructor acts only when this is positive.
    pid_t pid = -1;
    // told is the parent's read end of the child's answers; go is the parent's write end of the
    // start signal.
    int told = -1, go = -1;
    qint32 number = 0;
    qint64 row = 0;

    bool Open(const QString& prefix)
    {
        int answers[2], start[2];
        if (pipe(answers) != 0 || pipe(start) != 0)
            return false;
        pid = fork();
        // The child's branch. It works on its own copies of the data layer globals, which is why
        // the test closes the table in this process before forking.
        if (pid == 0) {
            close(answers[0]);
            close(start[1]);
            FileManager& access = *Of(prefix).access;
            // Left as zeros when opening or priming fails, so the parent's Open returns false.
            qint64 primed[2] = {0, 0};
            if (Of(prefix).relations->Open() == Severity::Benign &&
                access.PrepareRecord() == Severity::Benign) {
                primed[0] = access.Buffer().Long(NumberField(access));
                primed[1] = access.PrimedRow();
            }
            (void)!write(answers[1], primed, sizeof primed);
            char ok = 0;
            qint64 level = -1;
            // If the parent closes go without writing, read returns 0, no insert runs and -1 is
            // sent back.
            if (read(start[0], &ok, 1) == 1)
                level = access.Insert();
            (void)!write(answers[1], &level, sizeof level);
            // The child also skips the teardown of the test objects and tables it inherited from
            // the parent.
            _exit(0); // no destructor runs
        }
        // Each side closes the pipe ends it does not use, so end-of-file reaches the reader once
        // the other side closes.
        close(answers[1]);
        close(start[0]);
        told = answers[0];
        go = start[1];
        qint64 primed[2] = {0, 0};
        // Blocks until the child has primed its record.
        if (read(told, primed, sizeof primed) != sizeof primed)
            return false;
        number = qint32(primed[0]);
        row = primed[1];
        // A number of 0 or a row of 0 means the child could not prime, so the form is not usable.
        return number > 0 && row > 0;
    }
    // The form's OK: the severity of the insert.
    qint64 PressOk()
    {
        qint64 level = -1;
        (void)!write(go, "k", 1);
        // If the child dies before answering, the short read leaves -1.
        if (read(told, &level, sizeof level) != sizeof level)
            level = -1;
        return level;
    }
    ~FormInAnotherCopy()
    {
        if (pid > 0) {
            // go is closed first, so a child still blocked on its read gets end-of-file and exits;
            // waitpid then reaps it without hanging.
            close(go);
            close(told);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The numbers of the records that a list in key order shows.
QList<qint32> ListedNumbers(Table& table, int numberField)
{
    QList<qint32> numbers;
    View view(table);
    view.SetOrder(table.AutoNumberKey());
    std::vector<ViewRow> rows;
    // Reads up to 1000 rows forward from the start. A failed read yields {-1}, so the comparison
    // fails visibly instead of matching an empty list.
    if (!view.Read({}, Direction::Forward, 1000, rows))
        return {-1};
    for (const ViewRow& row : rows)
        numbers << qint32(row.record.Long(numberField));
    return numbers;
}

} // namespace

class DataLayerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new empty folder per test, so no file from an earlier test is seen.
        folder_ = std::make_unique<test::DataFolder>();
        posts_.clear();
        // Every post must be a refresh event; the recorder keeps only the target thread, in the
        // order the posts arrive.
        SetRefreshPoster([this](int event, int, ThreadNumber thread) {
            QCOMPARE(event, RefreshEvent);
            posts_ << thread;
        });
        // With a Date View list on thread 5, every refreshing write posts there.
        WindowThreadRegistry[WindowKind::DateView] = DateViewThread;
        ended_ = 0;
        // Program-end requests are counted instead of ending the test program; the missing-file
        // test expects one.
        SetProgramEndHandler([this](int) { ++ended_; });
        // The fixed 10:00 is what the new-user unique IDs are derived from.
        SetFixedClock(QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
    }
    void cleanup()
    {
        // Tests may open a table more than once, so each table is closed until its count reaches
        // zero; the next test then starts with everything closed.
        for (const char* prefix : {"LOG", "USR", "REM", "TSK", "CON", "SCR", "STK", "MSC", "LLA_", "LLL_"}) {
            Table& table = Of(prefix).access->GetTable();
            while (table.OpenCount() > 0)
                Of(prefix).relations->Close();
        }
        folder_.reset();
        SetRefreshPoster({});
        SetProgramEndHandler({});
        SetFixedClock({});
        WindowThreadRegistry.fill(0);
        // Reset because aWriteReachesOnlyTheOpenListsInOrder sets it to 1.
        RefreshSuppressed = 0;
    }

    void aValueOutsideItsListIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refreshed");
        // refreshed is true for the list tables (LOG, REM, TSK, LLL_) and false for USR and MSC. A
        // refused insert on a list table still posts one refresh to Date View.
        QTest::newRow("log type 4")
            << "LOG:LogType" << 4
            << "The value of Log Type must be in the list : 'None','Home','Work','Other'." << true;
        QTest::newRow("a negative log type") << "LOG:LogType" << -1
                                             << "The value of Log Type must be in the list : "
                                                "'None','Home','Work','Other'."
                                             << true;
        QTest::newRow("link type 4") << "REM:LinkType" << 4
                                     << "The value of Link Type must be in the list : "
                                        "'No Link','Log Event','Contact','Task'."
                                     << true;
        QTest::newRow("priority 0") << "TSK:Priority" << 0
                                    << "The value of Priority must be in the list : 'High','Medium','Low'."
                                    << true;
        QTest::newRow("output format 1")
            << "LLL_:OutputFormat" << 1
            << "The value of Output Format must be in the list : "
               "'Preview','Printer','PDF','RTF','HTML','MHTML','BMP','JPG','EMF','XML','XLS','TXT'."
            << true;
        QTest::newRow("style 4") << "LLL_:Style" << 4
                                 << "The value of Style must be in the list : "
                                    "'Summary','Detail','One Record per Page'."
                                 << true;
        QTest::newRow("layout type 0") << "LLL_:Type" << 0
                                       << "The value of List, Card or Label must be in the list : "
                                          "'List','Card','Label'."
                                       << true;
        QTest::newRow("scrap book access 3")
            << "USR:ScrapBookAccess" << 3
            << "The value of Scrap Book Access must be in the list : 'None','Read-Only','Full'." << false;
        QTest::newRow("report designer access 1")
            << "USR:ReportDesignerAccess" << 1
            << "The value of Report Designer Access must be in the list : 'None','Full'." << false;
        QTest::newRow("record type 5") << "MSC:MiscType" << 5
                                       << "The value of MSC:MiscType must be in the list : "
                                          "'Log Event','Reminder','Task','Contact'."
                                       << false;
        QTest::newRow("report type 5 in the first field")
            << "MSC:F1ReportType" << 5
            << "The value of MSC:F1ReportType must be in the list : "
               "'String','Numeric','Boolean','Date','Barcode','Image'."
            << false;
        QTest::newRow("report type 5 in the sixth field")
            << "MSC:F6ReportType" << 5
            << "The value of MSC:F6ReportType must be in the list : "
               "'String','Numeric','Boolean','Date','Barcode','Image'."
            << false;
        QTest::newRow("control kind 5 in the sixth field")
            << "MSC:F6Type" << 5
            << "The value of Type must be in the list : 'Text Box','Drop List','Combo Box','Check Box'."
            << false;
    }
    void aValueOutsideItsListIsRefusedAndNothingIsWritten()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(QString, message);
        QFETCH(bool, refreshed);
        FileManager& access = *Of(field).access;
        QCOMPARE(Of(field).relations->Open(), int(Severity::Benign));
        QCOMPARE(access.PrepareRecord(), int(Severity::Benign));
        // Counted after priming, which may add the form's numbered row, so the refused insert must
        // leave this count unchanged.
        const qint64 primed = Count(access);
        const QVariant before = access.Buffer().Value(field);
        access.Buffer().SetValue(field, value);
        MessageRecorder user;
        QCOMPARE(access.Insert(), int(Severity::Notify));
        QCOMPARE(user.Captions(), QStringList{"Value Error"});
        QCOMPARE(user.boxes[0].text, message);
        QCOMPARE(posts_, refreshed ? QList<int>{DateViewThread} : QList<int>{});
        QCOMPARE(Count(access), primed);
        // A count of 1 means the only row is the one priming added, numbered 1, and it must still
        // hold its original value.
        if (primed == 1) {
            // Only the row priming added is there, with its defaults.
            QCOMPARE(SelectNumber(access, 1), int(Severity::Benign));
            QCOMPARE(access.Buffer().Value(field), before);
        }
    }

    void numbersAreOneAboveTheHighestEverGiven_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<bool>("deleteTop");
        QTest::addColumn<int>("next");
        // Numbers are one above the highest ever given, not the highest present. For example, {3,
        // 41} with 41 deleted still gives 42, and a primed and deleted 1 gives 2.
        QTest::newRow("an empty log") << "LOG" << QList<int>{} << false << 1;
        QTest::newRow("a log whose highest is 41") << "LOG" << QList<int>{3, 41} << false << 42;
        QTest::newRow("a deleted top log event") << "LOG" << QList<int>{3, 41} << true << 42;
        QTest::newRow("a cancelled new log event") << "LOG" << QList<int>{} << true << 2;
        QTest::newRow("empty reminders") << "REM" << QList<int>{} << false << 1;
        QTest::newRow("tasks whose highest is 41") << "TSK" << QList<int>{41} << false << 42;
        QTest::newRow("empty contacts") << "CON" << QList<int>{} << false << 1;
        QTest::newRow("a deleted top scrap") << "SCR" << QList<int>{1, 2} << true << 3;
        QTest::newRow("empty sticky notes") << "STK" << QList<int>{} << false << 1;
        QTest::newRow("report areas with the placeholder row")
            << "LLA_" << QList<int>{1, 2, 99} << false << 100;
        QTest::newRow("a deleted top layout") << "LLL_" << QList<int>{7} << true << 8;
    }
    void numbersAreOneAboveTheHighestEverGiven()
    {
        QFETCH(QString, prefix);
        QFETCH(QList<int>, existing);
        QFETCH(bool, deleteTop);
        QFETCH(int, next);
        FileManager& access = *Of(prefix).access;
        QCOMPARE(Of(prefix).relations->Open(), int(Severity::Benign));
        for (const int number : existing)
            QCOMPARE(AddNumbered(access, number), int(Severity::Benign));
        // An empty table with deleteTop stands for a form opened and cancelled: priming takes
        // number 1, and that row is deleted below.
        if (deleteTop && existing.isEmpty()) {
            QCOMPARE(access.PrepareRecord(), int(Severity::Benign)); // a new record cancelled by its form
            existing << 1;
        }
        if (deleteTop) {
            QCOMPARE(SelectNumber(access, existing.last()), int(Severity::Benign));
            QCOMPARE(Of(prefix).relations->Delete(false), int(Severity::Benign));
        }
        QCOMPARE(access.PrepareRecord(), int(Severity::Benign));
        QCOMPARE(access.Buffer().Long(NumberField(access)), next);
        // Rows added, minus the deleted one, plus the row this priming adds. For example, {3, 41}
        // with deleteTop gives 2 - 1 + 1 = 2.
        QCOMPARE(Count(access), existing.size() - (deleteTop ? 1 : 0) + 1);
    }

    void aNewUserMayDoEverythingButMustChangeThePassword_data()
    {
        QTest::addColumn<QList<int>>("takenIds");
        QTest::addColumn<int>("uniqueId");
        // Ten o'clock in hundredths of a second plus one: 10 × 3600 × 100 + 1 = 3,600,001.
        const int tenOClock = 10 * 3600 * 100 + 1;
        QTest::newRow("the time of day") << QList<int>{} << tenOClock;
        QTest::newRow("a taken id gives the next") << QList<int>{tenOClock} << tenOClock + 1;
        QTest::newRow("the next free one") << QList<int>{tenOClock, tenOClock + 1} << tenOClock + 2;
        // Only the time-of-day value is tried first, so a taken later ID does not move it.
        QTest::newRow("a later id does not count") << QList<int>{tenOClock + 1} << tenOClock;
    }
    void aNewUserMayDoEverythingButMustChangeThePassword()
    {
        QFETCH(QList<int>, takenIds);
        QFETCH(int, uniqueId);
        FileManager& users = *AccessUSR;
        QCOMPARE(RelationsUSR->Open(), int(Severity::Benign));
        // Each taken ID gets its own login, so the rows differ in LoginID, which must be unique
        // regardless of case.
        for (const int id : takenIds) {
            users.GetTable().ClearBuffer();
            users.Buffer().SetValue("USR:UniqueID", id);
            users.Buffer().SetValue("USR:LoginID", QString("user%1").arg(id));
            QCOMPARE(users.InsertQuiet(), int(Severity::Benign));
        }
        QCOMPARE(users.PrepareRecord(), int(Severity::Benign));
        const Record& user = users.Buffer();
        // All eight access fields of a new user start at 2.
        for (const char* access :
             {"LogEventAccess", "ReminderAccess", "TaskAccess", "StickyNotesAccess", "ContactAccess",
              "ScrapBookAccess", "ReportDesignerAccess", "MiscFieldAccess"})
            QCOMPARE(user.Value(QString("USR:") + access).toInt(), 2);
        QCOMPARE(user.Value("USR:ChngPwdAtNextLogin").toInt(), 1);
        QCOMPARE(user.Value("USR:ExpirePasswordCount").toInt(), 90);
        QCOMPARE(user.Value("USR:Disabled").toInt(), 0);
        QCOMPARE(user.Value("USR:Administrator").toInt(), 0);
        QCOMPARE(user.Value("USR:UniqueID").toInt(), uniqueId);
        QCOMPARE(Count(users), takenIds.size()); // nothing is added before the insert
    }

    void newRecordsTakeTheirDefaults_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a task is of medium priority") << "TSK:Priority" << QVariant(2);
        QTest::newRow("a reminder has no link") << "REM:LinkType" << QVariant(0);
        QTest::newRow("a layout previews") << "LLL_:OutputFormat" << QVariant(2);
        QTest::newRow("a layout prints in detail") << "LLL_:Style" << QVariant(2);
        QTest::newRow("a layout prints its filter") << "LLL_:PrintFilter" << QVariant(1);
        QTest::newRow("field definitions are for log events") << "MSC:MiscType" << QVariant(1);
        QTest::newRow("the sixth prompt") << "MSC:F6Prompt" << QVariant("Misc 6:");
        QTest::newRow("the third picture") << "MSC:F3Picture" << QVariant("@s255");
        QTest::newRow("texts for the report engine") << "MSC:F4ReportType" << QVariant(0x10000000);
        QTest::newRow("full length") << "MSC:F2Len" << QVariant(255);
    }
    void newRecordsTakeTheirDefaults()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QCOMPARE(Of(field).relations->Open(), int(Severity::Benign));
        QCOMPARE(Of(field).access->PrepareRecord(), int(Severity::Benign));
        // Compared as text, so an integer default and a text default are checked the same way.
        QCOMPARE(Of(field).access->Buffer().Value(field).toString(), value.toString());
    }

    void deletingARecordRemovesItsSideFiles_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("kept");
        // Only the number's own file goes: l_12.wav is removed while l_120.wav stays, so the match
        // is on the whole number.
        QTest::newRow("log event 12 with its voice")
            << "LOG" << 12 << QStringList{"l_12.wav", "l_120.wav"} << QStringList{"l_120.wav"};
        QTest::newRow("log event 12 without one") << "LOG" << 12 << QStringList{} << QStringList{};
        QTest::newRow("a reminder") << "REM" << 5 << QStringList{"r_5.wav", "t_5.wav"}
                                    << QStringList{"t_5.wav"};
        QTest::newRow("a task") << "TSK" << 5 << QStringList{"t_5.wav", "l_5.wav"} << QStringList{"l_5.wav"};
        // A layout loses its .rpt, .~rpt, .prn and .bmp files but keeps the .txt file; missing
        // files are not an error.
        QTest::newRow("layout 7 and its four files")
            << "LLL_" << 7 << QStringList{"jx_7.rpt", "jx_7.~rpt", "jx_7.prn", "jx_7.bmp", "jx_7.txt"}
            << QStringList{"jx_7.txt"};
        QTest::newRow("layout 7 with some of them")
            << "LLL_" << 7 << QStringList{"jx_7.~rpt", "jx_7.bmp"} << QStringList{};
        QTest::newRow("a contact has none") << "CON" << 5 << QStringList{"l_5.wav"} << QStringList{"l_5.wav"};
    }
    void deletingARecordRemovesItsSideFiles()
    {
        QFETCH(QString, prefix);
        QFETCH(int, number);
        QFETCH(QStringList, present);
        QFETCH(QStringList, kept);
        FileManager& access = *Of(prefix).access;
        QCOMPARE(Of(prefix).relations->Open(), int(Severity::Benign));
        QCOMPARE(AddNumbered(access, number), int(Severity::Benign));
        for (const QString& name : present) {
            // Opening for writing creates an empty file with that name.
            QFile file(folder_->FilePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(SelectNumber(access, number), int(Severity::Benign));
        // Cleared so that only the delete's posts are counted.
        posts_.clear();
        QCOMPARE(Of(prefix).relations->Delete(false), int(Severity::Benign));
        QCOMPARE(Count(access), 0);
        QCOMPARE(posts_, QList<int>{DateViewThread});
        for (const QString& name : present)
            QCOMPARE(QFile::exists(folder_->FilePath(name)), kept.contains(name));
    }

    void onlyTheListTablesRefreshAfterWrites_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("refreshed");
        for (const char* prefix : {"LOG", "REM", "TSK", "CON", "SCR", "STK", "LLA_", "LLL_"})
            QTest::newRow(prefix) << prefix << true;
        QTest::newRow("USR") << "USR" << false;
        QTest::newRow("MSC") << "MSC" << false;
    }
    void onlyTheListTablesRefreshAfterWrites()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, refreshed);
        // Windows for users and for program setup are registered on threads 9 and 8, so a refresh
        // sent to them would show; none is expected.
        WindowThreadRegistry[WindowKind::ManageUsers] = 9;
        WindowThreadRegistry[WindowKind::SetupProgram] = 8;
        FileManager& access = *Of(prefix).access;
        QCOMPARE(Of(prefix).relations->Open(), int(Severity::Benign));
        QCOMPARE(access.PrepareRecord(), int(Severity::Benign));
        QCOMPARE(posts_, QList<int>{}); // priming is no write of the user's
        QCOMPARE(access.Insert(), int(Severity::Benign));
        QCOMPARE(Of(prefix).relations->Update(), int(Severity::Benign));
        QCOMPARE(Of(prefix).relations->Delete(false), int(Severity::Benign));
        // Insert, update and delete each post once, so a list table gives three posts, all to the
        // Date View thread.
        QCOMPARE(posts_, refreshed ? QList<int>(3, DateViewThread) : QList<int>{});
        // The first-run setup and the migration write without a refresh.
        posts_.clear();
        QCOMPARE(access.PrepareRecord(), int(Severity::Benign));
        QCOMPARE(access.InsertQuiet(), int(Severity::Benign));
        QCOMPARE(posts_, QList<int>{});
    }

    void aWriteReachesOnlyTheOpenListsInOrder()
    {
        // Only Tasks on thread 3 and Date View on thread 4 are open, and a reminder write posts to
        // 4 first, then 3.
        WindowThreadRegistry.fill(0);
        WindowThreadRegistry[WindowKind::Tasks] = 3;
        WindowThreadRegistry[WindowKind::DateView] = 4;
        QCOMPARE(RelationsREM->Open(), int(Severity::Benign));
        QCOMPARE(AccessREM->PrepareRecord(), int(Severity::Benign));
        QCOMPARE(AccessREM->Insert(), int(Severity::Benign));
        QCOMPARE(posts_, QList<int>({4, 3}));
        posts_.clear();
        // While this is nonzero, writes post no refresh at all.
        RefreshSuppressed = 1;
        QCOMPARE(RelationsREM->Update(), int(Severity::Benign));
        QCOMPARE(posts_, QList<int>{});
    }

    void aNameDifferingOnlyInCaseIsADuplicate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("login id") << "USR:LoginID"
                                  << "Anna"
                                  << "ANNA"
                                  << "Adding this record creates a duplicate entry for the key: by LoginID";
        // "log events  " differs from "Log Events" in case and trailing spaces, and is still
        // refused as a duplicate.
        QTest::newRow("report area") << "LLA_:ReportType"
                                     << "Log Events"
                                     << "log events  "
                                     << "Adding this record creates a duplicate entry for the key: "
                                        "LLA_:ReportTypeKey";
    }
    void aNameDifferingOnlyInCaseIsADuplicate()
    {
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        FileManager& access = *Of(field).access;
        QCOMPARE(Of(field).relations->Open(), int(Severity::Benign));
        for (const QString& name : {first, second}) {
            QCOMPARE(access.PrepareRecord(), int(Severity::Benign));
            access.Buffer().SetValue(field, name);
            // A recorder per pass, so the boxes checked are those of the second insert only.
            MessageRecorder user;
            const int level = access.Insert();
            if (name == first) {
                QCOMPARE(level, int(Severity::Benign));
                continue;
            }
            QCOMPARE(level, int(Severity::Notify));
            QCOMPARE(user.Captions(), QStringList{"Duplicate Key Error"});
            QCOMPARE(user.boxes[0].text, message);
        }
    }

    // The row that a new-record form adds for its number when it opens holds a number, not a record: no list,
    // search or report of another copy of the program shows it (nor of this one). When the other copy deletes
    // it meanwhile, the form's OK adds the record again, under its number.
    void theRowOfAnOpenNewRecordFormIsShownNowhereAndKeepsItsNumber_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("log events (private records)") << "LOG";
        QTest::newRow("report layouts") << "LLL_";
        QTest::newRow("report areas") << "LLA_";
        QTest::newRow("reminders (private records)") << "REM";
        QTest::newRow("tasks (private records)") << "TSK";
        QTest::newRow("contacts (private records)") << "CON";
        QTest::newRow("scrap book (private records)") << "SCR";
        QTest::newRow("sticky notes (private records)") << "STK";
    }
    void theRowOfAnOpenNewRecordFormIsShownNowhereAndKeepsItsNumber()
    {
        QFETCH(QString, prefix);
        FileManager& access = *Of(prefix).access;
        Table& table = access.GetTable();
        const int numberField = NumberField(access);
        QCOMPARE(Of(prefix).relations->Open(), int(Severity::Benign));
        QCOMPARE(AddNumbered(access, 1), int(Severity::Benign));
        // Closed so the forked copy opens the table on its own connection.
        Of(prefix).relations->Close();
        QVERIFY(!table.FileIsOpen()); // the copy below must not share this process's connection

        FormInAnotherCopy form;
        QVERIFY(form.Open(prefix));
        // Record 1 exists, so the other copy's form takes number 2.
        QCOMPARE(form.number, 2);
        QCOMPARE(Of(prefix).relations->Open(), int(Severity::Benign));
        QVERIFY(table.FetchRow(form.row)); // the row is there, held by the form

        // A list, its count, a report's selection (the private rule and a filter) and a search's pass.
        QCOMPARE(ListedNumbers(table, numberField), QList<qint32>{1});
        View counted(table);
        qint64 count = -1;
        QVERIFY(counted.Count(count));
        QCOMPARE(count, 1);
        View report(table);
        // A report's private rule together with a filter that every number passes; the primed row
        // must still be left out.
        report.SetPrivateRule([] { return QVariant(1); });
        QVERIFY(report.SetFilter(table.Field(numberField).name + " >= 0"));
        std::vector<ViewRow> selected;
        QVERIFY(report.Read({}, Direction::Forward, 100, selected));
        QCOMPARE(selected.size(), std::size_t(1));
        QVERIFY(report.Count(count));
        QCOMPARE(count, 1);
        // Atomic counters, because the search callback runs on the procedure thread while this
        // thread waits.
        std::atomic<int> searched{0}, primedFound{0};
        bool done = false;
        Status status;
        StartProcedureThread([&] {
            WorkerRead search(table);
            status = search.Run([&](const Record& record, qint64) {
                ++searched;
                if (record.Long(numberField) == form.number)
                    ++primedFound;
                return true;
            });
            done = true;
        });
        // Polls until the procedure thread has finished, so status and the counters are final.
        QTRY_VERIFY(done);
        QVERIFY2(status, qPrintable(status.Message()));
        // The search visits only record 1; the primed row never reaches the callback.
        QCOMPARE(searched.load(), 1);
        QCOMPARE(primedFound.load(), 0);

        // Deleted here meanwhile: the form's OK adds the record again under its number.
        QVERIFY(table.FetchRow(form.row));
        // The form's row is removed directly through the table while the other copy's form is
        // still open.
        QVERIFY(table.Delete());
        QCOMPARE(form.PressOk(), qint64(Severity::Benign));
        // After the OK, record 2 is listed again next to record 1.
        QCOMPARE(ListedNumbers(table, numberField), QList<qint32>({1, 2}));
        QCOMPARE(SelectNumber(access, 2), int(Severity::Benign));
    }

    void aLogEventWithoutADateIsFoundByItsNumberOnly()
    {
        QCOMPARE(RelationsLOG->Open(), int(Severity::Benign));
        QCOMPARE(AddNumbered(*AccessLOG, 3), int(Severity::Benign));
        AccessLOG->GetTable().ClearBuffer();
        AccessLOG->Buffer().SetValue("LOG:LogDate", 0);
        // A date of 0 is not found through the date key, but the same record is found by its
        // number.
        QVERIFY(AccessLOG->FetchQuiet(AccessLOG->GetTable().KeyIndex("LOG:LogDateK")) != Severity::Benign);
        QCOMPARE(SelectNumber(*AccessLOG, 3), int(Severity::Benign));
    }

    void setUpAndTearDownOpenNoFile()
    {
        for (const char* prefix :
             {"LOG", "USR", "REM", "TSK", "CON", "SCR", "STK", "MSC", "LLA_", "LLL_", "OLD10"}) {
            QVERIFY2(Of(prefix).access && Of(prefix).relations, prefix);
            QCOMPARE(&Of(prefix).relations->Access(), Of(prefix).access);
        }
        // Setting up the data layer opens no file, so the fresh folder is still empty.
        QVERIFY(QDir(folder_->Path()).isEmpty());
        KillDataLayer();
        for (const char* prefix :
             {"LOG", "USR", "REM", "TSK", "CON", "SCR", "STK", "MSC", "LLA_", "LLL_", "OLD10"})
            QVERIFY2(!Of(prefix).access && !Of(prefix).relations, prefix);
        // Rebuilt so that cleanup finds the objects it closes.
        InitDataLayer();
        QVERIFY(AccessLOG && RelationsLLL_);
    }

    void theDataFilesAreEncipheredButTheFieldDefinitions()
    {
        QCOMPARE(RelationsUSR->Open(), int(Severity::Benign));
        QCOMPARE(RelationsMSC->Open(), int(Severity::Benign));
        RelationsUSR->Close();
        RelationsMSC->Close();
        // Reads the first 15 bytes of a file in the folder, or an empty array if it cannot be
        // opened.
        const auto head = [this](const QString& name) {
            QFile file(folder_->FilePath(name));
            return file.open(QIODevice::ReadOnly) ? file.read(15) : QByteArray();
        };
        QVERIFY(head("Jornix.tps").size() == 15);
        // The main data file does not start with the standard SQLite header, while the field
        // definitions file does.
        QVERIFY(head("Jornix.tps") != "SQLite format 3");
        QCOMPARE(head("MiscFields.tps"), QByteArray("SQLite format 3"));
    }

    void aMissingVersion10LogIsNeverCreated()
    {
        // Points the old log at a path in the empty folder, where no such file exists.
        AccessOLD10->GetTable().SetFilePath(folder_->FilePath("OLDLOG.TPS"));
        MessageRecorder user;
        QCOMPARE(RelationsOLD10->Open(), int(Severity::Fatal));
        QCOMPARE(user.Captions(), QStringList{"File Access Error"});
        // The fatal error requests a program end once, through the counting handler.
        QCOMPARE(ended_, 1);
        QVERIFY(!QFile::exists(folder_->FilePath("OLDLOG.TPS")));
    }

private:
    std::unique_ptr<test::DataFolder> folder_;
    QList<int> posts_;
    int ended_ = 0;
};

QTEST_MAIN(DataLayerTest)
#include "tst_DataLayer.moc"
