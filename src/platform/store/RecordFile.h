#pragma once

#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Layout.h"
#include "platform/store/Statement.h"
#include "platform/store/StoreStatus.h"
#include "platform/store/WriteScope.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

#include <vector>

struct sqlite3;

namespace jornix {

class FileCheck;
class Table;

// One record file: an SQLCipher database shared by every thread and every table it holds.
class RecordFile
{
public:
    // The open file of this path, opened (and created with the tables of the file when allowed) when it is
    // not open yet. Each successful call holds the file once more.
    static RecordFile* Acquire(const Table& table, Status& status);
    void Release(); // closes the file when nothing holds it any more

    // Opens a connection to a record file as every connection of the store is opened: keyed and with the
    // cipher settings when encrypted, the short busy timeout, the store's SQL functions, and a first read
    // that shows whether the key fits. The caller closes db, also after a failure.
    static Status OpenConnection(const QString& path, bool encrypted, int openFlags, sqlite3*& db);
    // Whether the file at this path is one that this process made and put in place (the same file still:
    // another one put there since is not), so that a caller that gives up on a new file removes only its own.
    static bool MadeHere(const QString& path);

    // The full check of each record file (FileCheck), once per file and process, beside the program from the
    // file's first open on: off unless the program turns it on. Damage it finds is told through `found` on
    // the program's main thread, as the open tells it (the file, that nothing was changed, what to do); from
    // then the file refuses every write and every open with that message.
    static void SetFullChecks(bool on);
    static void SetDamageFound(std::function<void(const Status& damage)> found);
    // The damage found in the file of this path by a full check; success when none was found.
    static Status KnownDamage(const QString& path);

    const QString& Path() const { return path_; }
    bool ReadOnly() const { return readOnly_; }
    static constexpr int MaxCachedStatements = 64;
    Statement Prepare(const QString& sql, Status& status);
    // A statement of its own, finalised when done: for a read that sorts many rows, which a statement
    // reset for its next use runs markedly slower.
    Statement PrepareOwned(const QString& sql, Status& status);
    int CachedStatements() const { return int(statements_.size()); }
    Status Execute(const QString& sql); // a statement without parameters or rows
    // A statement with parameters, its values bound in their order, stepped once and its rows left; a
    // failure says `what` failed, with SQLite's message.
    Status Execute(const QString& sql, const QVariantList& values, const QString& what);
    Status Error(StoreError code, const QString& what) const; // what failed, with SQLite's message
    sqlite3* Handle() const { return db_; }

    // Transactions. An explicit transaction belongs to the thread that began it; a write of that thread
    // joins it, a write of another thread is refused as locked. A write lock held by another user is
    // waited for up to LockWait() milliseconds, the running program thread giving way between tries (the
    // other windows go on); only then is the write refused as locked. Waiting writers take turns: one that
    // found the lock taken queues for it, and a writer that comes later waits behind it, so that a copy
    // writing without pause cannot keep another copy's write out for good.
    Status Begin();
    static constexpr int DefaultLockWaitMs = 3000;
    static void SetLockWait(int milliseconds); // a negative value restores the default
    static int LockWait();
    // Whether writers take turns (the default); off only for the benchmark's baseline.
    static void SetTakingTurns(bool on);
    Status Commit();
    void Rollback();
    bool InTransaction() const { return transactionThread_ >= 0; }
    ThreadNumber TransactionThread() const { return transactionThread_; }

    // Inserts staged in the open transaction, for writers of many rows: from BeginStaging to the end of
    // the transaction each row is held in a temporary table, and the rows of each table are written with
    // one statement at the commit (or at FlushStaged), table by table in the order each was first staged
    // on the connection (rows derived from a row are staged after it), each table's rows in the order staged.
    // SQLite's full-text index writes the words it holds as an index segment of their own at the start of
    // every statement that runs in a transaction, so rows written one statement each made a segment per row,
    // merged again and again; staged, a table's rows make one. The file's triggers run for every row as for a
    // row written alone. Staged rows are read only once written, and a key that two of them share fails the
    // write of them all.
    Status BeginStaging();
    bool Staging() const { return staging_; }
    // A row of `table` (as SQL) with values for `columns` (as SQL). When `replacing` names one of the
    // columns, a row of the table with the same value there is deleted before the rows are written.
    Status Stage(const QString& table, const QStringList& columns, const QVariantList& values,
                 const QString& replacing = {});
    // The row id that a row inserted into `table` next gets, the rows staged for it counted.
    Status NextRowId(const QString& table, qint64& rowId);
    Status FlushStaged();

    // A number that differs from every earlier answer once the file has changed: a commit of this
    // connection, or of any other connection or process (PRAGMA data_version). Numbers are never given
    // twice in a process, not even by a file closed and opened again, so a reader that keeps the last number
    // it saw knows whether it must read again.
    quint64 ChangeCount();

    // A read-only connection of its own for one part of a read of the file in parts at once (PartedRead),
    // opened at its first use and kept, with what it has deciphered, while the file is open. nullptr when
    // it could not be opened. Each is used by one thread at a time.
    sqlite3* PartConnection(int part, Status& status);

    // A read-write connection of its own on which the merges of the file's word indexes run beside the
    // program (WordIndex::MergeDue), opened at its first use and kept while the file is open; nullptr when
    // it could not be opened. Merges: whether a thread of this process is taking them (one at a time), or
    // they were given up for the open file. WaitForMerges: the running program thread gives way until the
    // merges under way have ended.
    sqlite3* MergeConnection();
    enum class Merges
    {
        Idle,
        Running,
        GivenUp
    };
    Merges MergeState() const { return merges_; }
    void SetMergeState(Merges state);
    void WaitForMerges();

    ~RecordFile();

private:
    RecordFile() = default;
    Status OpenDatabase(const Table& table);
    Status CreateDatabase(const Table& table);
    // Damage and refusals that show at the open, before anything is written: the file cannot be read, is
    // empty or a folder, its folder cannot be written (CheckUsable); it is shorter than its header says, or
    // its schema or a table's first or last pages do not read (CheckWhole).
    Status CheckUsable() const;
    Status CheckWhole();
    void EndFullCheck(); // at the close: a check cut short starts again at the next open
    // A read at open tried again while another copy's commit shuts it out (SQLITE_BUSY, SQLITE_LOCKED).
    static int ReadWhenUnlocked(const std::function<int()>& read);
    static bool IsDamage(int result);
    Status Damaged(const QString& detail) const;
    static Status Damaged(const QString& path, const QString& detail);
    void StartFullCheck();
    std::unique_ptr<FileCheck> check_;
    Status AddMissingSchema(const Table& table);
    Status ReadSchemaNames(QSet<QString>& names); // of every table, index and trigger of the file

    QString path_;
    sqlite3* db_ = nullptr;
    // A descriptor of the file for the queue of waiting writers (a lock on a byte that SQLite never
    // locks); closed only after every connection, since closing a descriptor of a file ends the locks
    // that SQLite holds on it. -1 when read-only.
    int turnDescriptor_ = -1;
    bool TakeTurn();
    void GiveUpTurn();
    bool OtherHasTurn() const;
    bool readOnly_ = false;
    bool encrypted_ = false;
    std::vector<sqlite3*> partConnections_;
    sqlite3* mergeConnection_ = nullptr;
    Merges merges_ = Merges::Idle;
    std::vector<ThreadNumber> mergeWaiters_; // program threads in WaitForMerges
    int holds_ = 0;
    ThreadNumber transactionThread_ = -1;
    // Prepared statements by their text, at most MaxCachedStatements of them: the one used longest ago
    // makes room for a new one.
    struct Cached
    {
        sqlite3_stmt* statement = nullptr;
        quint64 lastUse = 0;
    };
    QHash<QString, Cached> statements_;
    quint64 uses_ = 0;
    qint64 dataVersion_ = -1;
    quint64 changes_ = 0;
    void NoteChange();
    void EndStaging();
    struct StagedTable
    {
        QString table;
        QStringList columns;
        QString replacing;
        QString name; // of the temporary table
        int rows = 0;
    };
    bool staging_ = false;
    std::vector<StagedTable> staged_; // kept for the connection: its temporary tables are made once
    int stagedTablesMade_ = 0;
    QHash<QString, qint64> nextRowIds_;
    void FinalizeStatements();
    void MakeRoomInCache();
};

} // namespace jornix
