#include "platform/store/RecordFile.h"

#include "platform/store/FileCheck.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StepBudget.h"
#include "platform/store/Table.h"
#include "platform/store/TextValues.h"
#include "platform/store/WordIndex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace jornix {
namespace {

// A statement that meets a lock held by another user (a read during another copy's commit, a commit
// while another copy reads) waits this long, blocking: such locks last milliseconds.
constexpr int BusyTimeoutMs = 250;
constexpr int BusyPauseMs = 5;

// The most that the page cache of a file's shared connection may hold (KiB).
constexpr int CacheKiB = 128 * 1024;

// A write that meets another user's write lock at its start waits as long as a person would accept, giving
// way meanwhile (below), before it is reported as locked.
int& LockWaitMs()
{
    static int wait = RecordFile::DefaultLockWaitMs;
    return wait;
}

// Set while a transaction's start is tried: its waits are the caller's, not SQLite's. Per OS thread, since
// the start never gives way while SQLite runs it.
thread_local bool startingTransaction = false;

int BusyHandler(void*, int tries)
{
    if (startingTransaction || tries * BusyPauseMs >= BusyTimeoutMs)
        return 0;
    sqlite3_sleep(BusyPauseMs);
    return 1;
}

bool& TakingTurns()
{
    static bool on = true;
    return on;
}

// The byte of a record file that a writer waiting for the write lock holds: above the bytes that SQLite
// locks (from 1 GiB on, 512 of them), so that the two never meet.
constexpr off_t TurnByte = 0x40000000 + 1024;

// Takes (F_WRLCK) or gives up (F_UNLCK) the turn byte without waiting; with F_OFD_GETLK, tells whether
// another descriptor holds it. A file system without such locks gives no turns.
bool TurnLock(int descriptor, int command, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = TurnByte;
    lock.l_len = 1;
    if (fcntl(descriptor, command, &lock) != 0)
        return false;
    return command != F_OFD_GETLK || lock.l_type != F_UNLCK;
}

// A pause between tries to start a write: the other program threads and windows go on meanwhile; off a
// program thread (tools, tests) or where giving way is held, the OS thread sleeps.
void PauseForLock(int milliseconds)
{
    if (CurrentThread() != 0 && !YieldsHeld())
        WaitMilliseconds(milliseconds);
    else
        QThread::msleep(ulong(milliseconds));
}

// The cipher settings of every enciphered file, set explicitly so that a later SQLCipher with other defaults
// still reads the files written now: AES-256-CBC, 4,096-byte pages (a full scan costs half what the 1 KB
// default costs), PBKDF2 with 64,000 iterations (unused with the raw key, which needs no stretching), two
// iterations for the HMAC key, and an HMAC (SHA-1) over every page.
constexpr const char* CipherSettings[] = {
    "PRAGMA cipher = 'aes-256-cbc'", "PRAGMA cipher_page_size = 4096", "PRAGMA kdf_iter = 64000",
    "PRAGMA fast_kdf_iter = 2",      "PRAGMA cipher_use_hmac = ON",
};

QHash<QString, RecordFile*>& OpenFiles()
{
    // Never destroyed: thread contexts that release their tables may outlive static destruction order.
    static auto* files = new QHash<QString, RecordFile*>;
    return *files;
}

QByteArray& OwnerKey()
{
    static QByteArray key;
    return key;
}

// The last change number given to any file of the process.
quint64& LastChangeNumber()
{
    static quint64 last = 0;
    return last;
}

QString ToQString(const unsigned char* text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

// upper() of SQLite knows ASCII only; expressions need every letter.
void UpperFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const QByteArray upper =
        ToQString(sqlite3_value_text(values[0]), sqlite3_value_bytes(values[0])).toUpper().toUtf8();
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

// The order key of a text (FoldedKeyText), for sorts without regard to case as the keys sort, and for making
// the keys of a file again.
void FoldFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const QByteArray key =
        FoldedKeyText(ToQString(sqlite3_value_text(values[0]), sqlite3_value_bytes(values[0]))).toUtf8();
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// Whether the first text contains the second, without regard to case.
void ContainsFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const QString text = ToQString(sqlite3_value_text(values[0]), sqlite3_value_bytes(values[0]));
    const QString part = ToQString(sqlite3_value_text(values[1]), sqlite3_value_bytes(values[1]));
    sqlite3_result_int(context, text.toCaseFolded().contains(part.toCaseFolded()) ? 1 : 0);
}

} // namespace

void SetOwnerPassword(const QString& password, const QByteArray& salt)
{
    if (salt.size() < qsizetype(crypto_generichash_KEYBYTES_MIN) ||
        salt.size() > qsizetype(crypto_generichash_KEYBYTES_MAX))
        qFatal("The salt of the record files' key must have 16 to 64 bytes");
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    const QByteArray text = password.toUtf8();
    unsigned char raw[32];
    crypto_generichash(raw, sizeof raw, reinterpret_cast<const unsigned char*>(text.constData()),
                       quint64(text.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                       size_t(salt.size()));
    OwnerKey() = "x'" + QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex() + "'";
    sodium_memzero(raw, sizeof raw);
}

// A read at open that meets another copy's commit is tried again for as long as a write waits to start:
// a copy that writes a file's missing tables shuts readers out while it commits, and on a busy machine that
// lasts longer than a statement waits.
int RecordFile::ReadWhenUnlocked(const std::function<int()>& read)
{
    const QDeadlineTimer deadline(LockWaitMs());
    int pause = 2;
    for (;;) {
        const int result = read();
        if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || deadline.hasExpired())
            return result;
        PauseForLock(int(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime()))));
        pause = std::min(pause * 2, 40);
    }
}

RecordFile* RecordFile::Acquire(const Table& table, Status& status)
{
    const QString path = QFileInfo(table.FilePath()).absoluteFilePath();
    if (table.FilePath().isEmpty()) {
        status = Status(StoreError::FileNotFound,
                        QStringLiteral("The table %1 has no file name.").arg(table.TableName()));
        return nullptr;
    }
    // A file named relative to the program's current folder is a data path that was never set.
    if (!QDir::isAbsolutePath(table.FilePath())) {
        status = Status(StoreError::FileNotFound, QStringLiteral("The file's path is not a full path."),
                        table.FilePath());
        return nullptr;
    }
    auto& files = OpenFiles();
    RecordFile* file = files.value(path);
    if (!file) {
        if (status = KnownDamage(path); !status)
            return nullptr;
        file = new RecordFile;
        file->path_ = path;
        status = file->OpenDatabase(table);
        if (!status) {
            delete file;
            return nullptr;
        }
        files.insert(path, file);
        file->StartFullCheck();
    }
    ++file->holds_;
    status = {};
    return file;
}

void RecordFile::Release()
{
    if (--holds_ > 0)
        return;
    OpenFiles().remove(path_);
    delete this;
}

void RecordFile::FinalizeStatements()
{
    for (const Cached& cached : std::as_const(statements_))
        sqlite3_finalize(cached.statement);
    statements_.clear();
}

void RecordFile::MakeRoomInCache()
{
    while (statements_.size() >= MaxCachedStatements) {
        // A statement still stepping for a caller further up stays.
        auto oldest = statements_.end();
        for (auto cached = statements_.begin(); cached != statements_.end(); ++cached) {
            if (!sqlite3_stmt_busy(cached->statement) &&
                (oldest == statements_.end() || cached->lastUse < oldest->lastUse))
                oldest = cached;
        }
        if (oldest == statements_.end())
            return;
        sqlite3_finalize(oldest->statement);
        statements_.erase(oldest);
    }
}

RecordFile::~RecordFile()
{
    EndFullCheck();
    for (sqlite3* part : partConnections_)
        sqlite3_close(part);
    sqlite3_close(mergeConnection_);
    FinalizeStatements();
    if (db_) {
        Rollback();
        sqlite3_close(db_);
    }
    if (turnDescriptor_ >= 0)
        close(turnDescriptor_);
}

sqlite3* RecordFile::PartConnection(int part, Status& status)
{
    if (part >= int(partConnections_.size()))
        partConnections_.resize(size_t(part) + 1, nullptr);
    sqlite3*& db = partConnections_[size_t(part)];
    if (!db) {
        status = OpenConnection(path_, encrypted_, SQLITE_OPEN_READONLY, db);
        if (status)
            status =
                sqlite3_exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB).toUtf8().constData(),
                             nullptr, nullptr, nullptr) == SQLITE_OK
                    ? Status()
                    : Status(StoreError::FileOpenError, QStringLiteral("The cache could not be set."), path_);
        if (!status) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    return db;
}

sqlite3* RecordFile::MergeConnection()
{
    if (!mergeConnection_ && !readOnly_) {
        // A merge step's pages stay in its cache until the commit, so that the readers of the file's own
        // connection are shut out only while it commits.
        if (!OpenConnection(path_, encrypted_, SQLITE_OPEN_READWRITE, mergeConnection_) ||
            sqlite3_exec(mergeConnection_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
            sqlite3_close(mergeConnection_);
            mergeConnection_ = nullptr;
        }
    }
    return mergeConnection_;
}

void RecordFile::SetMergeState(Merges state)
{
    merges_ = state;
    if (state != Merges::Running)
        for (const ThreadNumber thread : mergeWaiters_)
            WakeThread(thread);
}

void RecordFile::WaitForMerges()
{
    const ThreadNumber thread = CurrentThread();
    if (merges_ != Merges::Running || thread == 0)
        return;
    mergeWaiters_.push_back(thread);
    struct Leave
    {
        std::vector<ThreadNumber>& waiters;
        ThreadNumber thread;
        ~Leave() { std::erase(waiters, thread); } // also when the thread is unwound at the end
    } leave{mergeWaiters_, thread};
    WaitUntil([this] { return merges_ != Merges::Running; }, WaitKind::Work);
}

Status RecordFile::OpenConnection(const QString& path, bool encrypted, int openFlags, sqlite3*& db)
{
    // SQLite counts the memory it takes under one lock for the whole process unless told not to: reads on
    // connections of their own at once then wait for each other at every page they allocate. Settable only
    // before SQLite's first use; later it stays as it is.
    static const bool uncounted = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    Q_UNUSED(uncounted);
    const auto failed = [&](const QString& what) {
        const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        return Status(StoreError::FileOpenError,
                      detail.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + detail + '.',
                      path);
    };
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, openFlags, nullptr) != SQLITE_OK)
        return failed(QStringLiteral("The file could not be opened"));
    if (encrypted) {
        if (OwnerKey().isEmpty())
            return Status(StoreError::FileOpenError, QStringLiteral("No owner password is set."), path);
        sqlite3_key(db, OwnerKey().constData(), int(OwnerKey().size()));
        for (const char* setting : CipherSettings) {
            if (sqlite3_exec(db, setting, nullptr, nullptr, nullptr) != SQLITE_OK)
                return failed(QStringLiteral("The cipher settings were refused"));
        }
    }
    sqlite3_busy_handler(db, BusyHandler, nullptr);
    StepBudget::Install(db);
    // The first read shows whether the key (or its absence) fits the file.
    if (ReadWhenUnlocked([db] {
            return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }) != SQLITE_OK)
        return failed(QStringLiteral("The file could not be read"));
    sqlite3_create_function(db, "jornix_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, UpperFunction,
                            nullptr, nullptr);
    sqlite3_create_function(db, "jornix_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldFunction,
                            nullptr, nullptr);
    sqlite3_create_function(db, "jornix_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            ContainsFunction, nullptr, nullptr);
    return {};
}

Status RecordFile::OpenDatabase(const Table& table)
{
    const int attributes = table.FileAttributes();
    readOnly_ = attributes & FileAttribute::ReadOnly;
    encrypted_ = attributes & FileAttribute::Encrypt;
    const bool creates = !readOnly_ && (attributes & FileAttribute::Create);
    struct stat found;
    if (stat(QFile::encodeName(path_).constData(), &found) != 0 && errno != ENOENT)
        return Status(StoreError::FileOpenError,
                      QStringLiteral("The file cannot be read (%1). Nothing in it was changed. Make the file "
                                     "readable for your user")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))),
                      path_);
    if (!QFileInfo::exists(path_)) {
        if (!creates)
            return Status(StoreError::FileNotFound, QStringLiteral("The file does not exist."), path_);
        if (Status status = CreateDatabase(table); !status)
            return status;
    }

    if (Status status = CheckUsable(); !status)
        return status;
    const int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (Status status = OpenConnection(path_, encrypted_, flags, db_); !status)
        return IsDamage(sqlite3_errcode(db_)) ? Damaged(QString::fromUtf8(sqlite3_errmsg(db_))) : status;
    if (Status status = CheckWhole(); !status)
        return status;
    if (!readOnly_) {
        if (Status status = Execute(QStringLiteral("PRAGMA journal_mode=DELETE")); !status)
            return Status(StoreError::FileOpenError, status.Message(), path_);
    }
    // The shared connection keeps what it has read deciphered: SQLite's default of about 2 MB holds a
    // small part of a file of 100,000 records, so that reads in one order of rows placed in another read
    // and decipher the same pages again and again. Pages are allocated as they are read, so a small file
    // costs only its own size.
    if (Status status = Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB)); !status)
        return Status(StoreError::FileOpenError, status.Message(), path_);
    if (!readOnly_)
        turnDescriptor_ = open(QFile::encodeName(path_).constData(), O_RDWR | O_CLOEXEC);
    return creates ? AddMissingSchema(table) : Status();
}

Statement RecordFile::Prepare(const QString& sql, Status& status)
{
    auto cached = statements_.find(sql);
    sqlite3_stmt* statement = cached == statements_.end() ? nullptr : cached->statement;
    if (statement)
        cached->lastUse = ++uses_;
    // The cached statement may still be stepping for a caller further up (a read inside a read): that one
    // gets a statement of its own rather than having its read reset under it.
    const bool cachedIsBusy = statement && sqlite3_stmt_busy(statement);
    if (!statement || cachedIsBusy) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            status = Error(StoreError::Failed, QStringLiteral("A statement could not be prepared"));
            return {};
        }
        if (cachedIsBusy) {
            status = {};
            return Statement(statement, true);
        }
        MakeRoomInCache();
        statements_.insert(sql, Cached{statement, ++uses_});
    }
    status = {};
    return Statement(statement);
}

Statement RecordFile::PrepareOwned(const QString& sql, Status& status)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        status = Error(StoreError::Failed, QStringLiteral("A statement could not be prepared"));
        return {};
    }
    status = {};
    return Statement(statement, true);
}

Status RecordFile::Execute(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return Status(StoreError::Failed, text, path_);
}

Status RecordFile::Execute(const QString& sql, const QVariantList& values, const QString& what)
{
    Status status;
    Statement statement = Prepare(sql, status);
    if (!statement)
        return status;
    const int result = statement.BindAndStep(values);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        return Error(StoreError::Failed, what);
    return {};
}

Status RecordFile::Error(StoreError code, const QString& what) const
{
    const int result = db_ ? sqlite3_errcode(db_) : SQLITE_ERROR;
    if (result == SQLITE_BUSY || result == SQLITE_LOCKED)
        code = StoreError::Locked;
    else if (result == SQLITE_READONLY)
        code = StoreError::ReadOnly;
    const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    return Status(code,
                  detail.isEmpty() ? what + QLatin1Char('.')
                                   : what + QStringLiteral(": ") + detail + QLatin1Char('.'),
                  path_);
}

void RecordFile::NoteChange()
{
    changes_ = ++LastChangeNumber();
}

quint64 RecordFile::ChangeCount()
{
    if (changes_ == 0)
        NoteChange();
    Status status;
    Statement statement = Prepare(QStringLiteral("PRAGMA data_version"), status);
    if (statement && statement.Step() == SQLITE_ROW) {
        const qint64 version = statement.Int64(0);
        if (version != dataVersion_) {
            if (dataVersion_ >= 0)
                NoteChange();
            dataVersion_ = version;
        }
    } else {
        NoteChange(); // unknown: read again rather than show what may be old
    }
    return changes_;
}

Status RecordFile::Begin()
{
    if (InTransaction())
        return Status(TransactionThread() == CurrentThread() ? StoreError::TransactionError
                                                             : StoreError::Locked,
                      QStringLiteral("A transaction is already open on this file."), path_);
    if (readOnly_)
        return Status(StoreError::ReadOnly, QStringLiteral("The file is read-only."), path_);
    const QDeadlineTimer deadline(LockWaitMs());
    int pause = 2;
    bool queued = false; // this copy holds the turn: the next write lock is its
    for (;;) {
        // A writer that has not queued waits behind one that has.
        if (queued || !OtherHasTurn()) {
            startingTransaction = true;
            const int result = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            startingTransaction = false;
            if (result == SQLITE_OK)
                break;
            Status status =
                Error(StoreError::TransactionError, QStringLiteral("The transaction could not begin"));
            if (status.Code() != StoreError::Locked) {
                if (queued)
                    GiveUpTurn();
                return status;
            }
            if (!queued)
                queued = TakeTurn();
        }
        if (deadline.hasExpired()) {
            if (queued)
                GiveUpTurn();
            return Status(StoreError::Locked, QStringLiteral("The file is locked by another user."), path_);
        }
        PauseForLock(int(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime()))));
        pause = std::min(pause * 2, 40);
        // Another program thread of this process may have begun a write meanwhile on the shared connection.
        if (InTransaction()) {
            if (queued)
                GiveUpTurn();
            return Status(StoreError::Locked, QStringLiteral("A transaction is already open on this file."),
                          path_);
        }
    }
    if (queued)
        GiveUpTurn();
    transactionThread_ = CurrentThread();
    HoldYields();
    return {};
}

void RecordFile::SetLockWait(int milliseconds)
{
    LockWaitMs() = milliseconds < 0 ? DefaultLockWaitMs : milliseconds;
}

int RecordFile::LockWait()
{
    return LockWaitMs();
}

void RecordFile::SetTakingTurns(bool on)
{
    TakingTurns() = on;
}

bool RecordFile::TakeTurn()
{
    return TakingTurns() && turnDescriptor_ >= 0 && TurnLock(turnDescriptor_, F_OFD_SETLK, F_WRLCK);
}

void RecordFile::GiveUpTurn()
{
    TurnLock(turnDescriptor_, F_OFD_SETLK, F_UNLCK);
}

bool RecordFile::OtherHasTurn() const
{
    return TakingTurns() && turnDescriptor_ >= 0 && TurnLock(turnDescriptor_, F_OFD_GETLK, F_RDLCK);
}

Status RecordFile::Commit()
{
    if (!InTransaction())
        return Status(StoreError::TransactionError, QStringLiteral("No transaction is open."), path_);
    if (staging_) {
        Status flushed = FlushStaged();
        EndStaging();
        if (!flushed) {
            Rollback();
            return flushed;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Status status =
            Error(StoreError::TransactionError, QStringLiteral("The transaction could not be committed"));
        Rollback();
        return status;
    }
    ReleaseYields(transactionThread_);
    transactionThread_ = -1;
    NoteChange();
    // The merges of the word indexes that the write left due run beside the program, so that no later
    // write finds a level of segments full and merges it within itself. Not while the file is being made.
    if (holds_ > 0)
        WordIndex::MergeDue(*this);
    return {};
}

void RecordFile::Rollback()
{
    if (!InTransaction())
        return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    EndStaging();
    staged_.clear(); // temporary tables made in the transaction went with it
    ReleaseYields(transactionThread_);
    transactionThread_ = -1;
}

} // namespace jornix
