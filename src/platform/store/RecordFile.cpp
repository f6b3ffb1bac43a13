#include "platform/store/RecordFile.h"

#include "platform/store/Catalogue.h"
#include "platform/store/FileCheck.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StepBudget.h"
#include "platform/store/TextValues.h"
#include "platform/store/WordIndex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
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

// A read at open that meets another copy's commit is tried again for as long as a write waits to start:
// a copy that writes a file's missing tables shuts readers out while it commits, and on a busy machine that
// lasts longer than a statement waits.
template <typename Read> int ReadWhenUnlocked(Read read)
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

// The full checks: whether they run, the files checked whole in this process, the damage they found by
// path, and who is told.
struct FullChecks
{
    std::mutex mutex;
    bool on = false;
    QSet<QString> checked;
    QHash<QString, QString> damage;
    std::function<void(const Status&)> found;
};
FullChecks& Checks()
{
    static FullChecks checks;
    return checks;
}

// The files this process made and put in place, by path: their device and inode.
std::mutex madeFilesMutex;
QHash<QString, std::pair<dev_t, ino_t>>& MadeFiles()
{
    static QHash<QString, std::pair<dev_t, ino_t>> files;
    return files;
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

Statement::~Statement()
{
    Reset();
}

void Statement::Reset()
{
    if (statement_) {
        if (owned_) {
            sqlite3_finalize(statement_);
        } else {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
        statement_ = nullptr;
    }
}

void BindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::UnknownType:
        sqlite3_bind_null(statement, index);
        break;
    default:
        sqlite3_bind_int64(statement, index, value.toLongLong());
    }
}

void Statement::Bind(int index, const QVariant& value)
{
    BindValue(statement_, index, value);
}

int Statement::Step()
{
    return sqlite3_step(statement_);
}

int Statement::BindAndStep(const QVariantList& values)
{
    for (qsizetype index = 0; index < values.size(); ++index)
        Bind(int(index) + 1, values[index]);
    return Step();
}

qint64 Statement::Int64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

QVariant Statement::Column(int column) const
{
    return ColumnValue(statement_, column);
}

QVariant ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(
            ToQString(sqlite3_column_text(statement, column), sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return {};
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

void RecordFile::SetFullChecks(bool on)
{
    std::lock_guard lock(Checks().mutex);
    Checks().on = on;
}

void RecordFile::SetDamageFound(std::function<void(const Status&)> found)
{
    std::lock_guard lock(Checks().mutex);
    Checks().found = std::move(found);
}

Status RecordFile::KnownDamage(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(Checks().mutex);
    const auto damage = Checks().damage.constFind(file);
    return damage == Checks().damage.constEnd() ? Status() : Damaged(file, *damage);
}

void RecordFile::StartFullCheck()
{
    {
        std::lock_guard lock(Checks().mutex);
        if (!Checks().on || Checks().checked.contains(path_))
            return;
    }
    // The damage is noted and told on the main thread, where the files are used.
    check_ = std::make_unique<FileCheck>(path_, encrypted_, [path = path_](const QString& detail) {
        const auto tell = [path, detail] {
            std::function<void(const Status&)> found;
            {
                std::lock_guard lock(Checks().mutex);
                Checks().damage.insert(path, detail);
                found = Checks().found;
            }
            if (found)
                found(Damaged(path, detail));
        };
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, tell, Qt::QueuedConnection);
        else
            tell();
    });
}

RecordFile::~RecordFile()
{
    if (check_) {
        // A check cut short by the close starts again at the next open.
        check_->Stop();
        if (check_->Finished()) {
            std::lock_guard lock(Checks().mutex);
            Checks().checked.insert(path_);
        }
        check_.reset();
    }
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

bool RecordFile::IsDamage(int result)
{
    return result == SQLITE_CORRUPT || result == SQLITE_NOTADB;
}

Status RecordFile::Damaged(const QString& detail) const
{
    return Damaged(path_, detail);
}

Status RecordFile::Damaged(const QString& path, const QString& detail)
{
    return Status(StoreError::FileOpenError,
                  QStringLiteral("The file is damaged (%1). Nothing in it was changed. Restore the file from "
                                 "a backup copy, or move it out of the data folder to begin its records anew")
                      .arg(detail),
                  path);
}

Status RecordFile::CheckUsable() const
{
    // Seen before SQLite is asked, which answers all of these with "unable to open database file".
    const QByteArray name = QFile::encodeName(path_);
    const int descriptor = open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return Status(StoreError::FileOpenError,
                      QStringLiteral("The file cannot be read (%1). Nothing in it was changed. Make the file "
                                     "readable for your user")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))),
                      path_);
    struct stat status;
    const bool stated = fstat(descriptor, &status) == 0;
    close(descriptor);
    if (stated && S_ISDIR(status.st_mode))
        return Damaged(QStringLiteral("a folder stands in its place"));
    if (stated && status.st_size == 0)
        return Damaged(QStringLiteral("the file is empty"));
    if (!readOnly_) {
        // Every write needs a journal beside the file: a folder that cannot be written refuses them all.
        const QString folder = QFileInfo(path_).absolutePath();
        if (access(QFile::encodeName(folder).constData(), W_OK) != 0)
            return Status(
                StoreError::ReadOnly,
                QStringLiteral("The data folder %1 cannot be written to (%2). Nothing was changed. Give "
                               "your user the right to write in the folder, or use another data folder")
                    .arg(folder, QString::fromLocal8Bit(std::strerror(errno))),
                path_);
        if (access(name.constData(), W_OK) != 0)
            return Status(StoreError::ReadOnly,
                          QStringLiteral("The file cannot be written to (%1). Nothing was changed. Give your "
                                         "user the right to write the file")
                              .arg(QString::fromLocal8Bit(std::strerror(errno))),
                          path_);
    }
    return {};
}

Status RecordFile::CheckWhole()
{
    // What can be seen without reading the records: the file's length against the pages its header counts,
    // the schema, and the first and last pages of every table (a path from its root each).
    qint64 pageSize = 0, pages = 0;
    const auto number = [this](const char* sql, qint64& value) {
        sqlite3_stmt* statement = nullptr;
        int result = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        if (result == SQLITE_OK) {
            result = ReadWhenUnlocked([&] {
                sqlite3_reset(statement);
                return sqlite3_step(statement);
            });
            if (result == SQLITE_ROW) {
                value = sqlite3_column_int64(statement, 0);
                result = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return result;
    };
    int result = number("PRAGMA page_size", pageSize);
    if (result == SQLITE_OK)
        result = number("PRAGMA page_count", pages);
    if (IsDamage(result))
        return Damaged(QString::fromUtf8(sqlite3_errmsg(db_)));
    const qint64 size = QFileInfo(path_).size();
    if (result == SQLITE_OK && pageSize > 0 && (size % pageSize != 0 || size < pages * pageSize))
        return Damaged(QStringLiteral("it is shorter than its header says: %1 of %2 bytes")
                           .arg(size)
                           .arg(pages * pageSize));

    QStringList tables;
    const auto collect = [](void* into, int, char** values, char**) {
        static_cast<QStringList*>(into)->append(QString::fromUtf8(values[0]));
        return 0;
    };
    result = ReadWhenUnlocked([&] {
        tables.clear();
        return sqlite3_exec(db_,
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0 AND "
                            "name NOT LIKE 'sqlite_%'",
                            collect, &tables, nullptr);
    });
    for (const QString& table : std::as_const(tables)) {
        if (result != SQLITE_OK)
            break;
        qint64 ignored = 0;
        for (const QString& sql :
             {QStringLiteral("SELECT 1 FROM %1 LIMIT 1"), QStringLiteral("SELECT max(rowid) FROM %1")}) {
            result = number(sql.arg(Table::QuotedName(table)).toUtf8().constData(), ignored);
            if (result == SQLITE_DONE || result == SQLITE_ERROR) // empty, or a table without row ids
                result = SQLITE_OK;
            if (result != SQLITE_OK)
                break;
        }
    }
    if (IsDamage(result))
        return Damaged(QString::fromUtf8(sqlite3_errmsg(db_)));
    if (result != SQLITE_OK)
        return Error(StoreError::FileOpenError, QStringLiteral("The file could not be read"));
    return {};
}

Status RecordFile::AddMissingSchema(const Table& table)
{
    // An older file gets its missing tables and indexes. A file that has them all is only read, so that
    // opening it never waits for a write lock; the names are read again under the lock, since another copy
    // may have added them meanwhile.
    std::vector<Table::SchemaObject> missing;
    const auto findMissing = [&]() -> Status {
        QSet<QString> present;
        if (Status status = ReadSchemaNames(present); !status)
            return status;
        missing.clear();
        for (const Table* other : table.OwnerCatalogue().TablesOfFile(table.FilePath()))
            for (Table::SchemaObject& object : other->Schema())
                if (!present.contains(object.name))
                    missing.push_back(std::move(object));
        return {};
    };
    if (Status status = findMissing(); !status)
        return Status(StoreError::FileOpenError, status.Message(), path_);
    if (missing.empty())
        return {};
    Status status = Begin();
    if (status)
        status = findMissing();
    for (const Table::SchemaObject& object : missing) {
        if (!status)
            break;
        status = object.make ? object.make(*this) : Execute(object.sql);
    }
    status = status ? Commit() : status;
    if (!status) {
        Rollback();
        return Status(StoreError::FileCreateError, status.Message(), path_);
    }
    return {};
}

Status RecordFile::CreateDatabase(const Table& table)
{
    // The new file is made whole under a name of its own beside the target, private to the user, and only
    // then put in place by a rename that never replaces: a copy that comes second finds the file made by the
    // first and opens that one. A file this process did not make is never removed.
    QTemporaryFile made(path_ + QStringLiteral(".new-XXXXXX"));
    made.setAutoRemove(true);
    if (!made.open())
        return Status(StoreError::FileCreateError, made.errorString(), path_);
    made.close();
    const QByteArray from = QFile::encodeName(made.fileName());
    const QByteArray to = QFile::encodeName(path_);
    {
        // The schema is written on a connection to the new file, through this file's own steps.
        Status status = OpenConnection(made.fileName(), encrypted_, SQLITE_OPEN_READWRITE, db_);
        if (status)
            status = Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (status)
            status = AddMissingSchema(table);
        FinalizeStatements();
        sqlite3_close(db_);
        db_ = nullptr;
        if (!status)
            return Status(StoreError::FileCreateError, status.Message(), path_);
    }
    int placed = renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the rename that never replaces: a new link never replaces either.
        placed = link(from.constData(), to.constData());
    }
    if (placed != 0 && errno != EEXIST)
        return Status(StoreError::FileCreateError,
                      QStringLiteral("The new file could not be put in place: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))),
                      path_);
    if (struct stat placedFile; placed == 0 && stat(to.constData(), &placedFile) == 0) {
        std::lock_guard lock(madeFilesMutex);
        MadeFiles().insert(QFileInfo(path_).absoluteFilePath(), {placedFile.st_dev, placedFile.st_ino});
    }
    return {}; // the temporary name, when it is left, goes with `made`
}

bool RecordFile::MadeHere(const QString& path)
{
    struct stat found;
    if (stat(QFile::encodeName(path).constData(), &found) != 0)
        return false;
    std::lock_guard lock(madeFilesMutex);
    const auto made = MadeFiles().constFind(QFileInfo(path).absoluteFilePath());
    return made != MadeFiles().constEnd() && made->first == found.st_dev && made->second == found.st_ino;
}

Status RecordFile::ReadSchemaNames(QSet<QString>& names)
{
    const auto collect = [](void* into, int, char** values, char**) {
        static_cast<QSet<QString>*>(into)->insert(QString::fromUtf8(values[0]));
        return 0;
    };
    const int result = ReadWhenUnlocked([&] {
        names.clear();
        return sqlite3_exec(db_, "SELECT name FROM sqlite_master", collect, &names, nullptr);
    });
    if (result != SQLITE_OK)
        return Error(StoreError::Failed, QStringLiteral("The tables of the file could not be read"));
    return {};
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

Status RecordFile::BeginStaging()
{
    if (!InTransaction() || TransactionThread() != CurrentThread())
        return Status(StoreError::TransactionError, QStringLiteral("No transaction is open."), path_);
    staging_ = true;
    return {};
}

Status RecordFile::Stage(const QString& table, const QStringList& columns, const QVariantList& values,
                         const QString& replacing)
{
    if (!staging_)
        return Status(StoreError::TransactionError, QStringLiteral("No rows are being staged."), path_);
    auto found = std::find_if(staged_.begin(), staged_.end(), [&](const StagedTable& staged) {
        return staged.table == table && staged.columns == columns && staged.replacing == replacing;
    });
    if (found == staged_.end()) {
        // A name never given before on the connection: a table of that name made in a transaction that
        // was rolled back is gone, one made in a committed one stays, with the columns it was made with.
        StagedTable made{table, columns, replacing, QStringLiteral("\"Staged%1\"").arg(++stagedTablesMade_)};
        QStringList places;
        for (qsizetype column = 0; column < columns.size(); ++column)
            places << QStringLiteral("c%1").arg(column);
        if (Status status =
                Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (\"Seq\" INTEGER PRIMARY "
                                       "KEY, %2); DELETE FROM temp.%1")
                            .arg(made.name, places.join(QStringLiteral(", "))));
            !status)
            return status;
        staged_.push_back(made);
        found = staged_.end() - 1;
    }
    QStringList places(columns.size(), QStringLiteral("?"));
    Status status;
    Statement insert = Prepare(QStringLiteral("INSERT INTO temp.%1 VALUES (NULL, %2)")
                                   .arg(found->name, places.join(QStringLiteral(", "))),
                               status);
    if (!insert)
        return status;
    if (insert.BindAndStep(values) != SQLITE_DONE)
        return Error(StoreError::Failed, QStringLiteral("The row could not be staged"));
    ++found->rows;
    return {};
}

Status RecordFile::NextRowId(const QString& table, qint64& rowId)
{
    auto next = nextRowIds_.find(table);
    if (next == nextRowIds_.end()) {
        Status status;
        Statement highest =
            Prepare(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM %1").arg(table), status);
        if (!highest)
            return status;
        if (highest.Step() != SQLITE_ROW)
            return Error(StoreError::Failed, QStringLiteral("The table could not be read"));
        next = nextRowIds_.insert(table, highest.Int64(0) + 1);
    }
    rowId = (*next)++;
    return {};
}

Status RecordFile::FlushStaged()
{
    // In the order the tables were first staged on the connection: the rows that the write of a row
    // derives from it (staged while it is written) come after the row, as the file's triggers expect.
    for (StagedTable& staged : staged_) {
        if (staged.rows == 0)
            continue;
        QStringList places;
        for (qsizetype column = 0; column < staged.columns.size(); ++column)
            places << QStringLiteral("c%1").arg(column);
        QString sql;
        if (!staged.replacing.isEmpty())
            sql = QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT c%3 FROM temp.%4); ")
                      .arg(staged.table, staged.replacing)
                      .arg(staged.columns.indexOf(staged.replacing))
                      .arg(staged.name);
        sql +=
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM temp.%4 ORDER BY \"Seq\"; DELETE FROM temp.%4")
                .arg(staged.table, staged.columns.join(QStringLiteral(", ")),
                     places.join(QStringLiteral(", ")), staged.name);
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return Error(sqlite3_errcode(db_) == SQLITE_CONSTRAINT ? StoreError::DuplicateKey
                                                                   : StoreError::Failed,
                         QStringLiteral("The staged rows could not be written"));
        staged.rows = 0;
    }
    return {};
}

void RecordFile::EndStaging()
{
    staging_ = false;
    nextRowIds_.clear();
    for (StagedTable& staged : staged_)
        staged.rows = 0; // the transaction's end took the temporary rows with it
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

WriteScope::WriteScope(RecordFile& file) : file_(file)
{
    if (file.ReadOnly())
        status_ = Status(StoreError::ReadOnly, QStringLiteral("The file is read-only."), file.Path());
    else if (!file.InTransaction())
        own_ = (status_ = file.Begin()).Ok();
    else if (file.TransactionThread() != CurrentThread())
        status_ = Status(StoreError::Locked,
                         QStringLiteral("The file is locked by another window's transaction."), file.Path());
}

WriteScope::~WriteScope()
{
    if (own_ && !done_)
        file_.Rollback();
}

Status WriteScope::Commit()
{
    done_ = true;
    return own_ ? file_.Commit() : Status();
}

} // namespace jornix
