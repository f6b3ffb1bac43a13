/*
 * Tests how the tables of a TestCatalogue map onto record files: two tables sharing one file,
 * enciphered versus plain files, who may create a file, read-only files, counted opens and closes,
 * transactions, the change number and the statement cache. Several tests open the same file
 * straight through the sqlite3 API next to the table, to hold a write lock, write from another
 * connection or read with chosen cipher settings. Lock tests shorten the wait with
 * RecordFile::SetLockWait and put it back with SetLockWait(-1) in a scope guard, so a failing test
 * does not leave the short wait for the next one.
 */
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/TestCatalogue.h"
#include "platform/store/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <chrono>
#include <thread>

#include <sodium.h>

using namespace jornix;
using namespace jornix::test;

namespace {

// The first 16 bytes, or an empty array when the file cannot be opened; a plain SQLite file starts
// with the text "SQLite format 3".
QByteArray FileHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
}

// SHA-256 of the whole contents, compared before and after an operation to show that no byte
// changed.
QByteArray FileHash(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class RecordFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // People and notes are both kept in Main.tps, as the folder listing below shows.
    void twoTablesShareOneFile()
    {
        TestCatalogue test;
        QVERIFY(test.people.Open());
        QVERIFY(test.notes.Open());
        QVERIFY(TestCatalogue::AddPerson(test.people, 1, "ann", "Ann"));
        test.notes.Buffer().SetValue("NTE:Num", 1);
        test.notes.Buffer().SetValue("NTE:Text", "first note");
        QVERIFY(test.notes.Insert());
        test.people.Close();
        test.notes.Close();
        // Both tables had to close before the shared file closes; see the counting test below.
        QVERIFY(!test.people.FileIsOpen());

        // A single file after both tables wrote and closed: both live in Main.tps and no journal
        // file is left beside it.
        QCOMPARE(QDir(test.folder.path()).entryList(QDir::Files), QStringList{"Main.tps"});
        QVERIFY(test.notes.Open());
        test.notes.ClearBuffer();
        test.notes.Buffer().SetValue("NTE:Num", 1);
        // Fetch(0) looks the note up by its first key from the number put into the buffer.
        QVERIFY(test.notes.Fetch(0));
        QCOMPARE(test.notes.Buffer().Text(1), QString("first note"));
        test.notes.Close();
    }

    void anEncipheredFileNeedsItsKeyAndAPlainOneDoesNot()
    {
        TestCatalogue test;
        QVERIFY(test.people.Open());
        QVERIFY(TestCatalogue::AddPerson(test.people, 1, "ann", "Ann Secret"));
        QVERIFY(test.plain.Open());
        test.plain.Buffer().SetValue("PLN:Num", 1);
        test.plain.Buffer().SetValue("PLN:Text", "open text");
        QVERIFY(test.plain.Insert());
        test.people.Close();
        test.plain.Close();

        const QString main = test.Path("Main.tps");
        // Neither the plain SQLite header nor the written name appears anywhere in the enciphered
        // file's bytes.
        QVERIFY(!FileHeader(main).startsWith("SQLite format 3"));
        QFile raw(main);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains("Ann Secret"));
        QVERIFY(FileHeader(test.Path("Plain.tps")).startsWith("SQLite format 3"));

        // The same file read as a plain file: the first read fails, and nothing is created or changed.
        const QByteArray before = FileHash(main);
        // The archive table is read-only; pointed at Main.tps it reads the enciphered file without
        // its key.
        test.archive.SetFilePath(main);
        const Status status = test.archive.Open();
        QCOMPARE(status.Code(), StoreError::FileOpenError);
        // The failed open is reported with the file's path, leaves an open count of 0 so there is
        // nothing to close, and leaves the file byte for byte as it was.
        QVERIFY(status.Message().contains("encrypted"));
        QCOMPARE(status.File(), main);
        QCOMPARE(test.archive.OpenCount(), 0);
        QCOMPARE(FileHash(main), before);

        // A plain file opens without any key.
        sqlite3* db = nullptr;
        // Opened read-only with no key at all, the plain file gives its row.
        QCOMPARE(
            sqlite3_open_v2(QFile::encodeName(test.Path("Plain.tps")), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT Text FROM Plain", -1, &statement, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
                 QByteArray("open text"));
        // The statement is finalized before the connection closes; sqlite3_close returns
        // SQLITE_BUSY while a statement is still open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    // How an enciphered file is read, written down once: the raw key is BLAKE2b-256 of the owner password
    // keyed with the salt, and the cipher settings are these. A file written today must open with them, so
    // that a later SQLCipher with other defaults reads it; a reader with other settings gets no data.
    void anEncipheredFileOpensWithTheWrittenDownSettings_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("opens");
        const QStringList written{"PRAGMA cipher = 'aes-256-cbc'", "PRAGMA cipher_page_size = 4096",
                                  "PRAGMA kdf_iter = 64000", "PRAGMA fast_kdf_iter = 2",
                                  "PRAGMA cipher_use_hmac = ON"};
        QTest::newRow("the written-down settings") << written << true;
        QTest::newRow("1 KB pages") << QStringList(written).replaceInStrings("4096", "1024") << false;
        QTest::newRow("no HMAC") << QStringList(written).replaceInStrings("hmac = ON", "hmac = OFF") << false;
    }
    void anEncipheredFileOpensWithTheWrittenDownSettings()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, opens);
        TestCatalogue test;
        QVERIFY(test.people.Open());
        QVERIFY(TestCatalogue::AddPerson(test.people, 1, "ann", "Ann"));
        test.people.Close();

        unsigned char raw[32];
        const QByteArray password(TestPassword), salt("salt of the tests key");
        crypto_generichash(raw, sizeof raw, reinterpret_cast<const unsigned char*>(password.constData()),
                           quint64(password.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                           size_t(salt.size()));
        // The 32 raw bytes become 64 hex digits in x'…', the SQLCipher form for a raw key given
        // directly instead of a passphrase.
        const QByteArray key =
            "x'" + QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex() + "'";
        sqlite3* db = nullptr;
        QCOMPARE(
            sqlite3_open_v2(QFile::encodeName(test.Path("Main.tps")), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        QCOMPARE(sqlite3_key(db, key.constData(), int(key.size())), SQLITE_OK);
        for (const QString& setting : settings)
            QCOMPARE(sqlite3_exec(db, setting.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // Reading counts only if prepare, one row and the expected name all succeed; wrong
        // settings fail at prepare or step. When prepare fails, statement stays null, and
        // sqlite3_finalize does nothing with a null statement.
        const bool read =
            sqlite3_prepare_v2(db, "SELECT Name FROM People", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW &&
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "Ann";
        sqlite3_finalize(statement);
        sqlite3_close(db);
        QCOMPARE(read, opens);
    }

    // Only the PLN table may create its file; a table without Create and a read-only one get
    // FileNotFound and leave no file behind.
    void aFileIsCreatedOnlyWhenItsTableMayCreateIt_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("created");
        QTest::newRow("a table with Create") << "PLN"
                                             << "Plain.tps" << true;
        QTest::newRow("a table without Create") << "FIX"
                                                << "Fixed.tps" << false;
        QTest::newRow("a read-only table") << "ARC"
                                           << "Archive.tps" << false;
    }
    void aFileIsCreatedOnlyWhenItsTableMayCreateIt()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, fileName);
        QFETCH(bool, created);
        TestCatalogue test;
        Table& table = *test.catalogue.FindTable(prefix);
        // Only a table without a path gets one in the test folder.
        if (table.FilePath().isEmpty())
            table.SetFilePath(test.Path(fileName));
        const Status status = table.Open();
        QCOMPARE(status.Ok(), created);
        QCOMPARE(QFile::exists(test.Path(fileName)), created);
        if (!created)
            QCOMPARE(status.Code(), StoreError::FileNotFound);
        // Close also runs after a failed open; a close with nothing open changes nothing, as the
        // counting test shows.
        table.Close();
    }

    // Builds a plain file with the archive table's layout through a separate writable catalogue,
    // then reads it through the read-only archive table.
    void aReadOnlyFileIsReadButNeverWritten()
    {
        TestCatalogue test;
        // A plain file with the People layout, written once by a writable catalogue.
        Catalogue writer;
        // The prefix "PEO" and the name "Old" give the file Old.tps, which holds a table named
        // People.
        Table& source = writer.AddTable("PEO", "Old", "People", FileAttribute::Create);
        // Column names and widths come from the archive table's fields, so the file's columns
        // match what it reads; any type other than String, Memo or Blob is written as a Long.
        for (int field = 0; field < test.archive.FieldCount(); ++field) {
            const FieldDef& def = test.archive.Field(field);
            if (def.type == FieldType::String)
                source.AddString(def.column, def.width);
            else if (def.type == FieldType::Memo)
                source.AddMemo(def.column, def.width);
            else if (def.type == FieldType::Blob)
                source.AddBlob(def.column);
            else
                source.AddLong(def.column);
        }
        source.AddKey("NumK", {"Num"}, KeyFlag::Primary | KeyFlag::NoCase | KeyFlag::Opt, "by Number");
        writer.SetFolder(test.folder.path());
        QVERIFY(source.Open());
        QVERIFY(TestCatalogue::AddPerson(source, 7, "old", "Old Timer"));
        source.Close();

        const QString path = test.Path("Old.tps");
        const QByteArray before = FileHash(path);
        test.archive.SetFilePath(path);
        QVERIFY(test.archive.Open());
        test.archive.Buffer().SetValue("ARC:Num", 7);
        QVERIFY(test.archive.Fetch(0));
        QCOMPARE(test.archive.Buffer().Text(test.archive.FieldIndex("ARC:Name")), QString("Old Timer"));

        test.archive.Buffer().SetValue("ARC:Name", "Changed");
        // Each write is refused as ReadOnly before it reaches the file, and so is beginning a
        // transaction, so the hash below is unchanged and no journal file appears.
        QCOMPARE(test.archive.Update().Code(), StoreError::ReadOnly);
        QCOMPARE(test.archive.Insert().Code(), StoreError::ReadOnly);
        QCOMPARE(test.archive.Delete().Code(), StoreError::ReadOnly);
        qint32 number = 0;
        QCOMPARE(test.archive.TakeNextNumber(number).Code(), StoreError::Failed); // no auto-numbered key
        Transaction transaction(test.archive);
        QCOMPARE(transaction.Begin().Code(), StoreError::ReadOnly);
        test.archive.Close();
        QCOMPARE(FileHash(path), before);
        QVERIFY(!QFile::exists(path + "-journal"));
    }

    void openAndCloseAreCountedAndTheLastCloseClosesTheFile()
    {
        TestCatalogue test;
        // A table never opened reports FileNotOpen instead of reading.
        QCOMPARE(test.people.Fetch(0).Code(), StoreError::FileNotOpen);
        QVERIFY(test.people.Open());
        QVERIFY(test.people.Open());
        QVERIFY(test.notes.Open());
        // Opens are counted per table: two opens of people need two closes.
        QCOMPARE(test.people.OpenCount(), 2);
        test.people.Close();
        QVERIFY(test.people.FileIsOpen());
        test.people.Close();
        QCOMPARE(test.people.OpenCount(), 0);
        QVERIFY(!test.people.FileIsOpen());
        QVERIFY(test.notes.FileIsOpen()); // the other table of the file still holds it
        // AddPerson returns the insert's Status, so its code can be checked.
        QCOMPARE(TestCatalogue::AddPerson(test.people, 1, "a", "A").Code(), StoreError::FileNotOpen);
        test.notes.Close();
        test.people.Close(); // one close too many changes nothing
        QCOMPARE(test.people.OpenCount(), 0);
    }

    void aTransactionThatIsNotCommittedLeavesNothing()
    {
        TestCatalogue test;
        QVERIFY(test.people.Open());
        {
            // The transaction goes out of scope without Commit, so both inserts are undone and the
            // count is 0.
            Transaction transaction(test.people);
            QVERIFY(transaction.Begin());
            QVERIFY(TestCatalogue::AddPerson(test.people, 1, "ann", "Ann"));
            QVERIFY(TestCatalogue::AddPerson(test.people, 2, "bob", "Bob"));
        }
        qint64 count = -1;
        QVERIFY(test.people.RecordCount(count));
        QCOMPARE(count, 0);

        Transaction transaction(test.people);
        QVERIFY(transaction.Begin());
        QVERIFY(TestCatalogue::AddPerson(test.people, 1, "ann", "Ann"));
        // The second insert is refused as a duplicate although its number differs; the refusal
        // does not spoil the transaction, and Commit keeps the first row, a count of 1.
        QCOMPARE(TestCatalogue::AddPerson(test.people, 2, "ANN", "Ann again").Code(),
                 StoreError::DuplicateKey);
        QVERIFY(transaction.Commit());
        QVERIFY(test.people.RecordCount(count));
        QCOMPARE(count, 1);
        test.people.Close();
    }

    // Another copy of the program holds the write lock for longer than a moment (600 ms) but less than the
    // wait: the write waits and goes through. On a program thread the wait gives way: the event loop and the
    // other program threads go on meanwhile.
    void aLockReleasedWithinTheWaitLetsTheWriteThrough_data()
    {
        QTest::addColumn<bool>("onProgramThread");
        QTest::newRow("off the program threads") << false;
        QTest::newRow("on a program thread") << true;
    }
    void aLockReleasedWithinTheWaitLetsTheWriteThrough()
    {
        QFETCH(bool, onProgramThread);
        TestCatalogue test;
        QVERIFY(test.plain.Open());
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(test.Path("Plain.tps")), &other, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        // BEGIN IMMEDIATE takes the file's write lock on the second connection; ROLLBACK is what
        // releases it.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto release = [other] { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); };

        // Starts as a failure, so a run in which the insert never happens fails at the final
        // check.
        Status status(StoreError::Failed, QStringLiteral("not run"));
        if (!onProgramThread) {
            // Off the program threads, Insert blocks this thread while a plain std::thread
            // releases the lock after 600 ms.
            std::thread holder([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                release();
            });
            test.plain.Buffer().SetValue("PLN:Num", 1);
            status = test.plain.Insert();
            holder.join();
        } else {
            // On a program thread the release is a single-shot timer on the event loop, so the
            // insert can only get through if the loop keeps running while the program thread
            // waits. At 50 ms a tick, 600 ms give about 12 ticks; 5 is the bar.
            int ticks = 0;
            bool otherThreadRan = false;
            QTimer ticker;
            QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
            ticker.start(50);
            QTimer::singleShot(600, release);
            StartProcedureThread([&] {
                // A second program thread started while the first waits must still get to run.
                StartProcedureThread([&] { otherThreadRan = true; });
                // The program thread opens the table itself, adding to the open count, and closes
                // it again.
                if (!test.plain.Open())
                    return;
                test.plain.Buffer().SetValue("PLN:Num", 1);
                status = test.plain.Insert();
                test.plain.Close();
            });
            QVERIFY(WaitForProgramThreads(10000));
            QVERIFY(otherThreadRan);
            QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks))); // the loop went on while it waited
        }
        // A Status tests true when it succeeded.
        QVERIFY2(status, qPrintable(status.Message()));
        sqlite3_close(other);
        qint64 count = 0;
        QVERIFY(test.plain.RecordCount(count));
        QCOMPARE(count, 1);
        test.plain.Close();
    }

    void aLockThatStaysIsReportedAfterTheWait()
    {
        // A shorter wait than the program's, so that the test does not wait seconds.
        RecordFile::SetLockWait(300);
        // Restores the program's wait even when a check below returns early.
        const auto restore = qScopeGuard([] { RecordFile::SetLockWait(-1); });
        TestCatalogue test;
        QVERIFY(test.plain.Open());
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(test.Path("Plain.tps")), &other, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        test.plain.Buffer().SetValue("PLN:Num", 1);
        QElapsedTimer timer;
        timer.start();
        // The timer bounds how long a lock that is never released holds the insert.
        const Status status = test.plain.Insert();
        QCOMPARE(status.Code(), StoreError::Locked);
        QVERIFY(timer.elapsed() < 5000); // reported, never waited for without end
        QCOMPARE(status.Message(), QStringLiteral("The file is locked by another user."));
        qint32 number = 0;
        // Taking a number also needs the write lock and reports Locked the same way.
        const Status numbering = test.plain.TakeNextNumber(number);
        QVERIFY2(numbering.Code() == StoreError::Locked, qPrintable(numbering.Message()));

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // Once the other connection rolls back, the same buffer inserts at once.
        QVERIFY(test.plain.Insert());
        test.plain.Close();
    }

    void aFileWithAllItsTablesOpensWhileAnotherUserWrites()
    {
        RecordFile::SetLockWait(300);
        const auto restore = qScopeGuard([] { RecordFile::SetLockWait(-1); });
        TestCatalogue test;
        // The first open creates the file and all its tables, so the later open has nothing to
        // write.
        QVERIFY(test.plain.Open()); // creates the file and its tables
        test.plain.Close();
        QVERIFY(!test.plain.FileIsOpen());
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(test.Path("Plain.tps")), &other, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        // The other connection's write lock still lets readers in: the open and the count go
        // through, and only the insert is reported as Locked.
        const Status opened = test.plain.Open(); // reads only: nothing is missing
        QVERIFY2(opened, qPrintable(opened.Message()));
        qint64 count = -1;
        QVERIFY(test.plain.RecordCount(count));
        QCOMPARE(count, 0);
        test.plain.Buffer().SetValue("PLN:Num", 1);
        QCOMPARE(test.plain.Insert().Code(), StoreError::Locked);

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        test.plain.Close();
    }

    // Another copy commits (its lock shuts readers out) for longer than a statement waits, as a copy that
    // writes a new file's tables does on a busy machine: the open waits for it as a write would, and opens.
    void anOpenWaitsForAnotherCopysCommit_data()
    {
        QTest::addColumn<bool>("fileHasItsTables");
        QTest::newRow("a file with all its tables") << true;
        QTest::newRow("a file that lacks a table") << false;
    }
    void anOpenWaitsForAnotherCopysCommit()
    {
        QFETCH(bool, fileHasItsTables);
        TestCatalogue test;
        QVERIFY(test.plain.Open());
        // In the second row the HighestNumbers table is dropped, so the open finds a table missing
        // as well as the lock to wait for.
        if (!fileHasItsTables)
            QVERIFY(test.plain.File()->Execute(QStringLiteral("DROP TABLE \"HighestNumbers\"")));
        test.plain.Close();
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(test.Path("Plain.tps")), &other, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        // BEGIN EXCLUSIVE on the second connection, committed after 600 ms from another thread
        // while Open blocks this one.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread holder([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        const Status opened = test.plain.Open();
        // Joined before any check, since a std::thread still joinable when it is destroyed calls
        // std::terminate.
        holder.join();
        sqlite3_close(other);
        QVERIFY2(opened, qPrintable(opened.Message()));
        test.plain.Buffer().SetValue("PLN:Num", 1);
        QVERIFY(test.plain.Insert());
        test.plain.Close();
    }

    void aReadInsideAReadOfTheSameStatementLeavesTheOuterReadWhole()
    {
        TestCatalogue test;
        QVERIFY(test.people.Open());
        for (int n = 1; n <= 3; ++n)
            QVERIFY(TestCatalogue::AddPerson(test.people, n, QString("p%1").arg(n), "Person"));
        Status status;
        // Acquire is paired with Release below, before the table closes.
        RecordFile* file = RecordFile::Acquire(test.people, status);
        QVERIFY(file);
        const QString sql = QStringLiteral("SELECT 1 FROM sqlite_master");
        // The outer statement is stepped once, then a statement with the same text is prepared and
        // run to the end while the outer one is still mid-read.
        Statement outer = file->Prepare(sql, status);
        QCOMPARE(outer.Step(), SQLITE_ROW);
        int innerRows = 0;
        {
            Statement inner = file->Prepare(sql, status);
            while (inner.Step() == SQLITE_ROW)
                ++innerRows;
        }
        // Starts at 1 for the row the outer statement already read before the inner one ran.
        int outerRows = 1;
        while (outer.Step() == SQLITE_ROW)
            ++outerRows;
        // sqlite_master must hold more than one row for the equal counts to show that the outer
        // read went on where it stopped.
        QVERIFY(innerRows > 1);
        QCOMPARE(outerRows, innerRows);
        // The outer statement is reset before the file is released.
        outer.Reset();
        file->Release();
        test.people.Close();
    }

    // A list asks its file's change number at every refresh tick and reads again only when it differs.
    void theChangeNumberChangesWithEveryCommitOfAnyConnection_data()
    {
        // Commits change the number, from this or another connection, and so does closing and
        // opening again; a read or a rolled-back transaction does not.
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("changes");
        QTest::newRow("nothing written") << "none" << false;
        QTest::newRow("a record read") << "read" << false;
        QTest::newRow("a write of this program") << "own" << true;
        QTest::newRow("a transaction rolled back") << "rollback" << false;
        QTest::newRow("a write of another connection") << "other" << true;
        QTest::newRow("the file closed and opened again") << "reopen" << true;
    }
    void theChangeNumberChangesWithEveryCommitOfAnyConnection()
    {
        QFETCH(QString, write);
        QFETCH(bool, changes);
        TestCatalogue test;
        Table& plain = test.plain;
        QVERIFY(plain.Open());
        plain.Buffer().SetValue("PLN:Num", 1);
        QVERIFY(plain.Insert());
        const quint64 before = plain.ChangeCount();
        // Asking twice gives the same number, so asking by itself changes nothing.
        QCOMPARE(plain.ChangeCount(), before);
        if (write == "read") {
            plain.Buffer().SetValue("PLN:Num", 1);
            QVERIFY(plain.Fetch(0));
        } else if (write == "own") {
            plain.Buffer().SetValue("PLN:Text", "changed");
            QVERIFY(plain.Update());
        } else if (write == "rollback") {
            // The transaction ends with the branch without Commit, so the insert is rolled back.
            Transaction transaction(plain);
            QVERIFY(transaction.Begin());
            plain.Buffer().SetValue("PLN:Num", 2);
            QVERIFY(plain.Insert());
        } else if (write == "other") {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(test.Path("Plain.tps")), &db, SQLITE_OPEN_READWRITE,
                                     nullptr),
                     SQLITE_OK);
            // The other connection's UPDATE commits by itself with no explicit transaction.
            QCOMPARE(sqlite3_exec(db, "UPDATE Plain SET Text = 'other'", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        } else if (write == "reopen") {
            // Reopening changes the number although nothing was written, so a list reads again
            // after a reopen.
            plain.Close();
            QVERIFY(plain.Open());
        }
        QCOMPARE(plain.ChangeCount() != before, changes);
        plain.Close();
    }

    // Views and filters build statements of many texts: the cache keeps a bounded number, and a statement
    // that is still stepping is never taken from under its reader.
    void theStatementCacheIsBoundedAndKeepsAStatementInUse()
    {
        TestCatalogue test;
        QVERIFY(test.people.Open());
        QVERIFY(TestCatalogue::AddPerson(test.people, 1, "ann", "Ann"));
        Status status;
        RecordFile* file = test.people.File();
        // Stepped once and kept open while many other texts go through the cache.
        Statement reading = file->Prepare(QStringLiteral("SELECT Name FROM People"), status);
        QCOMPARE(reading.Step(), SQLITE_ROW);
        // Three times the cache's bound of distinct texts, each checked for its own result, so
        // entries must be dropped to stay within the bound.
        for (int n = 0; n < 3 * RecordFile::MaxCachedStatements; ++n) {
            Statement statement = file->Prepare(QStringLiteral("SELECT %1").arg(n), status);
            QCOMPARE(statement.Step(), SQLITE_ROW);
            QCOMPARE(statement.Int64(0), n);
        }
        QVERIFY(file->CachedStatements() <= RecordFile::MaxCachedStatements);
        // The statement stepped before the flood still gives its column and then ends normally, so
        // it was not taken from under its reader.
        QCOMPARE(reading.Column(0).toString(), QStringLiteral("Ann"));
        QCOMPARE(reading.Step(), SQLITE_DONE);
        reading.Reset();
        test.people.Close();
    }
};

QTEST_GUILESS_MAIN(RecordFilesTest)
#include "tst_RecordFiles.moc"
