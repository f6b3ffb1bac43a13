/*
 * Exercises FileManager and ItemAccess on an encrypted, SQLite-backed Items table and a second
 * Blocked table. The tests cover priming a numbered row before insert, watched updates that
 * another connection can spoil, field checks, duplicate keys, numbering retries, fetch by key,
 * files that cannot be opened, confirmed deletes with side files, and buffer comparison. Each test
 * gets a new Fixture with its own temporary folder, opens both files in init and closes them in
 * cleanup. MessageRecorder captures the message boxes a test raises and hands out scripted
 * answers, and a program-end handler records levels so that a fatal error does not end the test
 * run.
 */
#include "platform/framework/FileManager.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/TableRelations.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Record.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <QtTest>

using namespace jornix;
using namespace jornix::test;

namespace {

// NameK uses these flags, so "APPLE" and "apple" count as the same name.
constexpr int Keys = KeyFlag::NoCase | KeyFlag::Opt;

// Items: a code that must not be negative, a unique name and a side file "i_<num>.txt" per record.
class ItemAccess : public FileManager
{
public:
    // Runs the base check first, then raises a negative ITM:Code to Notify. With showMessages set,
    // any level other than Benign is passed through Errors().Throw, and the level it returns is
    // the one given back. The tests expect the caption "Value Error" and the text "The value of
    // Code must be in the list : '0','1'.".
    int ValidateField(int field, bool showMessages) override
    {
        int level = FileManager::ValidateField(field, showMessages);
        if (GetTable().Field(field).name == "ITM:Code" && Buffer().Long(field) < 0)
            level = Severity::Notify;
        if (level != Severity::Benign && showMessages)
            level = Errors().Throw(ErrorId::FieldNotInList, {{}, {}, "Code", "'0','1'"});
        return level;
    }
    int DeleteRecord() override
    {
        // The path is taken from field 0 (Num) before the base delete runs, so it names the file
        // of the record being deleted, e.g. Num 3 gives "<folder>/i_3.txt".
        const QString side = sideFolder + "/i_" + QString::number(Buffer().Long(0)) + ".txt";
        const int level = FileManager::DeleteRecord();
        if (level == Severity::Benign) {
            // Removal is only queued here; sideFileLeftUntilCommit records whether the file still
            // exists at this point, and the delete test expects true whenever the record goes.
            RemoveFilesAfterCommit({side});
            sideFileLeftUntilCommit = QFile::exists(side);
        }
        return level;
    }
    QString sideFolder;
    bool sideFileLeftUntilCommit = false;
};

struct Fixture
{
    QTemporaryDir folder;
    Catalogue catalogue;
    // Both table references are bound in the constructor's initializer list from catalogue, which
    // is declared above them and so is built first.
    Table& items;
    Table& blocked;
    ErrorReporter errors;
    ItemAccess access;
    FileManager blockedAccess;
    TableRelations relations;

    Fixture()
        : items(catalogue.AddTable("ITM:", "Items", "Items", FileAttribute::Encrypt | FileAttribute::Create)),
          blocked(
              catalogue.AddTable("BLK:", "Items", "Blocked", FileAttribute::Encrypt | FileAttribute::Create))
    {
        // Set before init opens the two tables, which both carry FileAttribute::Encrypt.
        SetOwnerPassword("ITEMS{0000}ITEMS", "salt of the tests key");
        // Field indexes follow this order (Num 0, Code 1, Name 2, Notes 3), which the tests rely
        // on in Long(0), Text(2) and Text(3). NumK carries true and PrepareRecord numbers records
        // by it: the first primed item gets 1.
        items.AddLong("Num")
            .AddLong("Code")
            .AddString("Name", 20)
            .AddMemo("Notes", 50)
            .AddKey("NumK", {"Num"}, KeyFlag::Primary | Keys, "by Number", true)
            .AddKey("NameK", {"Name"}, Keys, "by Name");
        // A key that every new record's blank code collides with, once one record holds it.
        blocked.AddLong("Num")
            .AddLong("Code")
            .AddKey("NumK", {"Num"}, KeyFlag::Primary | Keys, "by Number", true)
            .AddKey("CodeK", {"Code"}, KeyFlag::NoCase, "by Code");
        catalogue.SetFolder(folder.path());
        errors.Init();
        access.Init(items, errors);
        access.sideFolder = folder.path();
        blockedAccess.Init(blocked, errors);
        // The same ErrorReporter serves both FileManagers, and relations work through access, so
        // Update and Delete calls on relations reach the Items table.
        relations.Init(access, true);
    }

    // ClearBuffer leaves Code at 0 and Notes blank, so only Num and Name are set; the level
    // returned is Insert's.
    int AddItem(qint32 num, const QString& name)
    {
        items.ClearBuffer();
        items.Buffer().SetValue("ITM:Num", num);
        items.Buffer().SetValue("ITM:Name", name);
        return access.Insert();
    }
    qint64 Count(Table& table)
    {
        // Starts at -1, so a failed RecordCount shows up as a count no test expects.
        qint64 count = -1;
        table.RecordCount(count);
        return count;
    }
    QString NameOf(qint32 num)
    {
        items.Buffer().SetValue("ITM:Num", num);
        return items.Fetch(0) ? items.Buffer().Text(2) : QString("<none>");
    }
};

} // namespace

class FileManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh fixture per test gives a new temporary folder and empty files, so no record
        // carries over between tests.
        f_ = std::make_unique<Fixture>();
        endedWith_.clear();
        // Collects the level instead of ending the program, so the open-failure test can check for
        // Severity::Fatal.
        SetProgramEndHandler([this](int level) { endedWith_ << level; });
        QCOMPARE(f_->access.Open(), int(Severity::Benign));
        QCOMPARE(f_->blockedAccess.Open(), int(Severity::Benign));
    }
    void cleanup()
    {
        f_->access.Close();
        f_->blockedAccess.Close();
        f_.reset();
        // The handler is cleared only after the fixture is gone, so anything that ends during
        // teardown is still caught by this test's handler.
        SetProgramEndHandler({});
    }

    void primingAddsTheNumberedRowAndTheInsertRewritesIt()
    {
        MessageRecorder user;
        // PrepareRecord already writes a row numbered 1, so the count is 1 before any Insert.
        QCOMPARE(f_->access.PrepareRecord(), int(Severity::Benign));
        QCOMPARE(f_->items.Buffer().Long(0), 1);
        QCOMPARE(f_->Count(f_->items), 1);
        // Marked as this process's primed row until the form writes it, so that a process that ends
        // before leaves no record behind.
        std::vector<std::pair<qint64, QString>> marks;
        QVERIFY(f_->items.PrimedRows(marks));
        QCOMPARE(marks.size(), std::size_t(1));
        QCOMPARE(marks[0].first, f_->access.PrimedRow());
        f_->items.Buffer().SetValue("ITM:Name", "apple");
        f_->items.Buffer().SetValue("ITM:Notes", "red");
        // Insert rewrites the primed row in place: the count stays 1, and the primed mark is
        // cleared.
        QCOMPARE(f_->access.Insert(), int(Severity::Benign));
        QCOMPARE(f_->Count(f_->items), 1);
        QCOMPARE(f_->NameOf(1), QString("apple"));
        QVERIFY(f_->items.PrimedRows(marks));
        QVERIFY(marks.empty());
        QVERIFY(user.boxes.isEmpty());
    }

    // A watched record is rewritten only while it is stored as it was read: after another copy of the
    // program changed it, nothing is written, the notice is told once the transaction has ended, and the
    // watch taken again on what is stored lets the next write through.
    void aWatchedChangeIsWrittenOnlyWhileStoredAsRead_data()
    {
        QTest::addColumn<bool>("otherCopyWrites");
        QTest::newRow("nobody else wrote") << false;
        QTest::newRow("another copy wrote meanwhile") << true;
    }
    void aWatchedChangeIsWrittenOnlyWhileStoredAsRead()
    {
        QFETCH(bool, otherCopyWrites);
        QCOMPARE(f_->AddItem(1, "apple"), int(Severity::Benign));
        QCOMPARE(f_->NameOf(1), QString("apple"));
        // Watch keeps a copy of the record as read (apple, blank Notes) to compare against when
        // Update writes.
        QVERIFY(f_->access.Watch());
        if (otherCopyWrites) {
            sqlite3* db = nullptr;
            // A separate read-write connection stands in for another copy of the program. It
            // changes only Notes, so the conflict is detected even though Name was untouched.
            QVERIFY(RecordFile::OpenConnection(f_->items.FilePath(), true, SQLITE_OPEN_READWRITE, db));
            QCOMPARE(
                sqlite3_exec(db, "UPDATE Items SET Notes = 'ripe' WHERE Num = 1", nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        }
        f_->items.Buffer().SetValue("ITM:Name", "pear");
        MessageRecorder user;
        // Goes through TableRelations rather than the FileManager, so the watch check and the
        // notice are handled on that path.
        const int level = f_->relations.Update();
        Record stored;
        QVERIFY(f_->items.ReadStored(f_->items.CurrentRow(), stored));
        if (!otherCopyWrites) {
            QCOMPARE(level, int(Severity::Benign));
            QVERIFY(user.boxes.isEmpty());
            QCOMPARE(stored.Text(2), QString("pear"));
            QCOMPARE(f_->access.Watched(), stored); // the next write holds on to what this one wrote
            return;
        }
        QCOMPARE(level, int(Severity::Notify));
        QCOMPARE(f_->access.LastStatus().Code(), StoreError::Changed);
        QCOMPARE(user.Captions(), QStringList{"Record Was Not Updated"});
        // Neither change overwrote the other: the stored record keeps apple from this copy's
        // failed write and ripe from the other copy.
        QCOMPARE(stored.Text(2), QString("apple"));
        QCOMPARE(stored.Text(3), QString("ripe"));
        // The new watch is taken on apple/ripe while the buffer still holds pear, so the second
        // Update writes pear.
        QVERIFY(f_->access.Watch());
        QCOMPARE(f_->relations.Update(), int(Severity::Benign));
        QVERIFY(f_->items.ReadStored(f_->items.CurrentRow(), stored));
        QCOMPARE(stored.Text(2), QString("pear"));
        f_->access.Unwatch();
    }

    void theInsertOfAPrimedRecordFindsItsRowAfterOtherReads()
    {
        QCOMPARE(f_->AddItem(7, "pear"), int(Severity::Benign));
        QCOMPARE(f_->access.PrepareRecord(), int(Severity::Benign));
        // Kept because NameOf overwrites the buffer; the primed record is number 8, since 7 is
        // already taken.
        const Record primed = f_->items.Buffer();
        QCOMPARE(f_->NameOf(7), QString("pear")); // a read of another record on the same thread
        f_->items.Buffer() = primed;
        f_->items.Buffer().SetValue("ITM:Name", "plum");
        // Insert must write to row 8, not to row 7 that the last read left current, so afterwards
        // 7 stays pear and 8 is plum, with 2 rows in all.
        QCOMPARE(f_->access.Insert(), int(Severity::Benign));
        QCOMPARE(f_->Count(f_->items), 2);
        QCOMPARE(f_->NameOf(7), QString("pear"));
        QCOMPARE(f_->NameOf(8), QString("plum"));
    }

    // The primed row of an open form deleted meanwhile (from a list of this or another copy): the form's OK
    // adds the record again under the number the form shows.
    void aPrimedRowDeletedMeanwhileIsAddedAgainUnderItsNumber()
    {
        QCOMPARE(f_->access.PrepareRecord(), int(Severity::Benign));
        const Record primed = f_->items.Buffer();
        const qint32 number = primed.Long(0);
        sqlite3* db = nullptr;
        QVERIFY(RecordFile::OpenConnection(f_->items.FilePath(), true, SQLITE_OPEN_READWRITE, db));
        // Deletes the primed row through another connection, as a list in this or another copy
        // would.
        QCOMPARE(sqlite3_exec(db, "DELETE FROM Items", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QCOMPARE(f_->Count(f_->items), 0);
        f_->items.Buffer() = primed;
        f_->items.Buffer().SetValue("ITM:Name", "plum");
        MessageRecorder user;
        // The row is added again under the number the buffer holds, with no message.
        QCOMPARE(f_->access.Insert(), int(Severity::Benign));
        QVERIFY(user.boxes.isEmpty());
        QCOMPARE(f_->Count(f_->items), 1);
        QCOMPARE(f_->NameOf(number), QString("plum"));
    }

    void aRecordThatFailsItsCheckIsNotWritten_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Insert tells") << "Insert" << QStringList{"Value Error"};
        QTest::newRow("InsertQuiet is silent") << "InsertQuiet" << QStringList{};
        QTest::newRow("Update tells") << "Update" << QStringList{"Value Error"};
        QTest::newRow("UpdateQuiet is silent") << "UpdateQuiet" << QStringList{};
    }
    void aRecordThatFailsItsCheckIsNotWritten()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, captions);
        MessageRecorder user;
        if (operation.startsWith("Insert")) {
            // The Insert rows check a primed record; the Update rows check a stored apple record.
            QCOMPARE(f_->access.PrepareRecord(), int(Severity::Benign));
        } else {
            QCOMPARE(f_->AddItem(1, "apple"), int(Severity::Benign));
        }
        f_->items.Buffer().SetValue("ITM:Name", "changed");
        // -1 fails ItemAccess::ValidateField, so neither write may happen.
        f_->items.Buffer().SetValue("ITM:Code", -1);
        const int level = operation == "Insert"        ? f_->access.Insert()
                          : operation == "InsertQuiet" ? f_->access.InsertQuiet()
                          : operation == "Update"      ? f_->access.Update()
                                                       : f_->access.UpdateQuiet();
        QCOMPARE(level, int(Severity::Notify));
        QCOMPARE(user.Captions(), captions);
        if (!captions.isEmpty())
            QCOMPARE(user.boxes[0].text, QString("The value of Code must be in the list : '0','1'."));
        QCOMPARE(f_->Count(f_->items), 1);
        // After a refused Insert the primed row is still stored with an empty name, which keeps
        // the count at 1; after a refused Update, apple is unchanged.
        QCOMPARE(f_->NameOf(1), operation.startsWith("Insert") ? QString() : QString("apple"));
    }

    void aDuplicateNamesTheFirstKeyItWouldDuplicate_data()
    {
        QTest::addColumn<qint32>("num");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // Number 5 is free, but "APPLE" collides with "apple" under the case-blind NameK.
        QTest::newRow("a name in other case") << 5 << "APPLE"
                                              << "by Name";
        // Number 1 collides under NumK as well as under NameK; NumK is declared first and is the
        // key named.
        QTest::newRow("a taken number comes first") << 1 << "APPLE"
                                                    << "by Number";
    }
    void aDuplicateNamesTheFirstKeyItWouldDuplicate()
    {
        QFETCH(qint32, num);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(f_->AddItem(1, "apple"), int(Severity::Benign));
        MessageRecorder user;
        QCOMPARE(f_->AddItem(num, name), int(Severity::Notify));
        QCOMPARE(user.Captions(), QStringList{"Duplicate Key Error"});
        QCOMPARE(user.boxes[0].text, "Adding this record creates a duplicate entry for the key: " + key);
        QCOMPARE(f_->Count(f_->items), 1);
    }

    void numberingAsksAfterThreeFailedTries_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("level");
        // Each question follows three failed numbering tries. No after the first question gives up
        // with Cancel after 3 tries; Yes then No asks twice, after 6 tries.
        QTest::newRow("No gives up") << QList<int>{MessageButton::No} << 1 << int(Severity::Cancel);
        QTest::newRow("Yes tries three times more")
            << QList<int>{MessageButton::Yes, MessageButton::No} << 2 << int(Severity::Cancel);
    }
    void numberingAsksAfterThreeFailedTries()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(int, level);
        // Record 100 keeps Code 0, so every later record with a blank code collides under CodeK.
        f_->blocked.Buffer().SetValue("BLK:Num", 100);
        QCOMPARE(f_->blockedAccess.Insert(), int(Severity::Benign));
        MessageRecorder user;
        user.answers = answers;
        QCOMPARE(f_->blockedAccess.PrepareRecord(), level);
        QCOMPARE(user.boxes.size(), questions);
        QCOMPARE(user.boxes[0].caption, QString("Auto Increment Error"));
        QVERIFY(user.boxes[0].text.startsWith(
            "Attempts to automatically number this record have failed.\nFile: " + f_->blocked.FilePath() +
            "\nError: "));
        QVERIFY(user.boxes[0].text.endsWith(".\nTry Again?"));
        // The failed tries leave no rows behind; only record 100 is stored.
        QCOMPARE(f_->Count(f_->blocked), 1);
        // Every try took a number of its own.
        f_->blocked.Buffer().SetValue("BLK:Code", 5);
        QCOMPARE(f_->blockedAccess.PrepareRecord(true), int(Severity::Benign));
        QCOMPARE(f_->blocked.Buffer().Long(0), 100 + 3 * questions + 1);
    }

    void fetchReadsByTheBufferKeyValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("found, without regard to case")
            << "APPLE" << false << int(Severity::Benign) << QStringList{};
        QTest::newRow("FetchQuiet says nothing")
            << "quince" << true << int(Severity::Notify) << QStringList{};
        QTest::newRow("Fetch tells") << "quince" << false << int(Severity::Notify)
                                     << QStringList{"Record Retrieval Error"};
    }
    void fetchReadsByTheBufferKeyValues()
    {
        QFETCH(QString, name);
        QFETCH(bool, quiet);
        QFETCH(int, level);
        QFETCH(QStringList, captions);
        QCOMPARE(f_->AddItem(4, "apple"), int(Severity::Benign));
        f_->items.ClearBuffer();
        // Only Name is set, after the buffer was cleared, and Fetch(1) reads by key 1 (NameK),
        // whose NoCase flag lets "APPLE" find apple numbered 4.
        f_->items.Buffer().SetValue("ITM:Name", name);
        MessageRecorder user;
        QCOMPARE(quiet ? f_->access.FetchQuiet(1) : f_->access.Fetch(1), level);
        QCOMPARE(user.Captions(), captions);
        if (level == Severity::Benign)
            QCOMPARE(f_->items.Buffer().Long(0), 4);
    }

    void aFileThatCannotBeOpenedEndsTheProgram_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("caption");
        QTest::newRow("not a record file") << "garbage"
                                           << "File Access Error";
        QTest::newRow("missing and never created") << "missing"
                                                   << "File Access Error";
        QTest::newRow("its folder does not exist") << "no folder"
                                                   << "File Creation Error";
    }
    void aFileThatCannotBeOpenedEndsTheProgram()
    {
        QFETCH(QString, situation);
        QFETCH(QString, caption);
        // For "missing" the table is ReadOnly, so Open must not create the file; the other cases
        // allow creation.
        Table& other = f_->catalogue.AddTable("OTH:", "", "Other",
                                              situation == "missing" ? int(FileAttribute::ReadOnly)
                                                                     : int(FileAttribute::Create));
        other.AddLong("Num").AddKey("NumK", {"Num"}, KeyFlag::Primary | Keys, "by Number");
        // "no folder" points into a subfolder that was never made, which gives the creation error
        // rather than the access error.
        const QString path = situation == "no folder" ? f_->folder.filePath("gone/Other.tps")
                                                      : f_->folder.filePath("Other.tps");
        if (situation == "garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Fills the file with bytes that are not a record file, so the open fails on its
            // content.
            file.write(QByteArray(4096, 'x'));
        }
        other.SetFilePath(path);
        FileManager access;
        access.Init(other, f_->errors);
        MessageRecorder user;
        QCOMPARE(access.Open(), int(Severity::Fatal));
        QCOMPARE(user.Captions(), QStringList{caption});
        QVERIFY(user.boxes[0].text.startsWith("File " + path + " could not "));
        QCOMPARE(endedWith_, QList<int>{Severity::Fatal});
        // A failed open leaves the table's open count at 0, so no half-open file remains.
        QCOMPARE(other.OpenCount(), 0);
    }

    void deleteAsksFirstAndRemovesSideFilesOnlyAfterTheCommit_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Yes deletes") << true << QList<int>{MessageButton::Yes} << int(Severity::Benign)
                                     << true;
        QTest::newRow("No keeps the record")
            << true << QList<int>{MessageButton::No} << int(Severity::Cancel) << false;
        QTest::newRow("without the question") << false << QList<int>{} << int(Severity::Benign) << true;
    }
    void deleteAsksFirstAndRemovesSideFilesOnlyAfterTheCommit()
    {
        QFETCH(bool, ask);
        QFETCH(QList<int>, answers);
        QFETCH(int, level);
        QFETCH(bool, deleted);
        QCOMPARE(f_->AddItem(3, "apple"), int(Severity::Benign));
        // Matches the side file name ItemAccess builds for number 3.
        const QString side = f_->folder.filePath("i_3.txt");
        QFile file(side);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        MessageRecorder user;
        user.answers = answers;
        QCOMPARE(f_->relations.Delete(ask), level);
        QCOMPARE(user.boxes.size(), ask ? 1 : 0);
        if (ask) {
            QCOMPARE(user.boxes[0].caption, QString("Confirm Delete"));
            QCOMPARE(user.boxes[0].text, QString("Are you sure you want to delete the highlighted record?"));
            QCOMPARE(int(user.boxes[0].icon), int(MessageIcon::Question));
        }
        QCOMPARE(f_->Count(f_->items), deleted ? 0 : 1);
        // The side file exists exactly when the record is kept: after a committed delete it is
        // gone, and with No it stays.
        QCOMPARE(QFile::exists(side), !deleted);
        QCOMPARE(f_->access.sideFileLeftUntilCommit, deleted);
    }

    void aFailedChangeIsToldAfterTheTransactionHasEnded_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a duplicate name") << "Update"
                                          << "Duplicate Key Error";
        QTest::newRow("a refused code") << "UpdateCode"
                                        << "Value Error";
        QTest::newRow("a record no longer there") << "Delete"
                                                  << "Record was not deleted";
    }
    void aFailedChangeIsToldAfterTheTransactionHasEnded()
    {
        QFETCH(QString, operation);
        QFETCH(QString, caption);
        QCOMPARE(f_->AddItem(1, "apple"), int(Severity::Benign));
        QCOMPARE(f_->AddItem(2, "pear"), int(Severity::Benign));
        const QString side = f_->folder.filePath("i_2.txt");
        QFile file(side);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        MessageRecorder user;
        bool shownInTransaction = false;
        // Records whether a transaction was still open at the moment any message box was shown.
        user.onShow = [&](const MessageBoxRequest&) {
            shownInTransaction = f_->items.File()->InTransaction();
        };
        int level = 0;
        if (operation == "Delete") {
            // Closing and reopening leaves no current record, so the delete fails with "Record was
            // not deleted".
            f_->items.Close(); // the record is no longer current on this thread
            QCOMPARE(f_->access.Open(), int(Severity::Benign));
            level = f_->relations.Delete(false);
        } else {
            // "APPLE" duplicates apple under NameK, and a Code of -4 fails
            // ItemAccess::ValidateField.
            f_->items.Buffer().SetValue(operation == "Update" ? "ITM:Name" : "ITM:Code",
                                        operation == "Update" ? QVariant("APPLE") : QVariant(-4));
            level = f_->relations.Update();
        }
        QCOMPARE(level, int(Severity::Notify));
        QCOMPARE(user.Captions(), QStringList{caption});
        QVERIFY(!shownInTransaction);
        QVERIFY(!f_->items.File()->InTransaction());
        // Record 2 is unchanged and its side file is still there, so nothing of the failed change
        // was kept.
        QCOMPARE(f_->NameOf(2), QString("pear"));
        QVERIFY(QFile::exists(side));
    }

    void bufferUnchangedComparesWithTheSavedCopy()
    {
        QCOMPARE(f_->AddItem(1, "apple"), int(Severity::Benign));
        // Takes the copy that BufferUnchanged compares the buffer against.
        f_->access.SaveBuffer();
        QVERIFY(f_->access.BufferUnchanged());
        f_->items.Buffer().SetValue("ITM:Name", "apple   "); // trailing blanks never count
        QVERIFY(f_->access.BufferUnchanged());
        f_->items.Buffer().SetValue("ITM:Notes", "ripe");
        // Notes counts as a change, unlike the trailing blanks added to Name above.
        QVERIFY(!f_->access.BufferUnchanged());
    }

private:
    // Recreated in init and released in cleanup, so every test starts with its own folder and
    // files.
    std::unique_ptr<Fixture> f_;
    // Levels passed to the program-end handler, in the order they came.
    QList<int> endedWith_;
};

QTEST_MAIN(FileManagerTest)
#include "tst_FileManager.moc"
