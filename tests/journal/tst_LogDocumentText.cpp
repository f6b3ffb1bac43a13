/*
 * Tests that every log event keeps a plain-text copy of its stored notes in the LogText table,
 * however the event is written, changed or deleted. The helpers in the anonymous namespace write
 * events through AccessLOG or straight into its Table. They read the copies back in number order
 * and count the SQLite virtual-machine steps of each statement, so the reopen tests can compare
 * work at different event counts. Each test gets a fresh data folder and opened log relations in
 * init; cleanup closes them before the folder goes, so nothing carries over between tests. Later
 * tests break the schema with raw SQL, reopen, and check that the open repairs the copies and the
 * word index.
 */
#include "journal/LogDocumentText.h"

#include "core/DataLayer.h"
#include "core/Tables.h"
#include "documents/TXEdit.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/TableRelations.h"
#include "platform/framework/WindowController.h"
#include "platform/richtext/HeadersFooters.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/TextFields.h"
#include "platform/richtext/TextFormat.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/WorkInTurns.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Record.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/store/Transaction.h"
#include "platform/store/View.h"

#include "core/DataFolder.h"
#include "documents/StoredDocument.h"

#include <QLabel>
#include <QtTest>

#include <map>

using namespace jornix;
using jornix::test::StoredDocument;

namespace {

Table& Log()
{
    // Every helper and test reaches the log table through AccessLOG, so they all share the same
    // record buffer and file.
    return AccessLOG->GetTable();
}

// The copies as the table holds them: "number:text", the text without its line ends.
QStringList CopiesOnFile()
{
    // The query runs on the table's own file. If preparing it fails, the loop never runs and the
    // list comes back empty, which any comparison with an expected copy will show.
    RecordFile* file = Log().File();
    Status status;
    Statement statement =
        file->Prepare(QStringLiteral("SELECT LogNum, PlainText FROM LogText ORDER BY LogNum"), status);
    QStringList copies;
    // simplified() turns every run of whitespace into one space and trims the ends. So a document
    // holding "Buy milk\nand bread" with a final line end compares as "Buy milk and bread".
    while (statement && statement.Step() == SQLITE_ROW)
        copies << QStringLiteral("%1:%2")
                      .arg(statement.Int64(0))
                      .arg(statement.Column(1).toString().simplified());
    return copies;
}

qint32 Number()
{
    // After an insert the buffer still holds the written record, so this gives the number the
    // writer just used.
    return Log().Buffer().Long(Log().FieldIndex(QStringLiteral("LOG:LogNum")));
}

// The three paths a test can write an event by; the data rows pass them as ints through QTest
// columns.
enum class Writer
{
    Insert,      // the event editor and Copy
    InsertQuiet, // the migration
    Store        // straight into the table
};

qint32 AddEvent(Writer writer, const QVariant& document)
{
    // Starts from an empty buffer with the table's defaults, so no field of an earlier event leaks
    // into this one.
    Log().ClearBuffer();
    AccessLOG->SetFieldDefaults();
    Log().Buffer().SetValue(QStringLiteral("LOG:LogDescription"), QStringLiteral("Event"));
    // Only the AccessLOG writers get PrepareRecord. The Store path goes through Table alone, as
    // another writer of the table would.
    if (writer != Writer::Store)
        AccessLOG->PrepareRecord(true);
    Log().Buffer().SetValue(QStringLiteral("LOG:LogDoc"), document);
    switch (writer) {
    case Writer::Insert:
        AccessLOG->Insert();
        break;
    case Writer::InsertQuiet:
        AccessLOG->InsertQuiet();
        break;
    case Writer::Store:
        // Without AccessLOG no number is chosen, so the Store path sets 900 itself; Number() then
        // returns 900.
        Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), 900);
        Log().Insert();
        break;
    }
    return Number();
}

// The plain text of a stored document as the document component's own control gives it: loaded into the
// control and saved as plain text.
QString PlainTextInTheControl(const QByteArray& blob)
{
    // Builds the expected copy: the same blob loaded into a fresh control and saved as plain text,
    // which the copy must equal.
    RichTextControl control;
    TXEdit edit;
    edit.Init(&control);
    edit.LoadFromBlob(blob);
    const QString text = QString::fromUtf8(control.Save(TextFormat::PlainText).bytes);
    // Kill ends the edit before the control, its local, is destroyed at the return.
    edit.Kill();
    return text;
}

// A stored document made in the control by `make`.
QByteArray DocumentMadeWith(const std::function<void(RichTextControl&)>& make)
{
    // Lets a data row build formatting, tables, images or fields with the control's own API and
    // then get the blob that TXEdit would store for it.
    RichTextControl control;
    TXEdit edit;
    edit.Init(&control);
    make(control);
    QByteArray blob;
    edit.SaveToBlob(blob);
    edit.Kill();
    return blob;
}

// Events written in one transaction, each with a short description and no notes.
bool AddPlainEvents(int first, int count)
{
    // All count events go in one transaction, so thousands of rows cost one commit. For example,
    // AddPlainEvents(100, 10) writes numbers 100 to 109 described "Event 0" to "Event 9".
    Transaction transaction(Log());
    if (!transaction.Begin())
        return false;
    for (int i = 0; i < count; ++i) {
        Log().ClearBuffer();
        // No LogDoc is set, so each of these events gets an empty copy, shown as "n:" by
        // CopiesOnFile.
        AccessLOG->SetFieldDefaults();
        Log().Buffer().SetValue(QStringLiteral("LOG:LogDescription"), QStringLiteral("Event %1").arg(i));
        Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), first + i);
        // A failed insert returns before Commit, so the caller sees false and the events written
        // so far are not committed here.
        if (!Log().Insert())
            return false;
    }
    return bool(transaction.Commit());
}

// The work of every statement that the connections of the store run while it is watched: the virtual
// machine's steps of each run, added up by the statement's text.
class StatementWork
{
public:
    // sqlite3_auto_extension makes SQLite call Watch for each connection opened from now on.
    // Connections already open are not traced, which is why the tests close the log before
    // building one of these.
    StatementWork()
    {
        // watched is a single static pointer, so only one StatementWork may be alive at a time; a
        // second one would take the callbacks from the first.
        watched = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementWork::Watch));
    }
    ~StatementWork()
    {
        // Only new connections stop being traced. A connection opened while this object lived
        // keeps calling Ran, which the null check there makes harmless.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementWork::Watch));
        watched = nullptr;
    }
    StatementWork(const StatementWork&) = delete;
    StatementWork& operator=(const StatementWork&) = delete;

    // The total steps over all runs of one SQL text, so a statement run more often also counts as
    // more work.
    std::map<QString, int> steps; // of every run of the statement
    // The largest single run, used where the number of turns may grow but no one statement may.
    std::map<QString, int> most;  // of its longest run

private:
    static inline StatementWork* watched = nullptr;

    static int Watch(sqlite3* db, char**, const void*)
    {
        // SQLITE_TRACE_PROFILE calls Ran each time a statement on this connection finishes, with
        // the statement handle as the third argument.
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &StatementWork::Ran, nullptr);
        return SQLITE_OK;
    }
    static int Ran(unsigned, void*, void* statement, void*)
    {
        auto* handle = static_cast<sqlite3_stmt*>(statement);
        // The reset flag of 1 sets the counter back to zero, so each finished run adds only its
        // own steps. Without it, a prepared statement run twice would count its first run again.
        const int steps = sqlite3_stmt_status(handle, SQLITE_STMTSTATUS_VM_STEP, 1);
        if (watched) {
            const QString sql = QString::fromUtf8(sqlite3_sql(handle));
            watched->steps[sql] += steps;
            // Keyed by the statement's SQL text, so identical statements on different connections
            // or handles add up together.
            watched->most[sql] = std::max(watched->most[sql], steps);
        }
        return 0;
    }
};

} // namespace

class LogDocumentTextTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataFolder> folder;

    void RemoveEvents()
    {
        View all(Log());
        std::vector<ViewRow> rows;
        QVERIFY(all.Read({}, Direction::Forward, 1000, rows));
        for (const ViewRow& row : rows) {
            QVERIFY(Log().FetchRow(row.position.rowId));
            QVERIFY(Log().Delete());
        }
    }

private slots:
    // Runs once before all tests, before any table is opened.
    void initTestCase() { RegisterLogDocumentText(); }
    void init()
    {
        // A new data folder per test, so event numbers and copies start from nothing each time.
        folder = std::make_unique<test::DataFolder>();
        QVERIFY(RelationsLOG->Open() == Level::GoOn);
    }
    void cleanup()
    {
        // Closes the relations before the folder is removed, so no file is still open when its
        // folder goes.
        RelationsLOG->Close();
        folder.reset();
    }

    void everyWriterOfAnEventWritesTheCopyOfItsNotes_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QVariant>("document");
        QTest::addColumn<QString>("copy");
        // The same notes for the three writers, so any writer that skipped the copy would show as
        // a differing row.
        const QVariant notes = StoredDocument(QStringLiteral("Buy milk\nand bread"));
        QTest::newRow("the form's insert") << int(Writer::Insert) << notes << "Buy milk and bread";
        QTest::newRow("the migration's insert") << int(Writer::InsertQuiet) << notes << "Buy milk and bread";
        QTest::newRow("a write straight to the table") << int(Writer::Store) << notes << "Buy milk and bread";
        // An empty blob and bytes that are not a stored document both still give a row, with an
        // empty copy after the colon.
        QTest::newRow("no document") << int(Writer::Insert) << QVariant(QByteArray()) << "";
        QTest::newRow("bytes that are no document")
            << int(Writer::Insert) << QVariant(QByteArray("plain words, not stored as a document")) << "";
    }
    void everyWriterOfAnEventWritesTheCopyOfItsNotes()
    {
        QFETCH(int, writer);
        QFETCH(QVariant, document);
        QFETCH(QString, copy);
        const qint32 number = AddEvent(Writer(writer), document);
        // Exactly one row, so the writer wrote the copy once and under the event's own number.
        QCOMPARE(CopiesOnFile(), QStringList{QStringLiteral("%1:%2").arg(number).arg(copy)});
    }

    void theCopyIsThePlainTextThatTheDocumentControlGives_data()
    {
        QTest::addColumn<QByteArray>("document");
        // The expected copy is checked to contain this text as well, since an expected value from
        // the control that is wrongly empty would otherwise let an empty copy pass.
        QTest::addColumn<QString>("contains"); // a part of the text, so that a blank copy cannot pass
        QTest::newRow("lines") << StoredDocument("Buy milk\nand bread\n\n\tthen home") << "and bread";
        QTest::newRow("empty document") << StoredDocument(QString()) << "";
        QTest::newRow("beyond ASCII") << StoredDocument("Grüße, straße 😀 naïve\u00a0space") << "straße 😀";
        QTest::newRow("formatted, listed and in a table") << DocumentMadeWith([](RichTextControl& control) {
            control.setHtml("<p><b>bold</b> and <i>italic</i></p><ul><li>first</li><li>second</li></ul>"
                            "<table><tr><td>cell one</td><td>cell two</td></tr></table><p>after</p>");
        }) << "cell two";
        QTest::newRow("a picture between words") << DocumentMadeWith([](RichTextControl& control) {
            control.setPlainText("before after");
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            control.document()->addResource(QTextDocument::ImageResource, QUrl("picture.png"), image);
            QTextCursor cursor(control.document());
            // Position 7 is just past "before ", so the image lands between the two words and
            // "after" must still be in the copy.
            cursor.setPosition(7);
            cursor.insertImage("picture.png");
        }) << "after";
        QTest::newRow("headers, footers and a field") << DocumentMadeWith([](RichTextControl& control) {
            control.setPlainText("body text");
            control.SetHeaderFooterOn(HeaderFooter::Header, true);
            control.SetHeaderFooterText(HeaderFooter::Header, "the header");
            control.SetHeaderFooterOn(HeaderFooter::Footer, true);
            control.SetHeaderFooterText(HeaderFooter::Footer, "the footer");
            QTextCursor cursor(control.document());
            cursor.movePosition(QTextCursor::End);
            control.Fields().Insert(cursor, "field text");
        }) << "body text";
        QByteArray damaged = StoredDocument("damaged");
        // Overwrites the last 40 bytes with 'x'. Whether TXEdit still recognises the blob decides
        // the expected value in the test, so either way the conversion must agree with the
        // control.
        damaged.replace(damaged.size() - 40, 40, QByteArray(40, 'x'));
        QTest::newRow("a damaged document") << damaged << "";
        QTest::newRow("bytes that are no document")
            << QByteArray("plain words, not stored as a document") << "";
    }
    void theCopyIsThePlainTextThatTheDocumentControlGives()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, contains);
        const std::optional<QString> copy = PlainTextOfDocument(document);
        // A blob TXEdit recognises must give exactly the control's plain text; anything else must
        // give no copy at all (nullopt), not an empty string.
        QCOMPARE(copy, TXEdit::IsTXDocument(document) ? std::optional(PlainTextInTheControl(document))
                                                      : std::nullopt);
        QVERIFY2(copy.value_or(QString()).contains(contains), qPrintable(copy.value_or("(none)")));
        // One conversion after another gives each document's own text.
        QCOMPARE(PlainTextOfDocument(StoredDocument("next")), QString("next\n"));
        QCOMPARE(PlainTextOfDocument(document), copy);
    }

    void aChangedEventHasItsNewNotesAndADeletedOneNone()
    {
        const qint32 kept = AddEvent(Writer::Insert, StoredDocument(QStringLiteral("first")));
        const qint32 deleted = AddEvent(Writer::Insert, StoredDocument(QStringLiteral("second")));
        // The buffer still holds the second event from AddEvent, so this deletes that one, and its
        // copy must go with it.
        QVERIFY(Log().Delete());
        Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), kept);
        // Fetches the kept event by its key into the buffer; 0 means found. The update then goes
        // through AccessLOG as the form's would.
        QCOMPARE(AccessLOG->Fetch(Log().KeyIndex(QStringLiteral("LOG:LogNumK"))), 0);
        Log().Buffer().SetValue(QStringLiteral("LOG:LogDoc"), StoredDocument(QStringLiteral("changed")));
        QCOMPARE(AccessLOG->Update(), 0);
        QVERIFY(deleted != kept);
        // Only the kept event's row remains, and it holds the new notes rather than "first".
        QCOMPARE(CopiesOnFile(), QStringList{QStringLiteral("%1:changed").arg(kept)});
    }

    // Reopening the log events is what the program does at every start: however many events the file holds,
    // the statements it runs do the same work.
    void aSecondOpenDoesNoWorkThatGrowsWithTheEvents()
    {
        // Closing first and then building StatementWork means the open makes new connections, so
        // every statement it runs is traced. A failed open returns an empty map, which the checks
        // below reject.
        const auto reopened = [] {
            RelationsLOG->Close();
            const StatementWork work;
            if (RelationsLOG->Open() != Level::GoOn)
                return std::map<QString, int>{};
            return work.steps;
        };
        AddEvent(Writer::Insert, StoredDocument(QStringLiteral("notes")));
        QVERIFY(AddPlainEvents(100, 10));
        // The first reopen after writes is discarded, so work left over from those writes is not
        // counted. Only the second reopen, of a settled file, is measured.
        reopened(); // the first open after the writes may still have work to do
        const std::map<QString, int> few = reopened();
        QVERIFY(!few.empty());
        // 11 events before, 2011 after, so any statement whose total steps scale with the events
        // would exceed its earlier count.
        QVERIFY(AddPlainEvents(200, 2000));
        reopened();
        const std::map<QString, int> many = reopened();
        for (const auto& [sql, steps] : many) {
            const auto before = few.find(sql);
            QVERIFY2(before != few.end(),
                     qPrintable(QStringLiteral("run only with more events: %1").arg(sql)));
            // Totals are compared, so a statement that runs once per event also fails here, even
            // if each run is short.
            QVERIFY2(steps <= before->second,
                     qPrintable(QStringLiteral("%1 steps (%2 with 2,000 events fewer): %3")
                                    .arg(steps)
                                    .arg(before->second)
                                    .arg(sql)));
        }
        // With every statement of many found in few, equal sizes mean the two opens ran exactly
        // the same set of statements.
        QCOMPARE(many.size(), few.size());
    }

    // Events whose copies are missing or out of date, as files of older versions and other programs leave
    // them: they get their copies when the table is next opened, and only they are converted.
    void eventsWithoutTheirCopyGetItAtTheNextOpen_data()
    {
        // Each text may name the two events as %1 and %2; numbered() swaps in their actual numbers
        // in the test.
        QTest::addColumn<QStringList>("statements"); // %1 the event with notes, %2 the one without
        QTest::addColumn<QVariant>("document");      // bound to each statement's parameter, if it has one
        QTest::addColumn<QStringList>("copies");     // %1, %2 as above
        QTest::newRow("a data folder made before the copies were kept")
            << QStringList{"DROP TABLE LogText"} << QVariant() << QStringList{"%1:old notes", "%2:"};
        QTest::newRow("a data folder made before the copies' list of missing ones")
            << QStringList{"DROP TRIGGER LogText_copy_written",    "DROP TRIGGER LogFile_copy_inserted",
                           "DROP TRIGGER LogFile_copy_updated",    "DROP TRIGGER LogText_copy_deleted",
                           "DROP TRIGGER LogFile_copy_unneeded",   "DROP TABLE LogTextMissing",
                           "DELETE FROM LogText WHERE LogNum = %1"}
            << QVariant() << QStringList{"%1:old notes", "%2:"};
        QTest::newRow("an event written by another program")
            << QStringList{"INSERT INTO LogFile (LogNum, LogDescription, LogDoc) VALUES (77, 'shell', ?)"}
            << QVariant(StoredDocument(QStringLiteral("from the shell")))
            << QStringList{"%1:old notes", "%2:", "77:from the shell"};
        QTest::newRow("notes changed by another program")
            << QStringList{"UPDATE LogFile SET LogDoc = ? WHERE LogNum = %2"}
            << QVariant(StoredDocument(QStringLiteral("new notes")))
            << QStringList{"%1:old notes", "%2:new notes"};
        QTest::newRow("copies deleted by another program")
            << QStringList{"DELETE FROM LogText"} << QVariant() << QStringList{"%1:old notes", "%2:"};
        QTest::newRow("an event written and deleted by another program")
            << QStringList{"INSERT INTO LogFile (LogNum, LogDescription) VALUES (78, 'gone')",
                           "DELETE FROM LogFile WHERE LogNum = 78"}
            << QVariant() << QStringList{"%1:old notes", "%2:"};
    }
    void eventsWithoutTheirCopyGetItAtTheNextOpen()
    {
        QFETCH(QStringList, statements);
        QFETCH(QVariant, document);
        QFETCH(QStringList, copies);
        const qint32 withNotes = AddEvent(Writer::Insert, StoredDocument(QStringLiteral("old notes")));
        // An empty blob, so this event's copy is expected empty, not missing.
        const qint32 without = AddEvent(Writer::Insert, QByteArray());
        RecordFile* file = Log().File();
        const auto numbered = [&](const QString& text) {
            return QString(text)
                .replace(QStringLiteral("%1"), QString::number(withNotes))
                .replace(QStringLiteral("%2"), QString::number(without));
        };
        for (const QString& text : statements) {
            Status status;
            Statement statement = file->Prepare(numbered(text), status);
            QVERIFY2(statement, qPrintable(status.Message()));
            // Only statements with a placeholder take the row's document. Binding to one without a
            // parameter would fail.
            if (sqlite3_bind_parameter_count(statement.Handle()) > 0)
                statement.Bind(1, document);
            // Each text must run as one statement that finishes without returning rows.
            QCOMPARE(statement.Step(), SQLITE_DONE);
        }
        RelationsLOG->Close();
        // Confirms the file really closed, so the next open is a real reopen that does the
        // repairs.
        QVERIFY(!Log().FileIsOpen());
        QVERIFY(RelationsLOG->Open() == Level::GoOn);
        for (QString& copy : copies)
            copy = numbered(copy);
        QCOMPARE(CopiesOnFile(), copies);
        Status status;
        Statement listed =
            Log().File()->Prepare(QStringLiteral("SELECT count(*) FROM LogTextMissing"), status);
        QVERIFY(listed && listed.Step() == SQLITE_ROW);
        // Every missing copy was written, so the list the open used to track them is empty again.
        QCOMPARE(listed.Int64(0), 0);
    }

    // An older data folder with many events: the open goes on at once, and a thread of its own writes the
    // copies in short turns while its progress shows.
    void manyMissingCopiesAreWrittenOnAThreadOfTheirOwn()
    {
        const qint32 withNotes = AddEvent(Writer::Insert, StoredDocument(QStringLiteral("old notes")));
        // 1 event with notes and 300 without makes 301 events, all losing their copies when
        // LogText is dropped below.
        QVERIFY(AddPlainEvents(1000, 300));
        QVERIFY(Log().File()->Execute(QStringLiteral("DROP TABLE LogText")));
        RelationsLOG->Close();
        QVERIFY(RelationsLOG->Open() == Level::GoOn);
        // Right after the open, fewer than 301 copies exist, so the open returned before writing
        // them all.
        QVERIFY(CopiesOnFile().size() < 301);
        const auto progress = [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("NotesCopiesProgress") && window->isVisible())
                    return window;
            return static_cast<QWidget*>(nullptr);
        };
        // QTRY_VERIFY keeps running the event loop until the progress window appears or the
        // macro's timeout runs out.
        QTRY_VERIFY(progress());
        QVERIFY(WaitForProgramThreads(60000));
        // Once the background work is done, its progress window is hidden again.
        QVERIFY(!progress());
        const QStringList copies = CopiesOnFile();
        QCOMPARE(copies.size(), 301);
        // Copies come in number order, so the event with notes must be first, before the plain
        // events from 1000.
        QCOMPARE(copies.first(), QStringLiteral("%1:old notes").arg(withNotes));
        Status status;
        Statement listed =
            Log().File()->Prepare(QStringLiteral("SELECT count(*) FROM LogTextMissing"), status);
        QVERIFY(listed && listed.Step() == SQLITE_ROW);
        QCOMPARE(listed.Int64(0), 0);
    }

    // The first open of a data folder made before the list of the events without a copy: the events are
    // looked through and their copies written in turns, and no statement that runs does more work with four
    // times as many events (the list was made by one statement over every event, while the file opened).
    void theFirstOpenOfAnOlderFolderDoesNoStatementThatGrowsWithTheEvents()
    {
        const auto firstOpen = [](int events) {
            std::map<QString, int> most;
            // Any failed setup step returns an empty map, which the !empty checks below catch. The
            // drops leave a file as an older folder has it: no triggers, no list of missing copies
            // and no copies.
            if (!Log().File()->Execute(QStringLiteral("DELETE FROM LogFile")) || !AddPlainEvents(1, events) ||
                !Log().File()->Execute(
                    QStringLiteral("DROP TRIGGER LogText_copy_written; DROP TRIGGER LogFile_copy_inserted; "
                                   "DROP TRIGGER LogFile_copy_updated; DROP TRIGGER LogText_copy_deleted; "
                                   "DROP TRIGGER LogFile_copy_unneeded; DROP TABLE LogTextMissing; "
                                   "DELETE FROM LogText")))
                return most;
            RelationsLOG->Close();
            {
                const StatementWork work;
                // The thread writing the copies opens its connections while work is alive, so its
                // statements are measured too; the wait gives it 120 seconds.
                if (RelationsLOG->Open() != Level::GoOn || !WaitForProgramThreads(120000))
                    return most;
                most = work.most;
            }
            // An open that did not give every event its copy clears the map, so a run that skipped
            // work cannot pass as cheap.
            if (CopiesOnFile().size() != events)
                most.clear();
            return most;
        };
        struct KeptSize // the turns' work is counted, not the machine's pace
        {
            // Keeps the first turn's size for all turns while the test runs and restores the
            // normal behaviour at scope end, so step counts do not depend on how fast this machine
            // is.
            KeptSize() { WorkInTurns::KeepFirstSize(true); }
            ~KeptSize() { WorkInTurns::KeepFirstSize(false); }
        } kept;
        const std::map<QString, int> few = firstOpen(1500);
        QVERIFY(!few.empty());
        // The second call deletes the 1500 events and starts again with four times as many, so
        // only the event count differs.
        const std::map<QString, int> many = firstOpen(6000);
        QVERIFY(!many.empty());
        for (const auto& [sql, steps] : many) {
            const auto before = few.find(sql);
            QVERIFY2(before != few.end(),
                     qPrintable(QStringLiteral("run only with more events: %1").arg(sql)));
            // Uses each statement's largest single run, allowing up to twice the steps for four
            // times the events. More turns are allowed; a statement that covers all events at once
            // is not.
            QVERIFY2(steps <= 2 * before->second,
                     qPrintable(QStringLiteral("%1 steps at once (%2 with a quarter of the events): %3")
                                    .arg(steps)
                                    .arg(before->second)
                                    .arg(sql)));
        }
        Status status;
        Statement listed =
            Log().File()->Prepare(QStringLiteral("SELECT count(*) FROM LogTextMissing"), status);
        QVERIFY(listed && listed.Step() == SQLITE_ROW);
        QCOMPARE(listed.Int64(0), 0);
    }

    // A data folder whose word index of the notes' copies an older version did not make: the open goes on
    // at once, and the index gets its rows in short turns while the same progress window shows.
    void aMissingWordIndexIsFilledOnAThreadOfItsOwn()
    {
        QVERIFY(AddPlainEvents(1000, 300));
        // Drops the word index of the copies and its triggers, as an older folder would lack them.
        QVERIFY(Log().File()->Execute(
            QStringLiteral("DROP TRIGGER LogText_Words_insert; DROP TRIGGER LogText_Words_delete; "
                           "DROP TRIGGER LogText_Words_update_old; DROP TRIGGER LogText_Words_updated; DROP "
                           "TABLE LogText_Words")));
        RelationsLOG->Close();
        QVERIFY(RelationsLOG->Open() == Level::GoOn);
        const auto whole = [] {
            Status status;
            // LogText_Words_updated is the last trigger dropped, so the test takes its presence as
            // the sign that the index is complete.
            Statement marked = Log().File()->Prepare(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'LogText_Words_updated'"),
                status);
            return marked && marked.Step() == SQLITE_ROW && marked.Int64(0) == 1;
        };
        // Just after the open the index is not yet complete, so the filling has not blocked the
        // open.
        QVERIFY(!whole());
        const auto progress = [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("WordIndexProgress") && window->isVisible())
                    return window;
            return static_cast<QWidget*>(nullptr);
        };
        QTRY_VERIFY(progress());
        QVERIFY(progress()->findChild<QLabel*>()->text() ==
                QStringLiteral("Preparing the notes of the log events for Search..."));
        QVERIFY(WaitForProgramThreads(60000));
        QVERIFY(!progress());
        QVERIFY(whole());
        // 'integrity-check' is the full-text table's built-in consistency command; the insert
        // fails if the index disagrees with its content.
        QVERIFY(Log().File()->Execute(
            QStringLiteral("INSERT INTO LogText_Words (LogText_Words) VALUES ('integrity-check')")));
    }

    // Many events written in one transaction with their rows staged, as the writers of many events write
    // them: the same events, copies, lists of words and matches as events written one by one, and each word
    // index written as one segment, where a statement per event wrote one per event.
    void stagedEventsAreWrittenAsEventsWrittenOneByOne_data()
    {
        QTest::addColumn<QString>("before"); // SQL run before the events are written
        // With 999, the change happens when 1000 + i reaches 1009, at i = 9. With 0 the condition
        // 1000 + i == 10 never holds, so nothing changes.
        QTest::addColumn<int>("changed");    // an earlier event's number, changed amid the writes, or 0
        // The segments of the two word indexes, of the events and of their copies: one for each time the
        // staged rows are written (the change writes the ones staged before it) and one for each write or
        // change apart from them.
        QTest::addColumn<QList<qint64>>("segments");
        // Segment counts are listed for LogFile_Words first and LogText_Words second, in the order
        // the test reads them.
        QTest::newRow("new events") << QString() << 0 << QList<qint64>{1, 1};
        QTest::newRow("an event whose number has a copy left behind")
            << QStringLiteral("INSERT INTO LogText (LogNum, PlainText) VALUES (1007, 'left behind')") << 0
            << QList<qint64>{1, 3};
        QTest::newRow("an earlier event changed amid the writes")
            << QStringLiteral("INSERT INTO LogFile (LogNum, LogDescription) VALUES (999, 'Earlier')") << 999
            << QList<qint64>{4, 2};
    }
    void stagedEventsAreWrittenAsEventsWrittenOneByOne()
    {
        QFETCH(QString, before);
        QFETCH(int, changed);
        QFETCH(QList<qint64>, segments);
        constexpr int Events = 40;
        // QVERIFY inside this lambda returns only from the lambda, so the caller checks
        // currentTestFailed after each call.
        const auto write = [&](bool staged, QStringList& contents, QList<qint64>& segments) {
            if (!before.isEmpty())
                QVERIFY(Log().File()->Execute(before));
            Transaction transaction(Log());
            QVERIFY(transaction.Begin());
            if (staged)
                QVERIFY(Log().File()->BeginStaging());
            for (int i = 0; i < Events; ++i) {
                Log().ClearBuffer();
                AccessLOG->SetFieldDefaults();
                Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), 1000 + i);
                Log().Buffer().SetValue(QStringLiteral("LOG:LogDescription"),
                                        QStringLiteral("Event %1").arg(i));
                Log().Buffer().SetValue(
                    QStringLiteral("LOG:LogDoc"),
                    StoredDocument(QStringLiteral("word%1 shared\nnotes of event %2").arg(i % 7).arg(i)));
                QVERIFY(Log().Insert());
                if (1000 + i == changed + 10) {
                    Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), changed);
                    QCOMPARE(AccessLOG->Fetch(Log().KeyIndex(QStringLiteral("LOG:LogNumK"))), 0);
                    Log().Buffer().SetValue(QStringLiteral("LOG:LogDescription"), QStringLiteral("Changed"));
                    Log().Buffer().SetValue(QStringLiteral("LOG:LogDoc"), StoredDocument("changed notes"));
                    // An update amid the writes of the same transaction. In the staged run it
                    // writes the rows staged before it.
                    QVERIFY(Log().Update());
                }
            }
            QVERIFY(transaction.Commit());
            contents.clear();
            RecordFile* file = Log().File();
            // Dumps every table the writes touch, with blobs as hex, plus three full-text matches.
            // The two runs must give the same lines in the same order, row ids included.
            for (const char* sql :
                 {"SELECT rowid, LogNum, LogDescription, LogDescription_nocase, hex(LogDoc) FROM LogFile",
                  "SELECT rowid, LogNum, PlainText FROM LogText", "SELECT * FROM LogTextMissing",
                  "SELECT * FROM LogText_Terms", "SELECT * FROM LogText_Endings",
                  "SELECT * FROM LogFile_Terms",
                  "SELECT docid FROM LogText_Words WHERE LogText_Words MATCH 'word3'",
                  "SELECT docid FROM LogText_Words WHERE LogText_Words MATCH 'changed OR behind OR shared'",
                  "SELECT docid FROM LogFile_Words WHERE LogFile_Words MATCH 'event OR changed'"}) {
                Status status;
                Statement statement = file->Prepare(QString::fromLatin1(sql), status);
                QVERIFY2(statement, sql);
                int result;
                while ((result = statement.Step()) == SQLITE_ROW) {
                    QStringList row;
                    for (int column = 0; column < sqlite3_column_count(statement.Handle()); ++column)
                        row << statement.Column(column).toString();
                    contents << QString::fromLatin1(sql) + QStringLiteral(": ") + row.join(QLatin1Char('|'));
                }
                QCOMPARE(result, SQLITE_DONE);
            }
            segments.clear();
            // The number of segments in each word index; this is the one result allowed to differ
            // between the staged and unstaged runs.
            for (const char* sql :
                 {"SELECT count(*) FROM LogFile_Words_segdir", "SELECT count(*) FROM LogText_Words_segdir"}) {
                Status status;
                Statement statement = file->Prepare(QString::fromLatin1(sql), status);
                QVERIFY(statement && statement.Step() == SQLITE_ROW);
                segments << statement.Int64(0);
            }
        };
        QStringList staged, single;
        QList<qint64> stagedSegments, singleSegments;
        write(true, staged, stagedSegments);
        if (QTest::currentTestFailed())
            return;
        RelationsLOG->Close();
        // A new folder for the unstaged run, so both runs start from an empty file and the
        // `before` SQL runs on the same state.
        folder.reset();
        folder = std::make_unique<test::DataFolder>();
        QVERIFY(RelationsLOG->Open() == Level::GoOn);
        write(false, single, singleSegments);
        if (QTest::currentTestFailed())
            return;
        // Guards against both dumps being equally empty: 40 events appear in at least the event,
        // copy and word-match queries.
        QVERIFY(staged.size() > Events * 3);
        QCOMPARE(staged, single);
        // Only the staged run's segments are checked against the row.
        QCOMPARE(stagedSegments, segments);
    }

    // Staged events of a transaction rolled back, or of one whose commit fails on a number two of them
    // share, leave nothing behind, and the next ones are written.
    void stagedEventsRolledBackLeaveNothing()
    {
        // Writes three events with notes, numbered first to first + 2, with staging on. It either
        // rolls them back or commits them.
        const auto write = [](int first, bool commit) {
            Transaction transaction(Log());
            if (!transaction.Begin() || !Log().File()->BeginStaging())
                return false;
            for (int number = first; number < first + 3; ++number) {
                Log().ClearBuffer();
                AccessLOG->SetFieldDefaults();
                Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), number);
                Log().Buffer().SetValue(QStringLiteral("LOG:LogDoc"),
                                        StoredDocument(QStringLiteral("notes")));
                if (!Log().Insert())
                    return false;
            }
            if (!commit)
                transaction.Rollback();
            return commit ? bool(transaction.Commit()) : true;
        };
        QVERIFY(write(10, false));
        QCOMPARE(CopiesOnFile(), QStringList());
        {
            Transaction transaction(Log());
            QVERIFY(transaction.Begin());
            QVERIFY(Log().File()->BeginStaging());
            // Number 30 twice: each insert succeeds while staged, and the duplicate shows only at
            // commit.
            for (const int number : {30, 31, 30}) {
                Log().ClearBuffer();
                AccessLOG->SetFieldDefaults();
                Log().Buffer().SetValue(QStringLiteral("LOG:LogNum"), number);
                QVERIFY(Log().Insert()); // staged: checked against the written events only
            }
            // The whole transaction fails, so neither 30 nor 31 may leave an event or a copy.
            QCOMPARE(transaction.Commit().Code(), StoreError::DuplicateKey);
        }
        QCOMPARE(CopiesOnFile(), QStringList());
        QVERIFY(write(20, true));
        QCOMPARE(CopiesOnFile(), QStringList({"20:notes", "21:notes", "22:notes"}));
        qint64 events = 0;
        QVERIFY(Log().RecordCount(events));
        // Three events in all proves the rolled-back and failed transactions left no events, not
        // just no copies.
        QCOMPARE(events, 3);
        // After another rollback, a copy staged first of all is written too.
        QVERIFY(write(40, false));
        Transaction transaction(Log());
        QVERIFY(transaction.Begin());
        QVERIFY(Log().File()->BeginStaging());
        // Stages a row straight into LogText for number 20, naming LogNum as the last argument;
        // after commit it takes the place of event 20's copy.
        QVERIFY(Log().File()->Stage("\"LogText\"", {"\"LogNum\"", "\"PlainText\""}, {20, "staged again"},
                                    "\"LogNum\""));
        QVERIFY(transaction.Commit());
        QCOMPARE(CopiesOnFile(), QStringList({"20:staged again", "21:notes", "22:notes"}));
    }

    // Ends the background threads left by the tests before the application exits.
    void cleanupTestCase() { EndProgramThreads(); }
};

// Builds the application object that the progress-window checks need for their top-level widgets.
QTEST_MAIN(LogDocumentTextTest)
#include "tst_LogDocumentText.moc"
