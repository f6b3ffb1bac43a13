#include "platform/store/RecordFile.h"

#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Sqlite.h"

#include <algorithm>

// The record file's staged inserts (BeginStaging): rows held in temporary tables and written a table at a
// time.
namespace jornix {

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

} // namespace jornix
