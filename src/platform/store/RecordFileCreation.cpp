#include "platform/store/RecordFile.h"

#include "platform/store/Catalogue.h"
#include "platform/store/Sqlite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// The making of a record file's schema: a missing file made whole under a name of its own and put in place,
// and the objects an open file lacks added to it.
namespace jornix {
namespace {

// The files this process made and put in place, by path: their device and inode.
std::mutex madeFilesMutex;
QHash<QString, std::pair<dev_t, ino_t>>& MadeFiles()
{
    static QHash<QString, std::pair<dev_t, ino_t>> files;
    return files;
}

} // namespace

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

} // namespace jornix
