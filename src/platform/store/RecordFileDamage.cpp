#include "platform/store/RecordFile.h"

#include "platform/store/FileCheck.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// The record file's damage checks: what the open refuses before anything is written, and the full check
// (FileCheck) that reads the whole file beside the program.
namespace jornix {
namespace {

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

} // namespace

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

void RecordFile::EndFullCheck()
{
    if (!check_)
        return;
    // A check cut short by the close starts again at the next open.
    check_->Stop();
    if (check_->Finished()) {
        std::lock_guard lock(Checks().mutex);
        Checks().checked.insert(path_);
    }
    check_.reset();
}

} // namespace jornix
