#include "CatchUpsAtOpen.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/WildcardPattern.h"
#include "platform/store/Catalogue.h"
#include "platform/store/ReadTally.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StatementWork.h"
#include "platform/store/TestCatalogue.h"
#include "platform/store/Transaction.h"
#include "platform/store/WordIndex.h"
#include "platform/store/WorkerRead.h"

#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A word index only prunes a long read: the rows a read narrowed by it finds are exactly those that a read of
// every row finds, for every pattern, after every kind of write, also in a file made before the index.
using namespace jornix;

namespace {

// A diary of one enciphered file; with the index or, as an older program made it, without.
struct Diary
{
    Catalogue catalogue;
    Table& entries;

    Diary(const QString& folder, bool indexed)
        : entries(
              catalogue.AddTable("DRY:", "Diary", "Entries", FileAttribute::Encrypt | FileAttribute::Create))
    {
        SetOwnerPassword(QString::fromLatin1(test::TestPassword), "salt of the tests key");
        entries.AddLong("Num").AddString("Title", 40).AddMemo("Body", 2000).AddLong("Day");
        entries.AddKey("NumK", {"Num"}, KeyFlag::Primary, "by Number");
        if (indexed)
            entries.AddWordIndex({"Title", "Body"});
        catalogue.SetFolder(folder);
    }

    Status Add(qint32 num, const QString& title, const QString& body)
    {
        entries.ClearBuffer();
        entries.Buffer().SetValue("DRY:Num", num);
        entries.Buffer().SetValue("DRY:Title", title);
        entries.Buffer().SetValue("DRY:Body", body);
        entries.Buffer().SetValue("DRY:Day", num % 3);
        return entries.Insert();
    }
    Status Fetch(qint32 num)
    {
        entries.ClearBuffer();
        entries.Buffer().SetValue("DRY:Num", num);
        return entries.Fetch(entries.KeyIndex("NumK"));
    }
};

// The numbers of the entries whose title or body the pattern matches, read with the word index or without.
struct Found
{
    QList<qint32> numbers;
    bool narrowed = false;
    Status status;
};

Found Search(Table& entries, const QString& pattern, int mode, bool withIndex)
{
    Found found;
    StartProcedureThread([&] {
        const WildcardPattern match(pattern, mode);
        WorkerRead read(entries);
        read.SetWorkers(3);
        if (withIndex)
            read.SetTextFragments(match.Fragments());
        std::mutex taking;
        found.status = read.Run([&](const Record& entry, qint64) {
            if (match.Matches(entry.Text(1)) || match.Matches(entry.Text(2))) {
                std::lock_guard lock(taking);
                found.numbers << entry.Long(0);
            }
            return true;
        });
        found.narrowed = read.Narrowed();
    });
    WaitForProgramThreads(30000);
    std::sort(found.numbers.begin(), found.numbers.end());
    return found;
}

// Files as older versions of the program left them: the index without the list of word endings, no index,
// or an index that its table no longer keeps (the table was made again and written without it).
enum class Older
{
    FormerIndex,
    NoIndex,
    IndexNotKept
};

const QStringList Birds{"heron",  "swan", "plover",   "curlew",     "avocet",    "dunlin",
                        "godwit", "knot", "redshank", "sanderling", "turnstone", "whimbrel"};

// Each row's body names two birds and, with `words`, as many more words of a thousand.
bool AddMany(Diary& diary, int rows, int words = 0)
{
    Transaction transaction(diary.entries);
    if (!transaction.Begin())
        return false;
    for (int n = 1; n <= rows; ++n) {
        QString body = Birds[n % Birds.size()] + QLatin1Char(' ') + Birds[(n / 12) % Birds.size()] +
                       QStringLiteral(" by the shore");
        for (int word = 0; word < words; ++word)
            body += QStringLiteral(" w%1").arg((n * 7919 + word * 104729) % 1000);
        if (!diary.Add(n, QStringLiteral("Entry %1").arg(n % 7), body))
            return false;
    }
    return bool(transaction.Commit());
}

void MakeOlderFile(const QString& folder, Older layout, int rows, int words = 0)
{
    Diary older(folder, layout != Older::NoIndex);
    QVERIFY(older.entries.Open());
    QVERIFY(AddMany(older, rows, words));
    RecordFile& file = *older.entries.File();
    if (layout == Older::FormerIndex)
        QVERIFY(file.Execute(
            "DROP TRIGGER Entries_Words_updated; DROP TRIGGER Entries_Terms_insert; DROP TABLE "
            "Entries_Endings; "
            "DROP TABLE Entries_OtherTerms; DROP TABLE Entries_Places; "
            "CREATE TRIGGER Entries_Words_update_new AFTER UPDATE ON Entries BEGIN "
            "INSERT INTO Entries_Words (docid, Title, Body) VALUES (new.rowid, new.Title, new.Body); "
            "INSERT OR IGNORE INTO Entries_Terms SELECT token FROM Entries_Tokens WHERE input = "
            "ifnull(new.Title, '') || ' ' || ifnull(new.Body, ''); END"));
    if (layout == Older::IndexNotKept)
        QVERIFY(file.Execute("DROP TRIGGER Entries_Words_insert; DROP TRIGGER Entries_Words_delete; "
                             "DROP TRIGGER Entries_Words_update_old; DROP TRIGGER Entries_Words_updated; "
                             "UPDATE Entries SET Body = 'lapwing ' || Body WHERE Num % 2 = 0; "
                             "DELETE FROM Entries WHERE Num % 5 = 0"));
    older.entries.Close();
}

// Whether the index holds exactly the texts of the rows there are (FTS4's own check), and how many rows it
// holds; -1 when it does not hold them.
qint64 IndexedRows(RecordFile& file)
{
    if (!file.Execute("INSERT INTO Entries_Words (Entries_Words) VALUES ('integrity-check')"))
        return -1;
    Status status;
    Statement count = file.Prepare("SELECT count(*) FROM Entries_Words_docsize", status);
    return count && count.Step() == SQLITE_ROW ? count.Int64(0) : -1;
}

qint64 Rows(RecordFile& file)
{
    Status status;
    Statement count = file.Prepare("SELECT count(*) FROM Entries", status);
    return count && count.Step() == SQLITE_ROW ? count.Int64(0) : -1;
}

const QStringList Searched{"*heron*", "*WAN*", "*knot by*", "*lapwing*", "Entry 3*", "*nowhere*"};

// Every search finds with the index what a read of every row finds; with the index, when it is whole.
void CompareSearches(Table& entries, bool narrows)
{
    const int anyCase = WildcardPattern::Wildcard | WildcardPattern::IgnoreCase;
    for (const QString& pattern : Searched) {
        const Found everyRow = Search(entries, pattern, anyCase, false);
        const Found indexed = Search(entries, pattern, anyCase, true);
        QVERIFY2(everyRow.status.Ok(), qPrintable(everyRow.status.Message()));
        QVERIFY2(indexed.status.Ok(), qPrintable(indexed.status.Message()));
        QVERIFY2(indexed.numbers == everyRow.numbers, qPrintable(pattern));
        QVERIFY2(indexed.narrowed == narrows, qPrintable(pattern));
    }
}

// Another copy of the program that opens the file and brings its index up to date, killed (kill -9) within
// a write of the turn after `turns` of them.
bool KilledWhileCatchingUp(const QString& folder, int turns)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        static int begun = 0;
        static int killAt = 0;
        killAt = turns + 1;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(+[](sqlite3* db, char**, const void*) {
            sqlite3_trace_v2(
                db, SQLITE_TRACE_STMT,
                [](unsigned, void*, void* statement, void*) {
                    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                    if (sql && QByteArray(sql).startsWith("BEGIN"))
                        ++begun;
                    else if (begun > killAt) // a statement of a write in the turn
                        raise(SIGKILL);
                    return 0;
                },
                nullptr);
            return SQLITE_OK;
        }));
        Diary copy(folder, true);
        if (copy.entries.Open())
            WaitForProgramThreads(60000);
        _exit(0); // it ends without being killed: nothing was done in turns
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Another copy of the program that opens the file and goes on until its program threads are idle; its pid.
pid_t CopyThatCatchesUp(const QString& folder)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        Diary copy(folder, true);
        const Status opened = copy.entries.Open();
        if (!opened) {
            std::fprintf(stderr, "the other copy could not open the file: %s\n",
                         qPrintable(opened.Message()));
            _exit(1);
        }
        if (!WaitForProgramThreads(120000)) {
            std::fprintf(stderr, "the other copy's program threads did not finish\n");
            _exit(2);
        }
        _exit(0);
    }
    return child;
}

// Follows, while it lives, every merge step of a word index that merged (its statement changed rows; a step
// with nothing to merge changes none): the connection and the OS thread it ran on.
class MergeWatch
{
public:
    MergeWatch()
    {
        Steps().ran.clear();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Watch));
    }
    ~MergeWatch() { Stop(); }
    void Stop() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Watch)); }

    int Merged() const { return int(Steps().ran.size()); }
    int MergedOn(const sqlite3* db) const
    {
        return int(std::count_if(Steps().ran.begin(), Steps().ran.end(),
                                 [db](const auto& step) { return step.first == db; }));
    }
    int MergedOnThisThread() const
    {
        return int(std::count_if(Steps().ran.begin(), Steps().ran.end(),
                                 [](const auto& step) { return step.second == std::this_thread::get_id(); }));
    }

private:
    struct Seen
    {
        std::mutex mutex;
        std::map<void*, int> changesBefore;                    // of each step under way
        std::vector<std::pair<sqlite3*, std::thread::id>> ran; // connection and thread of each
    };
    static Seen& Steps()
    {
        static Seen seen;
        return seen;
    }
    static int Watch(sqlite3* db, char**, const void*)
    {
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE,
            [](unsigned type, void* context, void* statement, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                if (!sql || !std::strstr(sql, "'merge="))
                    return 0;
                auto* connection = static_cast<sqlite3*>(context);
                Seen& seen = Steps();
                std::lock_guard lock(seen.mutex);
                if (type == SQLITE_TRACE_STMT)
                    seen.changesBefore[statement] = sqlite3_total_changes(connection);
                else if (sqlite3_total_changes(connection) - seen.changesBefore[statement] >= 2)
                    seen.ran.emplace_back(connection, std::this_thread::get_id());
                return 0;
            },
            db);
        return SQLITE_OK;
    }
};

} // namespace

class WordIndexTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder_;
    std::unique_ptr<Diary> diary_;

private slots:
    void initTestCase()
    {
        // The files open as the program's do, with the catch-ups that fill their word indexes.
        test::AttachCatchUpsAtOpen();
        diary_ = std::make_unique<Diary>(folder_.path(), true);
        Diary& diary = *diary_;
        QVERIFY(diary.entries.Open());
        QVERIFY(diary.Add(1, "Buy milk, and bread.", "Call Mother about the weekend"));
        QVERIFY(diary.Add(2, "Meeting", "The budget for next quarter; see ÜBER-report"));
        QVERIFY(diary.Add(3, "garden", "water the plants\u2014twice"));
        QVERIFY(diary.Add(4, "Lab", "a temperature of 300 \u212A")); // the Kelvin sign folds to k
        QVERIFY(diary.Add(5, "Straße", "Grüße aus München"));
        QVERIFY(diary.Add(6, "Birds", "a pelican on the pier"));
        QVERIFY(diary.Add(7, "More birds", "an albatross at sea"));
        QVERIFY(diary.Add(8, "Code", "snake_case names"));
        for (int n = 9; n <= 40; ++n) // rows that hold none of the words searched for
            QVERIFY(diary.Add(n, QStringLiteral("Entry %1").arg(n), QStringLiteral("filler text")));
        // A changed and a deleted entry, and writes that bypass the store: the index follows every one.
        QVERIFY(diary.Fetch(6));
        diary.entries.Buffer().SetValue("DRY:Body", QStringLiteral("a flamingo in the lake"));
        QVERIFY(diary.entries.Update());
        QVERIFY(diary.Fetch(7));
        QVERIFY(diary.entries.Delete());
        RecordFile& file = *diary.entries.File();
        QVERIFY(
            file.Execute("INSERT INTO Entries (Num, Title, Body) VALUES (41, 'Shell', 'written by hand')"));
        QVERIFY(file.Execute("UPDATE Entries SET Body = 'kestrel overhead' WHERE Num = 9"));
        QVERIFY(file.Execute("DELETE FROM Entries WHERE Num = 10"));
    }
    void cleanupTestCase()
    {
        EndProgramThreads();
        diary_->entries.Close();
        diary_.reset();
    }

    void theIndexFindsWhatEveryRowFinds_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<qint32>>("found");
        QTest::addColumn<bool>("narrows");
        const int exact = WildcardPattern::Wildcard;
        const int anyCase = exact | WildcardPattern::IgnoreCase;
        using L = QList<qint32>;
        QTest::newRow("words across punctuation") << "*milk, and*" << anyCase << L{1} << true;
        QTest::newRow("a whole text") << "buy milk, and bread." << anyCase << L{1} << true;
        QTest::newRow("case ignored") << "*MILK*" << anyCase << L{1} << true;
        QTest::newRow("case kept") << "*MILK*" << exact << L{} << true;
        QTest::newRow("stars inside words") << "*mi*k*" << anyCase << L{1, 6} << true;
        QTest::newRow("a question mark inside a word") << "*br?ad*" << anyCase << L{1} << true;
        QTest::newRow("a part of a word") << "*udge*" << anyCase << L{2} << true;
        QTest::newRow("letters beyond ASCII, case ignored") << "*MÜNCHEN*" << anyCase << L{5} << true;
        QTest::newRow("letters beyond ASCII, case kept") << "*münchen*" << exact << L{} << true;
        QTest::newRow("ß found by ss") << "*strasse*" << anyCase << L{5} << true;
        QTest::newRow("ß found by capital SS") << "*STRASSE*" << anyCase << L{5} << true;
        QTest::newRow("ß finds ß") << "*straße*" << anyCase << L{5} << true;
        QTest::newRow("ß in a part of a word") << "*GRÜSS*" << anyCase << L{5} << true;
        QTest::newRow("ß not found by ss, case kept") << "*strasse*" << exact << L{} << true;
        QTest::newRow("folded into ASCII") << "*300 k*" << anyCase << L{4} << true;
        QTest::newRow("a word joined by a dash beyond ASCII") << "*twice*" << anyCase << L{3} << true;
        QTest::newRow("across a word and punctuation") << "*quarter; see über*" << anyCase << L{2} << true;
        QTest::newRow("a character that is no word's") << "*e_c*" << anyCase << L{8} << true;
        QTest::newRow("one letter") << "*k*" << anyCase << L{1, 4, 6, 8, 9} << true;
        QTest::newRow("only wildcards") << "*?*" << anyCase << L{} << false;
        QTest::newRow("only punctuation") << "*; *" << anyCase << L{2} << false;
        QTest::newRow("a changed text's old word") << "*pelican*" << anyCase << L{} << true;
        QTest::newRow("a changed text's new word") << "*flamingo*" << anyCase << L{6} << true;
        QTest::newRow("a deleted row's word") << "*albatross*" << anyCase << L{} << true;
        QTest::newRow("a row written by hand") << "*by hand*" << anyCase << L{41} << true;
        QTest::newRow("a row changed by hand") << "*kestrel*" << anyCase << L{9} << true;
        QTest::newRow("a row deleted by hand") << "Entry 10" << anyCase << L{} << true;
        QTest::newRow("no row") << "*nowhere*" << anyCase << L{} << true;
    }
    void theIndexFindsWhatEveryRowFinds()
    {
        QFETCH(QString, pattern);
        QFETCH(int, mode);
        QFETCH(QList<qint32>, found);
        QFETCH(bool, narrows);
        const Found everyRow = Search(diary_->entries, pattern, mode, false);
        const Found indexed = Search(diary_->entries, pattern, mode, true);
        QVERIFY2(everyRow.status.Ok(), qPrintable(everyRow.status.Message()));
        QVERIFY2(indexed.status.Ok(), qPrintable(indexed.status.Message()));
        if (pattern != "*?*") // every text of the fixture but the blank ones
            QCOMPARE(everyRow.numbers, found);
        QCOMPARE(indexed.numbers, everyRow.numbers);
        QCOMPARE(indexed.narrowed, narrows);
    }

    void aFileMadeBeforeTheIndexGetsItWhenItIsOpened()
    {
        QTemporaryDir folder;
        {
            Diary older(folder.path(), false);
            QVERIFY(older.entries.Open());
            QVERIFY(older.Add(1, "Old", "a heron by the river"));
            QVERIFY(older.Add(2, "Older", "a swan"));
            older.entries.Close();
        }
        Diary diary(folder.path(), true);
        QVERIFY(diary.entries.Open());
        QVERIFY(diary.Add(3, "New", "another heron"));
        const Found found = Search(diary.entries, "*heron*", WildcardPattern::Wildcard, true);
        diary.entries.Close();
        QVERIFY2(found.status.Ok(), qPrintable(found.status.Message()));
        QVERIFY(found.narrowed);
        QCOMPARE(found.numbers, (QList<qint32>{1, 3}));
    }

    // A file of an older version is brought up to date at its next open for writing: an index its table
    // keeps gets only what it lacks, one that is new or not kept gets its rows in turns beside the program;
    // the open itself does the same work for 600 rows as for 6,000. Searches find the same rows all along.
    void theNextOpenOfAnOlderFileDoesNoWorkThatGrowsWithItsRows_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("the index without the word endings") << int(Older::FormerIndex);
        QTest::newRow("no index") << int(Older::NoIndex);
        QTest::newRow("an index that its table no longer keeps") << int(Older::IndexNotKept);
    }
    void theNextOpenOfAnOlderFileDoesNoWorkThatGrowsWithItsRows()
    {
        QFETCH(int, layout);
        qint64 steps[2] = {0, 0};
        const int rows[2] = {600, 6000};
        for (int size = 0; size < 2; ++size) {
            QTemporaryDir folder;
            MakeOlderFile(folder.path(), Older(layout), rows[size]);
            if (QTest::currentTestFailed())
                return;
            Diary diary(folder.path(), true);
            {
                const test::EveryConnectionWork work;
                QVERIFY(diary.entries.Open());
                steps[size] = work.steps;
            }
            QVERIFY(WaitForProgramThreads(120000));
            CompareSearches(diary.entries, true);
            RecordFile& file = *diary.entries.File();
            QCOMPARE(IndexedRows(file), Rows(file));
            diary.entries.Close();
        }
        QVERIFY2(steps[1] <= steps[0],
                 qPrintable(QStringLiteral("%1 steps at the open with %2 rows, %3 with %4")
                                .arg(steps[1])
                                .arg(rows[1])
                                .arg(steps[0])
                                .arg(rows[0])));
    }

    // The index of an older file is filled in turns whose work does not grow with the rows already in it,
    // though its segments are merged ever larger as it grows: the largest turn over 20,000 rows writes at
    // most a few times the pages of the largest over 2,000 (a turn that merges writes its part of the new
    // segment and frees as much of the old ones), where one merge at once wrote seventeen times as many.
    void noTurnOfTheFillGrowsWithTheRowsIndexed()
    {
        qint64 largest[2] = {0, 0};
        const int rows[2] = {2000, 20000};
        for (int size = 0; size < 2; ++size) {
            QTemporaryDir folder;
            MakeOlderFile(folder.path(), Older::NoIndex, rows[size], 30);
            if (QTest::currentTestFailed())
                return;
            Diary diary(folder.path(), true);
            QVERIFY(diary.entries.Open()); // its fill waits for the program threads to run
            RecordFile& file = *diary.entries.File();
            for (bool finished = false; !finished;) {
                int pages = 0, unused = 0; // written to the file by a turn
                sqlite3_db_status(file.Handle(), SQLITE_DBSTATUS_CACHE_WRITE, &pages, &unused, 1);
                qint64 done = 0;
                QVERIFY(WordIndex::FillTurn(file, diary.entries, WordIndex::RowsPerTurn, finished, done));
                sqlite3_db_status(file.Handle(), SQLITE_DBSTATUS_CACHE_WRITE, &pages, &unused, 1);
                largest[size] = std::max<qint64>(largest[size], pages);
            }
            QVERIFY(WaitForProgramThreads(120000)); // the fill started by the open finds nothing left
            QCOMPARE(IndexedRows(file), rows[size]);
            diary.entries.Close();
        }
        QVERIFY2(largest[1] <= 4 * largest[0],
                 qPrintable(QStringLiteral("the largest turn: %1 pages written with %2 rows, %3 with %4")
                                .arg(largest[1])
                                .arg(rows[1])
                                .arg(largest[0])
                                .arg(rows[0])));
    }

    // Brought up to date in turns beside the program, the index takes its merges on a connection of its own
    // and on a thread of its own, so that the windows never wait for one: the file's own connection and the
    // program's thread run none.
    void theFillMergesBesideTheProgram()
    {
        QTemporaryDir folder;
        const int rows = 20000;
        MakeOlderFile(folder.path(), Older::NoIndex, rows, 30);
        if (QTest::currentTestFailed())
            return;
        MergeWatch merges;
        Diary diary(folder.path(), true);
        QVERIFY(diary.entries.Open());
        QVERIFY(WaitForProgramThreads(120000));
        RecordFile& file = *diary.entries.File();
        QCOMPARE(IndexedRows(file), rows);
        merges.Stop();
        QVERIFY(merges.Merged() > 0);
        QCOMPARE(merges.MergedOn(file.Handle()), 0);
        QCOMPARE(merges.MergedOnThisThread(), 0);
        diary.entries.Close();
    }

    // Every write of any kind, to an index filled at once or row by row, leaves no level of its segments
    // with 15 of them: the merges run after the commit, beside the program, so that no later write finds a
    // level of 16 and merges it within itself (every 16th save, and every 256th two levels, before). Two
    // windows that write at once take turns with the merges: the one whose commit finds them under way
    // waits for them, where it went on writing and met a full level.
    void noWriteFindsALevelOfSegmentsFull_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("filledAtOnce");
        QTest::addColumn<int>("writers");
        for (const char* write : {"insert", "update", "delete"}) {
            QTest::addRow("%s, index filled at once", write) << QString::fromLatin1(write) << true << 1;
            QTest::addRow("%s, index filled by saves", write) << QString::fromLatin1(write) << false << 1;
        }
        QTest::addRow("insert, two windows at once") << QStringLiteral("insert") << true << 2;
        QTest::addRow("update, two windows at once") << QStringLiteral("update") << true << 2;
    }
    void noWriteFindsALevelOfSegmentsFull()
    {
        QFETCH(QString, write);
        QFETCH(bool, filledAtOnce);
        QFETCH(int, writers);
        QTemporaryDir folder;
        const int rows = 400, writes = 300;
        if (filledAtOnce) {
            MakeOlderFile(folder.path(), Older::NoIndex, rows, 5);
            if (QTest::currentTestFailed())
                return;
        }
        MergeWatch merges;
        Diary diary(folder.path(), true);
        QVERIFY(diary.entries.Open());
        QVERIFY(WaitForProgramThreads(120000));
        RecordFile& file = *diary.entries.File();
        int most = 0, deepest = 0, worstWrite = -1;
        Status failed;
        const auto writer = [&](int first) {
            Status ok = diary.entries.Open();
            if (!ok) {
                failed = ok;
                return;
            }
            const auto levels = [&] {
                Status status;
                Statement read =
                    file.Prepare("SELECT max(n), max(level) FROM (SELECT level, count(*) AS n FROM "
                                 "Entries_Words_segdir GROUP BY level)",
                                 status);
                if (read && read.Step() == SQLITE_ROW)
                    return std::pair<int, int>(int(read.Int64(0)), int(read.Int64(1)));
                return std::pair<int, int>(-1, -1);
            };
            if (!filledAtOnce)
                for (int n = 1; n <= rows && ok; ++n)
                    ok = diary.Add(n, QStringLiteral("Entry %1").arg(n), Birds[n % Birds.size()]);
            for (int n = first; n <= writes && ok; n += writers) {
                if (write == QLatin1String("insert")) {
                    ok = diary.Add(rows + n, "Added", QStringLiteral("a lapwing w%1").arg(n));
                } else if (ok = diary.Fetch(n); ok) {
                    if (write == QLatin1String("update")) {
                        diary.entries.Buffer().SetValue("DRY:Body",
                                                        QStringLiteral("lapwing, changed %1").arg(n));
                        ok = diary.entries.Update();
                    } else {
                        ok = diary.entries.Delete();
                    }
                }
                const auto [segments, level] = levels();
                if (segments > most)
                    worstWrite = n;
                most = std::max(most, segments);
                deepest = std::max(deepest, level);
            }
            if (!ok && failed) // the first failure of either window is told
                failed = ok;
            diary.entries.Close();
        };
        for (int first = 1; first <= writers; ++first)
            StartProcedureThread([&writer, first] { writer(first); });
        QVERIFY(WaitForProgramThreads(120000));
        QVERIFY2(failed.Ok(), qPrintable(failed.Message()));
        QVERIFY2(
            most < 15,
            qPrintable(QStringLiteral("%1 segments on a level after write %2").arg(most).arg(worstWrite)));
        QVERIFY(deepest >= 1); // the writes merged a level into the next
        QCOMPARE(merges.MergedOn(file.Handle()), 0);
        QCOMPARE(merges.MergedOnThisThread(), 0);
        QCOMPARE(IndexedRows(file), Rows(file));
        diary.entries.Close();
    }

    // A phrase is looked up in the index as one: the rows read are those that hold its words in their order
    // (the first as the end of a word, the last as the start of one), where each of its words alone is in
    // every row.
    void aPhraseReadsOnlyTheRowsThatHoldItsWordsInOrder_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("rows");
        QTest::newRow("a phrase in one row of ten") << "*alpha beta gamma*" << 30;
        QTest::newRow("the last word cut short") << "*a beta gam*" << 30;
        QTest::newRow("the first word cut short") << "*pha beta gamma*" << 30;
        QTest::newRow("words in the other order") << "*gamma beta alpha*" << 270;
        QTest::newRow("no row holds them in this order") << "*beta gamma alpha*" << 0;
        QTest::newRow("two words") << "*beta gamma*" << 30;
        QTest::newRow("no word ends with the first") << "*alp beta*" << 0;
        QTest::newRow("a phrase beyond punctuation") << "*gamma, beta*" << 270;
    }
    void aPhraseReadsOnlyTheRowsThatHoldItsWordsInOrder()
    {
        QFETCH(QString, pattern);
        QFETCH(int, rows);
        QTemporaryDir folder;
        Diary diary(folder.path(), true);
        QVERIFY(diary.entries.Open());
        {
            Transaction transaction(diary.entries);
            QVERIFY(transaction.Begin());
            for (int n = 1; n <= 300; ++n)
                QVERIFY(diary.Add(n, QStringLiteral("Entry %1").arg(n),
                                  n % 10 == 0 ? QStringLiteral("alpha beta gamma delta")
                                              : QStringLiteral("delta gamma, beta alpha")));
            QVERIFY(transaction.Commit());
        }
        const WildcardPattern match(pattern, WildcardPattern::Wildcard | WildcardPattern::IgnoreCase);
        Status status;
        const auto candidates = WordIndex::Candidates(diary.entries.File()->Handle(), diary.entries,
                                                      match.Fragments(), 1000, status);
        QVERIFY2(status.Ok(), qPrintable(status.Message()));
        QVERIFY(candidates);
        QCOMPARE(int(candidates->size()), rows);
        const Found everyRow = Search(diary.entries, pattern, match.IgnoresCase() ? 17 : 1, false);
        const Found indexed = Search(diary.entries, pattern, 17, true);
        QVERIFY(indexed.narrowed);
        QCOMPARE(indexed.numbers, everyRow.numbers);
        diary.entries.Close();
    }

    // The rows of a piece's words are read only until they hold every row that the other pieces left: the
    // words that hold "e" are many, each in nearly every row, and their lists together were read whole.
    // The rows given stay those that hold a word of every piece.
    void aPieceReadsItsWordsUntilTheyHoldEveryRowLeft_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>(
            "everyTenth");                 // the body of every tenth row; the others "meeting went well"
        QTest::addColumn<int>("rows");     // given by the index
        QTest::addColumn<int>("wordRows"); // of the words' lists read
        // "quota" (300 rows) narrows first; "meeting", "went" and "well" each hold all of them.
        QTest::newRow("the first word holds every row") << "*e*q*"
                                                        << "meeting went well" << 300 << 600;
        // Every tenth row holds no word with "e": every word of the piece is read, the rows narrowed.
        QTest::newRow("no word holds the rows left") << "*e*q*"
                                                     << "a dog" << 270 << 300 + 4 * 270;
        // "budget" (270 rows) narrows first, and holds every row of "et" left.
        QTest::newRow("a wildcard within a word") << "*bud*et*"
                                                  << "a dog" << 270 << 270 + 270;
    }
    void aPieceReadsItsWordsUntilTheyHoldEveryRowLeft()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, everyTenth);
        QFETCH(int, rows);
        QFETCH(int, wordRows);
        QTemporaryDir folder;
        Diary diary(folder.path(), true);
        QVERIFY(diary.entries.Open());
        {
            Transaction transaction(diary.entries);
            QVERIFY(transaction.Begin());
            for (int n = 1; n <= 300; ++n) {
                const QString body = n % 10 == 0 ? everyTenth : QStringLiteral("meeting went well");
                QVERIFY(diary.Add(n, QStringLiteral("quota %1").arg(n),
                                  body + (n % 10 == 0 ? QString() : QStringLiteral(" budget"))));
            }
            QVERIFY(transaction.Commit());
        }
        const WildcardPattern match(pattern, WildcardPattern::Wildcard | WildcardPattern::IgnoreCase);
        Status status;
        ReadTally reads;
        const auto candidates = WordIndex::Candidates(diary.entries.File()->Handle(), diary.entries,
                                                      match.Fragments(), 1000, status);
        const std::map<QString, ReadTally::Counts> tally = reads.Take();
        QVERIFY2(status.Ok(), qPrintable(status.Message()));
        QVERIFY(candidates);
        QCOMPARE(int(candidates->size()), rows);
        const auto words = tally.find(QStringLiteral("Entries_Words"));
        QCOMPARE(words == tally.end() ? 0 : int(words->second.rows), wordRows);
        const Found everyRow = Search(diary.entries, pattern, 17, false);
        const Found indexed = Search(diary.entries, pattern, 17, true);
        QVERIFY(indexed.narrowed);
        QCOMPARE(indexed.numbers, everyRow.numbers);
        diary.entries.Close();
    }

    // A copy of the program killed while it brings the index up to date leaves a file whose index is not
    // trusted: searches read the rows. The next open takes the work up again, and writes made meanwhile,
    // below and beyond the rows the index holds, are in the index at the end.
    void aCatchUpCutShortIsTakenUpAtTheNextOpen()
    {
        QTemporaryDir folder;
        const int rows = 6000;
        MakeOlderFile(folder.path(), Older::NoIndex, rows);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(KilledWhileCatchingUp(folder.path(), 4));
        Diary diary(folder.path(), true);
        {
            // The killed write is undone by the first connection; the index holds part of the rows.
            sqlite3* db = nullptr;
            QVERIFY(RecordFile::OpenConnection(diary.entries.FilePath(), true, SQLITE_OPEN_READWRITE, db));
            sqlite3_stmt* statement = nullptr;
            QCOMPARE(
                sqlite3_prepare_v2(db, "SELECT count(*) FROM Entries_Words_docsize", -1, &statement, nullptr),
                SQLITE_OK);
            QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
            const qint64 indexed = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
            sqlite3_close(db);
            QVERIFY2(indexed > 0 && indexed < rows, qPrintable(QString::number(indexed)));
        }
        CompareSearches(diary.entries, false); // the file is not open here: nothing takes the work up
        QVERIFY(diary.entries.Open());
        RecordFile& file = *diary.entries.File();
        QVERIFY(diary.Add(rows + 1, "Added", "a lapwing in the field"));
        for (const qint32 num : {3, rows - 3}) {
            QVERIFY(diary.Fetch(num));
            diary.entries.Buffer().SetValue("DRY:Body", QStringLiteral("lapwing, changed"));
            QVERIFY(diary.entries.Update());
        }
        for (const qint32 num : {4, rows - 4}) {
            QVERIFY(diary.Fetch(num));
            QVERIFY(diary.entries.Delete());
        }
        QVERIFY(file.Execute(
            QStringLiteral("UPDATE Entries SET Body = 'a heron' WHERE Num IN (5, %1)").arg(rows - 5)));
        QVERIFY(file.Execute(QStringLiteral("DELETE FROM Entries WHERE Num IN (6, %1)").arg(rows - 6)));
        QVERIFY(WaitForProgramThreads(120000));
        CompareSearches(diary.entries, true);
        QCOMPARE(IndexedRows(file), Rows(file));
        diary.entries.Close();
    }

    // Two copies of the program open an older file at once: both take turns of the same fill, and the index
    // holds every row once.
    void twoCopiesOnOneFileFillItsIndexOnce()
    {
        QTemporaryDir folder;
        MakeOlderFile(folder.path(), Older::NoIndex, 6000);
        if (QTest::currentTestFailed())
            return;
        const pid_t other = CopyThatCatchesUp(folder.path());
        QVERIFY(other > 0);
        Diary diary(folder.path(), true);
        QVERIFY(diary.entries.Open());
        QVERIFY(diary.Add(6001, "Added", "a lapwing in the field"));
        QVERIFY(WaitForProgramThreads(120000));
        int status = 0;
        QCOMPARE(waitpid(other, &status, 0), other);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        CompareSearches(diary.entries, true);
        QCOMPARE(IndexedRows(*diary.entries.File()), 6001);
        diary.entries.Close();
    }
};

QTEST_GUILESS_MAIN(WordIndexTest)
#include "tst_WordIndex.moc"
