#include "platform/store/WordIndex.h"

#include "platform/runtime/BesideProgram.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <QDeadlineTimer>

// The merges of the word indexes' segments (WordIndex::MergeDue), taken after every commit on a thread beside
// the program (BesideProgram).
namespace jornix::WordIndex {
namespace {

// The FTS table writes the words of each write (each statement of it) as an index segment of its own, and a
// write that finds a level of 16 segments merges them into one of the next level within itself: a merge that
// grows with the rows indexed (seconds at a million), under the file's lock, while the windows wait. After
// every commit the merges are taken instead, beside the program, in steps of at most MergePages pages,
// until no level holds MergeAt segments (MergeDue), so that no write finds a level full. A step takes one
// word's list whole, and the list of a word that nearly every row holds grows with the rows (more than a
// second at a million notes): the steps run on a connection of their own, on a thread beside the program.
constexpr int MergePages = 100;
constexpr int MergeAt = 15;
constexpr int MostStepsPerCommit = 64;
constexpr int StepLimitMs = 3000;

// The names of the FTS tables of the word indexes that a file holds.
Status IndexesOf(RecordFile& file, QStringList& names)
{
    names.clear();
    Status status;
    Statement indexes =
        file.Prepare(QStringLiteral("SELECT substr(name, 1, length(name) - 7) FROM sqlite_master "
                                    "WHERE type = 'table' AND name LIKE '%\\_Words\\_segdir' "
                                    "ESCAPE '\\'"),
                     status);
    if (!indexes)
        return status;
    int result;
    while ((result = indexes.Step()) == SQLITE_ROW)
        names << indexes.Column(0).toString();
    if (result != SQLITE_DONE)
        return file.Error(StoreError::Failed, QStringLiteral("The word index could not be read"));
    return {};
}

// Whether a merge of an index's segments has work: a level holds MergeAt segments, or a merge under way
// left its place in the FTS table's hint. A read of two small tables.
QString MergeDueSql(const QString& words)
{
    return QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 GROUP BY level HAVING count(*) >= %3) OR "
                          "EXISTS (SELECT 1 FROM %2 WHERE id = 1 AND length(value) > 0)")
        .arg(Table::QuotedName(words + QLatin1String("_segdir")),
             Table::QuotedName(words + QLatin1String("_stat")))
        .arg(MergeAt);
}

bool MergeIsDue(sqlite3* db, const QString& words)
{
    const QByteArray sql = MergeDueSql(words).toUtf8();
    sqlite3_stmt* statement = nullptr;
    bool due = true; // a read that fails leaves the step to find out
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        due = sqlite3_column_int(statement, 0) != 0;
    sqlite3_finalize(statement);
    return due;
}

// One step of a merge of an index's segments in a transaction of its own, on a connection of the merges:
// false when it could not be taken (the file locked by another copy of the program). `merged` tells
// whether there was one to take a step of.
bool MergeStep(sqlite3* db, const QString& words, bool& merged, bool& givenUp)
{
    merged = false;
    givenUp = false;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // A step that runs past StepLimitMs is given up: the FTS tables of this SQLite can step for ever over
    // segments that writes left empty (rows written and deleted again).
    QDeadlineTimer limit(StepLimitMs);
    sqlite3_progress_handler(
        db, 10000,
        [](void* deadline) { return static_cast<QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0; }, &limit);
    struct Unset
    {
        sqlite3* db;
        ~Unset() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
    } unset{db};
    const int changesBefore = sqlite3_total_changes(db);
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%1) VALUES ('merge=%2,%3')")
                               .arg(Table::QuotedName(words))
                               .arg(MergePages)
                               .arg(MergeAt)
                               .toUtf8();
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        const bool any = sqlite3_total_changes(db) - changesBefore >= 2; // fewer: there was nothing to merge
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            merged = any;
            return true;
        }
    }
    givenUp = limit.hasExpired();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

} // namespace

void MergeDue(RecordFile& file)
{
    // Never while the thread holds a transaction or must not give way: then the next write's commit takes
    // them.
    if (file.ReadOnly() || file.InTransaction() || YieldsHeld())
        return;
    // One thread takes the merges at a time. A commit meanwhile (another window's save, the fill of another
    // index) waits for them to end and then looks for its own: a writer that went on would add a segment a
    // write, to a level the running merges may not take, until one of its writes found 16 there.
    file.WaitForMerges();
    if (file.MergeState() != RecordFile::Merges::Idle)
        return;
    QStringList indexes, due;
    if (!IndexesOf(file, indexes))
        return;
    for (const QString& words : std::as_const(indexes)) {
        Status status;
        Statement check = file.Prepare(MergeDueSql(words), status);
        if (check && check.Step() == SQLITE_ROW && check.Int64(0) != 0)
            due << words;
    }
    sqlite3* db = due.isEmpty() ? nullptr : file.MergeConnection();
    if (!db)
        return;
    struct Running
    {
        RecordFile& file;
        RecordFile::Merges after = RecordFile::Merges::Idle;
        explicit Running(RecordFile& running) : file(running)
        {
            file.SetMergeState(RecordFile::Merges::Running);
        }
        ~Running() { file.SetMergeState(after); }
    } running(file);
    // Step after step, each a transaction of its own (writes of other windows come in between), until
    // no level of any index holds MergeAt segments and no merge is under way.
    // At most MostStepsPerCommit steps for one commit: segments that the writes left nearly empty (rows
    // written and deleted again) can be merged and moved back to their level over and over; the next
    // commit takes the steps on.
    bool givenUp = false;
    BesideProgram::Run([db, &due, &givenUp] {
        int steps = 0;
        for (const QString& words : std::as_const(due)) {
            bool merged = true;
            while (merged && steps++ < MostStepsPerCommit && MergeIsDue(db, words))
                if (!MergeStep(db, words, merged, givenUp))
                    return;
        }
    });
    // A step given up ends the merges beside for the open file: the FTS tables merge within the writes,
    // as they do by themselves.
    if (givenUp)
        running.after = RecordFile::Merges::GivenUp;
}

} // namespace jornix::WordIndex
