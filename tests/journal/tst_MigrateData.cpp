/*
 * Drives the log-migration wizard from start to finish under QtTest and checks how the events of a
 * version-1.0 log file are copied into the program's own log table. Each test copies the sample
 * log into a fresh folder, scripts the answers to file dialogs and message boxes, and presses the
 * wizard's buttons. It then reads back the rows that follow the event count taken in init. The
 * helpers find the wizard window, read its page title and progress bar, fetch events by number,
 * and let a separate sqlite connection or a sqlcipher process alter or lock the old file. The
 * tests share the temporary folder, the log table opened once in initTestCase, and counters for
 * broadcasts and help requests that init resets.
 */
#include "journal/MigrateData.h"

#include "core/BroadcastRefresh.h"
#include "core/DataLayer.h"
#include "core/Procedures.h"
#include "core/ProgramGlobals.h"
#include "core/SetTableFileNames.h"
#include "core/SharedState.h"
#include "documents/TXEdit.h"
#include "journal/JournalProcedures.h"
#include "platform/help/HelpViewer.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StatementWork.h"
#include "platform/store/Table.h"

#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"
#include "SavePicture.h"

#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace jornix;
using namespace jornix::testing;

namespace {

// The build puts the sample under the program directory, and init copies it to oldLog before every
// test, so a test can damage its copy without touching the sample.
const QString SampleLog = QStringLiteral(JORNIX_PROGRAM_DIR "/DefaultData/Jornix10/LogFile.TPS");
// Every refused or unreadable file must show this exact text in a box captioned "Corrupt File".
const QString CorruptText =
    QStringLiteral("The Jornix 1.0 Database file appears to be corrupt or in use. Please "
                   "close Jornix 1.0 or select a different file.");

// The tests take a null result to mean the wizard is closed, for example with QVERIFY(!Wizard())
// after Finish or a cancel.
WindowController* Wizard()
{
    return FindWindow(QStringLiteral("MigrateData"));
}

// Turns a control's name into its number in the wizard window. The wizard must be open, because
// Wizard() is dereferenced without a check.
int Number(const QString& name)
{
    return Wizard()->window.ControlNumber(name);
}

// The title label of the page on show is named "Title" plus the index of the selected tab of
// "Sheet", so tab 2 reads the label "Title2".
QString PageTitle()
{
    return Wizard()->window.Label(
        Number(QStringLiteral("Title%1").arg(Wizard()->window.SelectedTab(Number("Sheet")))));
}

// The progress bar is found by its object name "Progress" under the window's root widget, so it
// can be read even on pages where it is not shown.
QProgressBar* ProgressBar()
{
    return Wizard()->window.Root()->findChild<QProgressBar*>(QStringLiteral("Progress"));
}

// Gives the same table object to every test through AccessLOG, so a buffer left by one helper is
// seen by the next.
Table& Log()
{
    return AccessLOG->GetTable();
}

qint64 EventCount()
{
    // Starts at -1, so that a RecordCount that does not set the count gives -1 rather than a
    // plausible number.
    qint64 count = -1;
    Log().RecordCount(count);
    return count;
}

// Every event of the log from this number on, in number order.
QList<Record> EventsFrom(qint32 first)
{
    QList<Record> events;
    const int numberKey = Log().AutoNumberKey();
    // Tries the hundred numbers first through first + 99 by the autonumber key. Numbers with no
    // row are skipped, so the list holds only the events that exist.
    for (qint32 number = first; number < first + 100; ++number) {
        // The buffer is cleared before each lookup, so that the only value set for the key is the
        // number.
        Log().ClearBuffer();
        Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), number);
        if (Log().Fetch(numberKey))
            events << Log().Buffer();
    }
    return events;
}

// Loads a stored document blob into a TXEdit bound to a new RichTextControl and returns its text,
// trimmed so that trailing line breaks in the document do not count.
QString PlainText(const QByteArray& document)
{
    RichTextControl control;
    TXEdit edit;
    edit.Init(&control);
    edit.LoadFromBlob(document);
    const QString text = control.Text();
    // Kill runs while the control still exists. The control was declared first, so it is destroyed
    // last.
    edit.Kill();
    return text.trimmed();
}

// A connection of another program to a file.
int RunSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    // Opens read-write without SQLITE_OPEN_CREATE, as a separate connection with its own locks,
    // apart from the program's handle.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Returns the code from sqlite3_exec, for example SQLITE_OK when all statements ran or
    // SQLITE_BUSY when another connection holds the write lock.
    return result;
}

// Has another program (the sqlcipher shell) take the write lock of the file and keep it until its input is
// closed. The shell waits for the lock rather than giving up at once, since each look of the caller holds
// the lock for a moment.
bool HoldWriteLock(QProcess& writer, const QString& path)
{
    writer.start("sqlcipher", {path});
    if (!writer.waitForStarted())
        return false;
    // .timeout makes the shell wait up to 30 seconds for the lock. BEGIN IMMEDIATE then takes the
    // write lock, and the insert gives it a pending change. The transaction stays open because the
    // shell's input is not closed.
    writer.write(".timeout 30000\nBEGIN IMMEDIATE;\nINSERT INTO LogFile (LOGNUM) VALUES (99);\n");
    // Once the other program holds the write lock, nobody else may begin a write.
    QDeadlineTimer deadline(30000);
    // Each probe runs on a new connection and rolls back at once. SQLITE_BUSY means the shell now
    // holds the lock. If 30 seconds pass first, the helper reports failure.
    while (RunSql(path, "BEGIN IMMEDIATE; ROLLBACK") != SQLITE_BUSY) {
        if (deadline.hasExpired())
            return false;
        // qWait keeps the Qt event loop running between probes, spaced 20 ms apart.
        QTest::qWait(20);
    }
    return true;
}

} // namespace

// The log of the data folder starts with one event of its own (number 1); the version-1.0 logs are copies of
// the sample that the build writes. The signed-in user is an administrator with full access.
class MigrateDataTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString oldLog; // the copy of the sample that the file dialog gives
    // Records each message box that is shown and hands out the answers in its answers list. It is
    // rebuilt in init, so every test starts with no boxes.
    std::unique_ptr<test::MessageRecorder> boxes;
    // Answers the common file dialog and keeps what each dialog asked for in asked, for the checks
    // on title, filters and starting path.
    std::unique_ptr<DialogScript> dialogs;
    // Filled by the help sink installed in initTestCase, one entry per help request.
    QList<HelpRequest> helpShown;
    // Counts only RefreshEvent posts, which the wizard sends when it closes after a run.
    int broadcasts = 0;
    // Event count of the log taken at the end of init. The expected totals and the first new
    // number are both based on it.
    qint64 before = 0;

    void Start()
    {
        // Runs the "MigrateData" procedure as the program would, which opens the wizard unless
        // access is refused.
        testing::Start([] { CallProcedure(QStringLiteral("MigrateData")); });
    }

    // Static so that it can be called with the same name as the free testing::Press that it
    // forwards to.
    static void Press(const QString& control) { testing::Press(*Wizard(), control); }

    // From the start through the choice of the file to the page that follows it.
    void ChooseFile(const QString& path)
    {
        Start();
        QVERIFY(Wizard());
        QCOMPARE(PageTitle(), QString("Migrate Log Events from Jornix 1.0"));
        Press("Next");
        QCOMPARE(PageTitle(), QString("Select Jornix 1.0 Database"));
        // The answer is queued before Browse is pressed, so the file dialog that Browse opens gets
        // this path at once.
        CommonDialogAnswer chosen;
        chosen.accepted = true;
        chosen.path = path;
        dialogs->Answer(chosen);
        Press("Browse");
    }

    // Through the whole wizard to its last page, the migration done.
    void Migrate(bool markPrivate = false, const QString& done = QStringLiteral("Migration Completed"))
    {
        // Pages in order: choose the file, owner options (where Private is pressed), ready, then
        // the run itself, which ends on the completed page or on a different page if it fails.
        ChooseFile(oldLog);
        Press("Next");
        if (markPrivate)
            Press("Private");
        Press("Next");
        QCOMPARE(PageTitle(), QString("Ready to Migrate"));
        Press("Next");
        // The caller passes "Migration Incomplete" for runs that stop early.
        QCOMPARE(PageTitle(), done);
    }

private slots:
    void initTestCase()
    {
        WindowDescription::SetImageFolder(QStringLiteral(":/icons"));
        GlobalErrorReporter.Init();
        InitDataLayer();
        // The temporary folder becomes the program folder, so the table files are created there.
        // The file dialog is later expected to start in this path, trailing slash included.
        ProgramFolder = folder.path() + QLatin1Char('/');
        SetTableFileNames(ProgramFolder);
        RegisterJournalProcedures();
        // Opens the log relation once for all tests. cleanupTestCase closes it.
        QCOMPARE(RelationsLOG->Open(), 0);
        // Adds one event of the log's own, so that migrated events must be numbered after an
        // existing row.
        AccessLOG->PrepareRecord();
        AccessLOG->Buffer().SetValue(QStringLiteral("LOG:LogDescription"), QStringLiteral("Already here"));
        QCOMPARE(AccessLOG->InsertQuiet(), 0);
        // Records each help request and returns nullptr instead of a viewer.
        SetHelpSink([this](const HelpRequest& request) {
            helpShown.append(request);
            return nullptr;
        });
        // Other event kinds are ignored, so broadcasts counts refreshes only.
        SetRefreshPoster([this](int event, int, ThreadNumber) { broadcasts += event == RefreshEvent; });
        WindowThreadRegistry[WindowKind::DateView] = 9999; // a list that is told to refresh
        // A fixed clock makes Today() in the checks match the creation and edit dates that the
        // migration stamps.
        SetFixedClock(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
    }
    void cleanupTestCase()
    {
        // Undoes the hooks set in initTestCase before the program threads end and the log relation
        // and data layer are shut down.
        WindowThreadRegistry[WindowKind::DateView] = 0;
        SetRefreshPoster({});
        SetHelpSink({});
        SetFixedClock({});
        EndProgramThreads();
        RelationsLOG->Close();
        KillDataLayer();
    }
    void init()
    {
        // The signed-in user is an administrator with access level 2 for log events.
        // onlyAnAdministratorWithFullAccessMayMigrate changes these and relies on init to restore
        // them.
        UsrAccess::LoginID = QStringLiteral("AB");
        UsrAccess::Name = QStringLiteral("Ann Bell");
        CurrentUserUniqueID = 4711;
        CurrentUserIsAdmin = 1;
        CurrentUserAccess[AccessArea::LogEvents] = 2;
        boxes = std::make_unique<test::MessageRecorder>();
        dialogs = std::make_unique<DialogScript>();
        helpShown.clear();
        broadcasts = 0;
        // The "old" folder is emptied and recreated, so files left by the previous test, such as a
        // pipe or a damaged log, do not carry over.
        QDir(folder.filePath("old")).removeRecursively();
        QVERIFY(QDir().mkpath(folder.filePath("old")));
        oldLog = folder.filePath("old/LogFile.TPS");
        QVERIFY(QFile::copy(SampleLog, oldLog));
        // The events of the tests before count as another user's, so that each test migrates afresh.
        QVERIFY(Log().File()->Execute(
            QStringLiteral("UPDATE %1 SET %2 = 'ZZ'")
                .arg(Log().TableSql(), Log().ColumnSql(Log().Buffer().FieldNumber("LOG:LogCreateLoginID")))));
        // Taken after the UPDATE, so it includes every event earlier tests added.
        before = EventCount();
    }
    void cleanup()
    {
        // A wizard left open is closed by posting CloseWindow with Yes queued for the cancel
        // question, then waiting until its thread is idle.
        if (Wizard()) {
            boxes->answers = {MessageButton::Yes};
            PostEvent(Event::CloseWindow, 0, Wizard()->Thread());
            QVERIFY(WaitIdle());
        }
        // Every test must leave the wizard closed.
        QVERIFY(!Wizard());
        dialogs.reset();
        boxes.reset();
    }

    void theOldEventsBecomeEventsOfTheSignedInUser_data()
    {
        QTest::addColumn<bool>("markPrivate");
        QTest::newRow("public") << false;
        QTest::newRow("private") << true;
    }
    void theOldEventsBecomeEventsOfTheSignedInUser()
    {
        QFETCH(bool, markPrivate);
        // Four events are expected to take the numbers first through first + 3.
        const qint32 first = qint32(before) + 1; // numbers go on from the log's own
        ChooseFile(oldLog);
        // The Browse press must open exactly one file dialog.
        QCOMPARE(dialogs->asked.size(), 1);
        QCOMPARE(dialogs->asked[0].title, QString("Select Jornix 1.0 Database"));
        QCOMPARE(dialogs->asked[0].filters, QString("Jornix 1.0 File|LogFile.TPS"));
        // The file dialog opens in the program folder.
        QCOMPARE(dialogs->asked[0].path, ProgramFolder);
        QCOMPARE(qobject_cast<QLineEdit*>(Wizard()->window.Widget(Number("FileName")))->text(), oldLog);
        test::SavePicture(Wizard()->window.Root(), "MigrateData-2");
        Press("Next");
        QCOMPARE(PageTitle(), QString("Log Event Owner/Private Options"));
        QCOMPARE(Wizard()->window.Label(Number("LoginID")), QString("AB"));
        QCOMPARE(Wizard()->window.Label(Number("UserName")), QString("Ann Bell"));
        test::SavePicture(Wizard()->window.Root(), "MigrateData-3");
        if (markPrivate)
            Press("Private");
        Press("Next");
        // On the "Ready to Migrate" page the progress prompt is still hidden.
        QVERIFY(Wizard()->window.IsHidden(Number("ProgressPrompt")));
        test::SavePicture(Wizard()->window.Root(), "MigrateData-4");
        // Help must ask for exactly one page, whose path ends in migrate10.htm.
        Press("Help");
        QCOMPARE(helpShown.size(), 1);
        QVERIFY(helpShown[0].path.endsWith("migrate10.htm"));
        Press("Next");

        QCOMPARE(PageTitle(), QString("Migration Completed"));
        QCOMPARE(Wizard()->window.Label(Number("Next")), QString("Finish"));
        QVERIFY(Wizard()->window.IsHidden(Number("Cancel")));
        QVERIFY(!Wizard()->window.IsHidden(Number("DoneNote")));
        QVERIFY(!Wizard()->window.Widget(Number("Notes"))->isVisible()); // the notes' control is never shown
        // The maximum is the number of events in the old log, four for the sample.
        QCOMPARE(ProgressBar()->maximum(), 4);
        QCOMPARE(ProgressBar()->value(), 4);
        QVERIFY(boxes->boxes.isEmpty());
        // No refresh is posted during the run, only when the wizard closes.
        QCOMPARE(broadcasts, 0);
        test::SavePicture(Wizard()->window.Root(), "MigrateData-4-completed");
        Press("Next");
        QVERIFY(!Wizard());
        QCOMPARE(broadcasts, 1);

        // In the order the old log holds them, each with a new number.
        const QList<Record> events = EventsFrom(first);
        QCOMPARE(events.size(), 4);
        struct Expected
        {
            const char* description;
            QDate date;
            const char* misc[3];
            const char* notes;
        };
        // Listed in the order the old log holds them, which is not date order. misc holds the
        // expected LOG:LogMisc4 to LOG:LogMisc6 values as text.
        const Expected expected[] = {
            {"Project meeting",
             {1999, 11, 2},
             {"7", "0", "0"},
             "Agenda:\n1. Budget for next year\n2. New office\n\nThe budget was agreed."},
            {"Lunch with Ann",
             {1999, 10, 30},
             {"0", "-5", "123"},
             "We met at Café Central and talked about the trip.\nRemember the tickets!"},
            {"New Year", {2000, 1, 1}, {"1", "2", "3"}, ""},
            {"Bicycle repair", {1999, 12, 24}, {"-1", "0", "2000000000"}, "New tyres, both of them."}};
        for (int i = 0; i < 4; ++i) {
            const Record& event = events[i];
            QCOMPARE(event.Value("LOG:LogNum").toInt(), first + i);
            QCOMPARE(event.Text(event.FieldNumber("LOG:LogDescription")), QString(expected[i].description));
            // Dates are stored as day numbers, so the expected date is converted the same way
            // before comparing.
            QCOMPARE(event.Value("LOG:LogDate").toInt(), DayNumberFromDate(expected[i].date));
            for (int misc = 0; misc < 3; ++misc)
                QCOMPARE(event.Value(QString("LOG:LogMisc%1").arg(misc + 4)).toString(),
                         QString(expected[i].misc[misc]));
            // The notes become a rich-text document, compared as plain text. The third event has
            // no notes, so its document must read as empty.
            QCOMPARE(PlainText(event.Blob(event.FieldNumber("LOG:LogDoc"))),
                     QString::fromUtf8(expected[i].notes));
            // Creation and edit stamps come from the fixed clock and the signed-in user, not from
            // the old file.
            QCOMPARE(event.Value("LOG:LogCreateDate").toInt(), Today());
            QCOMPARE(event.Value("LOG:LogLastEditDate").toInt(), Today());
            QCOMPARE(event.Value("LOG:LogDocEditDate").toInt(), Today());
            QCOMPARE(event.Value("LOG:LogCreateLoginID").toString(), QString("AB"));
            QCOMPARE(event.Value("LOG:LogLastEditLoginID").toString(), QString("AB"));
            QCOMPARE(event.Value("LOG:LogUniqueID").toInt(), 4711);
            // The Private choice on the owner page applies to every migrated event.
            QCOMPARE(event.Value("LOG:LogPrivate").toInt(), markPrivate ? 1 : 0);
        }
        // The fields of the same names come over as they were.
        QCOMPARE(events[1].Value("LOG:LogType").toInt(), 1);
        QCOMPARE(events[1].Value("LOG:LogLocation").toString(), QString("Cafe Central"));
        QCOMPARE(events[1].Value("LOG:LogDuration").toString(), QString("1 hour"));
        QCOMPARE(events[1].Value("LOG:LogFollowUp").toInt(), 1);
        QCOMPARE(events[0].Value("LOG:LogImportant").toInt(), 1);
        QCOMPARE(events[0].Value("LOG:LogRank").toInt(), 1);
        QCOMPARE(events[1].Value("LOG:LogMisc1").toString(), QString("Ann"));
        QCOMPARE(events[1].Value("LOG:LogMiniNotes").toString(), QString("Call her back"));
    }

    void eachRunAddsEveryOldEvent_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("added");
        // Two runs over the same file by the same user still add only four events. The second run
        // finds them all already migrated.
        QTest::newRow("a second run adds none again") << false << 2 << 4;
        QTest::newRow("an empty log adds nothing") << true << 1 << 0;
    }
    void eachRunAddsEveryOldEvent()
    {
        QFETCH(bool, empty);
        QFETCH(int, runs);
        QFETCH(int, added);
        // Deletes every old row through a separate connection, so the file stays a valid log with
        // no events in it.
        if (empty)
            QCOMPARE(RunSql(oldLog, "DELETE FROM LogFile"), SQLITE_OK);
        for (int run = 0; run < runs; ++run) {
            Migrate();
            // Finish after each run closes the wizard, so the next Migrate starts it afresh.
            Press("Next");
        }
        QCOMPARE(EventCount(), before + added);
        // One broadcast per run, even when the run added nothing.
        QCOMPARE(broadcasts, runs);
        QVERIFY(boxes->boxes.isEmpty());
    }

    void aSecondRunSaysTheEventsWereMigratedBefore()
    {
        Migrate();
        Press("Next");
        Migrate();
        // The second run counts the four events it skipped and says so on the last page instead of
        // the usual completion text.
        QCOMPARE(Wizard()->window.Label(Number("DoneNote")),
                 QString("4 log events had been migrated before and were not added again. Please click the "
                         "Finish button to close the Jornix Migration Wizard."));
        Press("Next");
        QCOMPARE(EventCount(), before + 4);
        // Another user's run adds them for that user.
        UsrAccess::LoginID = QStringLiteral("CD");
        CurrentUserUniqueID = 4712;
        Migrate();
        Press("Next");
        QCOMPARE(EventCount(), before + 8);
    }

    void aLogDamagedPastItsStartSaysHowManyEventsWereAdded()
    {
        // The third record's notes run over pages of their own; the link to the second of them is broken,
        // so that the file opens and counts its records but the third cannot be read.
        const QByteArray pattern = "#R3#";
        // hex(zeroblob(4000)) is 8000 '0' characters, or 4000 "00" pairs. Replacing each pair with
        // the 4-byte pattern gives 16000 bytes of notes, more than fits on one page, so they spill
        // onto overflow pages.
        QCOMPARE(RunSql(oldLog, "UPDATE LogFile SET LOGNOTES = replace(hex(zeroblob(4000)), '00', '" +
                                    QString::fromLatin1(pattern) + "') WHERE rowid = 3"),
                 SQLITE_OK);
        QFile file(oldLog);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The page size is stored big-endian at offsets 16 and 17 of the SQLite file header. For
        // example, bytes 0x10 0x00 give 4096.
        const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
        // The pattern repeats every 4 bytes, so any 12 bytes taken from inside a run of it appear
        // in four copies, whatever the alignment.
        const QByteArray within = pattern.repeated(4);
        qint64 overflow = -1;
        // Starts at page 1 because page 0 holds the header. Each check reads 4 bytes past the page
        // start, after the overflow page's link to its next page. The first page whose body is the
        // pattern is the first overflow page of the third record.
        for (qint64 page = 1; page * pageSize < bytes.size() && overflow < 0; ++page)
            if (within.contains(bytes.mid(page * pageSize + 4, 12)))
                overflow = page * pageSize;
        QVERIFY(overflow > 0);
        QVERIFY(file.seek(overflow));
        // These four bytes overwrite that page's link to the next overflow page.
        file.write(QByteArray::fromHex("7ffffff0"));
        file.close();

        // Events 1 and 2 are read and added before event 3 fails, so the run ends incomplete with
        // two new events.
        Migrate(false, "Migration Incomplete");
        QCOMPARE(boxes->Captions(), QStringList{"Corrupt File"});
        QCOMPARE(boxes->boxes[0].text,
                 QString("2 log events were migrated. The rest of the Jornix 1.0 Database "
                         "file could not be read: it appears to be corrupt."));
        QCOMPARE(EventCount(), before + 2);
        Press("Next");

        // A rerun over the same file adds none of them again.
        boxes->boxes.clear();
        // The rerun finds the first two already migrated by this user and cannot read the third,
        // so it reports 0 and the count stays the same.
        Migrate(false, "Migration Incomplete");
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes[0].text,
                 QString("0 log events were migrated. The rest of the Jornix 1.0 Database "
                         "file could not be read: it appears to be corrupt."));
        QCOMPARE(EventCount(), before + 2);
        Press("Next");
    }

    void oddValuesOfTheOldLogAreTakenAsTheirFieldsKeepThem()
    {
        // Another program's values: no constraints, nothing of the types the fields have.
        QCOMPARE(RunSql(oldLog,
                        "CREATE TABLE Odd AS SELECT * FROM LogFile; DROP TABLE LogFile; ALTER TABLE Odd "
                        "RENAME TO LogFile; UPDATE LogFile SET LOGDATE = 'soon', LOGRANK = 1e300, "
                        "LOGDESCRIPTION = NULL, LOGNUM1 = 'x', LOGNUM2 = 99999999999, LOGNOTES = "
                        "x'7b5c72746631ff00', LOGMININOTES = zeroblob(5000)"),
                 SQLITE_OK);
        Migrate();
        Press("Next");
        QVERIFY(boxes->boxes.isEmpty());
        const QList<Record> events = EventsFrom(qint32(before) + 1);
        QCOMPARE(events.size(), 4);
        for (const Record& event : events) {
            // A text date gives day number 0, and a NULL description gives an empty string.
            QCOMPARE(event.Value("LOG:LogDate").toInt(), 0);
            QCOMPARE(event.Value("LOG:LogDescription").toString(), QString());
            // The text 'x' given as a number comes over as "0" in LogMisc4.
            QCOMPARE(event.Value("LOG:LogMisc4").toString(), QString("0"));
            // The 5000-byte mini notes are cut to the 1000 characters the field keeps.
            QCOMPARE(event.Value("LOG:LogMiniNotes").toString().size(), 1000);
        }
    }

    // Notes that another program kept as 8-bit text come over as they were meant, by the rule for all text
    // from outside; UTF-8 stays UTF-8.
    void eightBitNotesComeOverAsTheyWereMeant_data()
    {
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<QString>("text");
        QTest::newRow("Windows-1252")
            << QByteArray("Gr\xfc\xdf\x65 aus K\xf6ln \x80") << QString::fromUtf8("Grüße aus Köln €");
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f\x65") << QString::fromUtf8("Grüße");
    }
    void eightBitNotesComeOverAsTheyWereMeant()
    {
        QFETCH(QByteArray, notes);
        QFETCH(QString, text);
        // CAST of a blob to TEXT stores the raw bytes unchanged and unchecked, as another program
        // writing 8-bit text would. All four rows get the same notes.
        QCOMPARE(RunSql(oldLog, QStringLiteral("UPDATE LogFile SET LOGNOTES = CAST(x'%1' AS TEXT)")
                                    .arg(QString::fromLatin1(notes.toHex()))),
                 SQLITE_OK);
        Migrate();
        Press("Next");
        QVERIFY(boxes->boxes.isEmpty());
        const QList<Record> events = EventsFrom(qint32(before) + 1);
        QCOMPARE(events.size(), 4);
        for (const Record& event : events)
            QCOMPARE(PlainText(event.Blob(event.FieldNumber("LOG:LogDoc"))), text);
    }

    void aFileThatIsNoVersion10LogIsRefused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("not a database") << "text";
        QTest::newRow("an enciphered data file") << "enciphered";
        QTest::newRow("a database without LogFile") << "no table";
        QTest::newRow("a LogFile lacking columns") << "columns";
        QTest::newRow("a file locked for writing by another process") << "locked";
        QTest::newRow("a named pipe") << "pipe";
    }
    void aFileThatIsNoVersion10LogIsRefused()
    {
        QFETCH(QString, fixture);
        QProcess writer;
        // A short text line followed by 4000 filler bytes, so the file is not a database at all.
        if (fixture == "text") {
            QFile file(oldLog);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Jornix 1.0 log\r\n" + QByteArray(4000, '\x1a'));
        } else if (fixture == "enciphered") {
            QFile::remove(oldLog);
            // Copies the program's own log, which is enciphered, so the old-format reader cannot
            // open it even though the table name matches.
            QVERIFY(QFile::copy(Log().FilePath(), oldLog)); // its table LogFile has the new layout
        } else if (fixture == "no table") {
            QCOMPARE(RunSql(oldLog, "DROP TABLE LogFile"), SQLITE_OK);
        } else if (fixture == "columns") {
            // The table keeps only four of its columns, so LogFile exists but has the wrong shape.
            QCOMPARE(RunSql(oldLog,
                            "CREATE TABLE Old AS SELECT LOGNUM, LOGDATE, LOGDESCRIPTION, LOGNOTES FROM "
                            "LogFile; DROP TABLE LogFile; ALTER TABLE Old RENAME TO LogFile"),
                     SQLITE_OK);
        } else if (fixture == "locked") {
            // The shell holds the write lock while the wizard looks at the file.
            QVERIFY(HoldWriteLock(writer, oldLog));
        } else if (fixture == "pipe") {
            QFile::remove(oldLog);
            // The path names a FIFO rather than a regular file.
            QCOMPARE(mkfifo(QFile::encodeName(oldLog).constData(), 0600), 0);
        }
        ChooseFile(oldLog);
        QCOMPARE(boxes->Captions(), QStringList{"Corrupt File"});
        QCOMPARE(boxes->boxes[0].text, CorruptText);
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Exclamation);
        QCOMPARE(PageTitle(), QString("Select Jornix 1.0 Database"));
        // After a refusal the file name field is cleared, so the refused path cannot be carried to
        // the next page.
        QVERIFY(qobject_cast<QLineEdit*>(Wizard()->window.Widget(Number("FileName")))->text().isEmpty());
        // The choice is cleared: the wizard asks for a file again.
        Press("Next");
        QCOMPARE(boxes->Captions(), QStringList({"Corrupt File", "Select File"}));
        QCOMPARE(boxes->boxes[1].text,
                 QString("You must select the Jornix 1.0 database file that will be migrated."));
        QCOMPARE(PageTitle(), QString("Select Jornix 1.0 Database"));
        // The "Select File" box returns focus to Browse.
        QCOMPARE(Wizard()->window.FocusedControl(), Number("Browse"));
        QCOMPARE(EventCount(), before);
        // Closing the shell's input ends its open transaction and the shell. Only the locked case
        // started it.
        if (writer.state() == QProcess::Running) {
            writer.closeWriteChannel();
            QVERIFY(writer.waitForFinished());
        }
    }

    void aFileLockedWhenTheRunStartsClosesTheWizard()
    {
        ChooseFile(oldLog);
        // Passes the owner page and stops on "Ready to Migrate". The file was accepted while still
        // unlocked.
        Press("Next");
        Press("Next");
        QProcess writer;
        QVERIFY(HoldWriteLock(writer, oldLog));
        // The run finds the file locked, reports it as corrupt and closes the wizard. Nothing is
        // added and no refresh is posted.
        Press("Next");
        QCOMPARE(boxes->Captions(), QStringList{"Corrupt File"});
        QVERIFY(!Wizard());
        QCOMPARE(EventCount(), before);
        QCOMPARE(broadcasts, 0);
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished());
    }

    void onlyAnAdministratorWithFullAccessMayMigrate_data()
    {
        QTest::addColumn<int>("admin");
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("text");
        const QString notAdmin =
            "You are not allowed to use the Jornix 1.0 migration utility. Please contact your "
            "system administrator to request access.";
        const QString notFull =
            "You do not have full access to Log Events so you can not run the Jornix 1.0 "
            "migration utility. Please contact your system administrator to request access.";
        // Access level 2 is full access. An administrator with level 1 or 0 gets the second text,
        // and a non-administrator gets the first.
        QTest::newRow("not an administrator") << 0 << 2 << notAdmin;
        QTest::newRow("an administrator who may only view") << 1 << 1 << notFull;
        QTest::newRow("an administrator without access") << 1 << 0 << notFull;
    }
    void onlyAnAdministratorWithFullAccessMayMigrate()
    {
        QFETCH(int, admin);
        QFETCH(int, access);
        QFETCH(QString, text);
        CurrentUserIsAdmin = quint8(admin);
        CurrentUserAccess[AccessArea::LogEvents] = quint8(access);
        bool windowOpen = false;
        // Notes whether any window is open at the moment the box appears, which must be false: the
        // box is shown before the wizard window is created.
        boxes->onShow = [&](const MessageBoxRequest&) {
            windowOpen = !WindowController::OpenWindows().empty();
        };
        Start();
        QVERIFY(!Wizard());
        QCOMPARE(boxes->Captions(), QStringList{"Access Denied"});
        QCOMPARE(boxes->boxes[0].text, text);
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Exclamation);
        QVERIFY(!windowOpen);
    }

    // A long version-1.0 log is written in groups of events, not in two transactions an event, and each
    // group's rows with a statement a table, not with statements an event.
    void aLongLogIsMigratedInFewTransactions()
    {
        // Each of the five passes copies every row with LOGNUM shifted by the current maximum, so
        // numbers stay unique and the log doubles from 4 to 128 events.
        for (int doubled = 0; doubled < 5; ++doubled)
            QCOMPARE(RunSql(oldLog,
                            "CREATE TEMP TABLE Copied AS SELECT * FROM LogFile; UPDATE Copied SET LOGNUM "
                            "= LOGNUM + (SELECT max(LOGNUM) FROM LogFile); INSERT INTO LogFile SELECT * "
                            "FROM Copied"),
                     SQLITE_OK);
        int commits = 0;
        // Counts commits on the program's own log handle. The callback returns 0, because a
        // nonzero return would turn the commit into a rollback.
        sqlite3_commit_hook(
            Log().File()->Handle(), [](void* count) { return ++*static_cast<int*>(count), 0; }, &commits);
        int writes = 0;
        {
            // While work lives, it collects the text of every statement run against the log in
            // work.texts.
            test::StatementWork work(Log());
            Migrate();
            for (const QString& statement : work.texts)
                writes += !statement.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
        }
        // The hook is removed before later steps commit, since commits points into this frame.
        sqlite3_commit_hook(Log().File()->Handle(), nullptr, nullptr);
        QVERIFY2(writes <= 2 * commits,
                 qPrintable(QStringLiteral("%1 writes in %2 commits").arg(writes).arg(commits)));
        QCOMPARE(EventCount(), before + 128);
        QCOMPARE(ProgressBar()->value(), 128);
        // 128 events must be written in at most four commits, with at most two writes per commit.
        QVERIFY2(commits <= 4, qPrintable(QString::number(commits)));
        QVERIFY(boxes->boxes.isEmpty());
        Press("Next");
    }

    void aFailingAddStopsTheRunAndKeepsTheEventsBefore()
    {
        // The store refuses the third event when it is written.
        RecordFile* file = Log().File();
        // Triggers on both UPDATE and INSERT refuse the third event, "New Year", whichever
        // statement writes it.
        QVERIFY(
            file->Execute("CREATE TRIGGER Injected BEFORE UPDATE ON LogFile WHEN NEW.LogDescription = 'New "
                          "Year' BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
        QVERIFY(
            file->Execute("CREATE TRIGGER InjectedInsert BEFORE INSERT ON LogFile WHEN NEW.LogDescription = "
                          "'New Year' BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
        bool buttonsDisabled = false;
        // Checks that Next and Cancel are both disabled while the error box is shown during the
        // run.
        boxes->onShow = [&](const MessageBoxRequest&) {
            buttonsDisabled =
                !Wizard()->window.IsEnabled(Number("Next")) && !Wizard()->window.IsEnabled(Number("Cancel"));
            test::SavePicture(Wizard()->window.Root(), "MigrateData-4-migrating");
        };
        Migrate(false, "Migration Incomplete");
        // The triggers are dropped right away, so later tests can write "New Year" again.
        QVERIFY(file->Execute("DROP TRIGGER Injected"));
        QVERIFY(file->Execute("DROP TRIGGER InjectedInsert"));
        QCOMPARE(boxes->Captions(), QStringList{"Error"});
        QCOMPARE(boxes->boxes[0].text,
                 QString("There was a problem adding the migrated Log Event Record. Please try again."));
        QVERIFY(buttonsDisabled);
        QCOMPARE(EventCount(), before + 2); // no row is left of the third
        // The progress bar stops at the two events that were added.
        QCOMPARE(ProgressBar()->value(), 2);
        QCOMPARE(Wizard()->window.Label(Number("Next")), QString("Finish"));
        Press("Next");
        // An incomplete run still posts one refresh when Finish closes the wizard.
        QCOMPARE(broadcasts, 1);
        const QList<Record> events = EventsFrom(qint32(before) + 1);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[1].Value("LOG:LogDescription").toString(), QString("Lunch with Ann"));
    }

    void cancelAsksFirst()
    {
        Start();
        test::SavePicture(Wizard()->window.Root(), "MigrateData-1");
        // Answering No to the question leaves the wizard open on its first page. Yes is the
        // default button all the same.
        boxes->answers = {MessageButton::No};
        Press("Cancel");
        QCOMPARE(boxes->Captions(), QStringList{"Cancel?"});
        QCOMPARE(boxes->boxes[0].text, QString("Are you sure you want to cancel the migration wizard?"));
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Question);
        QCOMPARE(boxes->boxes[0].defaultButton, int(MessageButton::Yes));
        QVERIFY(Wizard());
        Press("Next");
        QCOMPARE(PageTitle(), QString("Select Jornix 1.0 Database"));
        boxes->answers = {MessageButton::Yes};
        // Answering Yes closes the wizard. Nothing was migrated, so no refresh is posted.
        Press("Cancel");
        QVERIFY(!Wizard());
        QCOMPARE(broadcasts, 0);
    }
};

// Creates the application object and runs the private slots in declaration order, with init and
// cleanup around each test row.
QTEST_MAIN(MigrateDataTest)
#include "tst_MigrateData.moc"
