/*
 * Writes the calling thread's buffer to the table inside a WriteScope transaction, always in the
 * same order: writability and current row, staged rows flushed, the read record compared, unique
 * keys checked, then the row written or staged, the derived-write hook run, the auto-number
 * bookkeeping kept and the transaction committed. Only after the commit does the thread's current
 * row change. HighestNumbers keeps the largest number ever used per table, so numbers are not
 * given out twice. PrimedRows records placeholder rows with the process that made them, and
 * RemoveAbandonedPrimedRows deletes those whose process no longer runs.
 */
#include "platform/store/Table.h"

#include "platform/store/ProcessOwner.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/TableThreadState.h"
#include "platform/store/TextValues.h"

// The table's writes: inserts, updates and deletes of the buffer's record, the marks of primed rows, and the
// numbering of the auto-numbered key.
namespace jornix {

// ownRow is left out of the search so an update does not meet its own row; an insert passes 0.
Status Table::CheckUniqueKeys(const Record& record, qint64 ownRow)
{
    for (int key = 0; key < KeyCount(); ++key) {
        const KeyDef& def = keys_[key];
        if (!def.Unique())
            continue;
        const KeyMatch match = MatchKey(key, record);
        // An Opt key with all components blank is skipped, as the partial unique index in Schema
        // leaves such rows out.
        if (def.Opt() && match.blank)
            continue;
        Status status;
        Statement statement = file_->Prepare(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND rowid <> ? LIMIT 1").arg(TableSql(), match.sql),
            status);
        if (!statement)
            return status;
        // The key values bind first and ownRow last, matching the order of the placeholders.
        const int result = statement.BindAndStep(QVariantList(match.values) << ownRow);
        if (result == SQLITE_ROW)
            return Status(
                StoreError::DuplicateKey,
                QStringLiteral("The record duplicates an entry of the key %1.").arg(def.description),
                file_->Path(), def.description);
        if (result != SQLITE_DONE)
            return file_->Error(StoreError::Failed, QStringLiteral("The keys could not be checked"));
    }
    return {};
}

Status Table::WriteRecord(bool insert, const Record* read, bool primed)
{
    if (Status status = CheckWritable(); !status)
        return status;
    TableThreadState& state = State();
    if (!insert && state.currentRow == 0)
        return Status(StoreError::NoCurrentRecord, QStringLiteral("No record was read to be changed."),
                      file_->Path());
    WriteScope scope(*file_);
    if (!scope.Started())
        return scope.Started();
    // A change to a row meets the rows staged before it, written first.
    if (!insert && file_->Staging()) {
        if (Status flushed = file_->FlushStaged(); !flushed)
            return flushed;
    }
    // Compared inside the write's transaction, so that no other writer can come in between.
    if (read) {
        if (Status status = CheckStillAsRead(state.currentRow, *read); !status)
            return status;
    }
    // The row being updated is excluded; an insert passes 0.
    if (Status status = CheckUniqueKeys(state.buffer, insert ? 0 : state.currentRow); !status)
        return status;

    QStringList columns;
    QVariantList values;
    for (int field = 0; field < FieldCount(); ++field) {
        columns << ColumnSql(field);
        values << state.buffer.Value(field);
        if (folded_[field]) {
            columns << QuotedName(fields_[field].column + QStringLiteral("_nocase"));
            // The folded copy is built from the buffer's text, the same way KeyTermValue builds
            // the value to compare.
            values << FoldedKeyText(state.buffer.Text(field));
        }
    }
    if (HasPrivateFields()) {
        // A primed row holds a number, not a record: private to an owner that no reader is (the ids are
        // 32-bit values), so that no list, select list or report with the private rule shows it.
        constexpr qint64 PrimedRowOwner = -(qint64(1) << 40);
        columns << PrivateToSql();
        // NULL when the private flag is zero, leaving the record visible to every reader.
        values << (primed                                 ? QVariant(PrimedRowOwner)
                   : state.buffer.Long(privateFlag_) != 0 ? state.buffer.Value(privateOwner_)
                                                          : QVariant());
    }
    qint64 row = 0;
    if (insert && file_->Staging()) {
        // Written with the other staged rows; the row id is the one the insert would have given.
        if (Status numbered = file_->NextRowId(TableSql(), row); !numbered)
            return numbered;
        // rowid is given explicitly, first, so the staged row keeps the id already reserved.
        columns.prepend(QStringLiteral("rowid"));
        values.prepend(row);
        if (Status staged = file_->Stage(TableSql(), columns, values); !staged)
            return staged;
    } else if (Status written = WriteRow(insert, columns, values, row); !written) {
        return written;
    }
    // Runs inside the same transaction with the new row id and the buffer; DeleteRow passes
    // nullptr instead.
    if (derivedWrite_) {
        if (Status derived = derivedWrite_(*this, row, &state.buffer); !derived)
            return derived;
    }
    // A number written by hand (a first-run record, a migrated one) is given out as if it had been taken,
    // so that deleting the record never frees it.
    if (const int key = AutoNumberKey(); key >= 0) {
        // Only raises the stored highest, never lowers it.
        if (Status kept = KeepHighestNumber(state.buffer.Long(keys_[key].components.front())); !kept)
            return kept;
        // A primed row is marked as this process's; a record written into it is no longer primed.
        if (Status marked = primed ? MarkPrimed(row) : UnmarkPrimed(row); !marked)
            return marked;
    }
    if (Status committed = scope.Commit(); !committed)
        return committed;
    // Set only after the commit, so a failed write leaves the current row as it was.
    state.currentRow = row;
    return {};
}

// values is taken by copy because an update appends the current row for its WHERE.
Status Table::WriteRow(bool insert, const QStringList& columns, QVariantList values, qint64& row)
{
    TableThreadState& state = State();
    QString sql;
    if (insert) {
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(TableSql(), columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    } else {
        // Columns "A", "B" give SET "A" = ?, "B" = ?, the last "= ?" coming from the format
        // string.
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                  .arg(TableSql(), columns.join(QStringLiteral(" = ?, ")));
        values << state.currentRow;
    }
    Status status;
    Statement statement = file_->Prepare(sql, status);
    if (!statement)
        return status;
    if (statement.BindAndStep(values) != SQLITE_DONE) {
        // Any constraint failure, such as a unique index rejecting the row, is reported as a
        // duplicate key.
        if (sqlite3_errcode(file_->Handle()) == SQLITE_CONSTRAINT)
            return file_->Error(StoreError::DuplicateKey, QStringLiteral("The record duplicates a key"));
        return file_->Error(StoreError::Failed, QStringLiteral("The record could not be written"));
    }
    // No change means the row was deleted after it was read.
    if (!insert && sqlite3_changes(file_->Handle()) == 0)
        return Status(StoreError::NotFound, QStringLiteral("The record no longer exists."), file_->Path());
    row = insert ? sqlite3_last_insert_rowid(file_->Handle()) : state.currentRow;
    statement.Reset();
    return {};
}

Status Table::MarkPrimed(qint64 row)
{
    Status status;
    Statement statement =
        file_->Prepare(QStringLiteral("INSERT OR REPLACE INTO \"PrimedRows\" (\"TableName\", \"RowId\", "
                                      "\"Owner\") VALUES (?, ?, ?)"),
                       status);
    if (!statement)
        return status;
    // INSERT OR REPLACE makes marking a row again just update its owner.
    if (statement.BindAndStep({tableName_, row, ProcessOwner::ThisProcess()}) != SQLITE_DONE)
        return file_->Error(StoreError::Failed, QStringLiteral("The primed row could not be marked"));
    return {};
}

Status Table::UnmarkPrimed(qint64 row)
{
    Status status;
    Statement statement = file_->Prepare(
        QStringLiteral("DELETE FROM \"PrimedRows\" WHERE \"TableName\" = ? AND \"RowId\" = ?"), status);
    if (!statement)
        return status;
    if (statement.BindAndStep({tableName_, row}) != SQLITE_DONE)
        return file_->Error(StoreError::Failed, QStringLiteral("The primed row could not be unmarked"));
    return {};
}

Status Table::PrimedRows(std::vector<std::pair<qint64, QString>>& rows)
{
    // Cleared first, so a failure leaves an empty list.
    rows.clear();
    if (Status status = CheckOpen(); !status)
        return status;
    // A table without an auto-numbered key never creates PrimedRows, so it reports success with no
    // rows.
    if (AutoNumberKey() < 0)
        return {};
    Status status;
    Statement statement = file_->Prepare(
        QStringLiteral("SELECT \"RowId\", \"Owner\" FROM \"PrimedRows\" WHERE \"TableName\" = ? ORDER BY 1"),
        status);
    if (!statement)
        return status;
    statement.Bind(1, tableName_);
    int result = SQLITE_ROW;
    while ((result = statement.Step()) == SQLITE_ROW)
        rows.emplace_back(statement.Int64(0), statement.Column(1).toString());
    if (result != SQLITE_DONE)
        return file_->Error(StoreError::Failed, QStringLiteral("The primed rows could not be read"));
    return {};
}

void Table::RemoveAbandonedPrimedRows()
{
    if (AutoNumberKey() < 0 || !file_ || file_->ReadOnly())
        return;
    std::vector<std::pair<qint64, QString>> rows;
    // A file that keeps no marks (made without its numbering tables) has nothing to remove.
    if (!PrimedRows(rows))
        return;
    for (const auto& [row, owner] : rows) {
        // The rows of a copy of the program that is still running stay: their forms are open.
        if (ProcessOwner::MayBeRunning(owner))
            continue;
        TableThreadState& state = State();
        const qint64 current = state.currentRow;
        // The current row is borrowed so DeleteRow can remove the primed row, which also drops its
        // mark.
        state.currentRow = row;
        // A failure leaves the row to the next start; a row gone already leaves only its mark.
        if (DeleteRow(nullptr).Code() == StoreError::NotFound) {
            WriteScope scope(*file_);
            if (scope.Started() && UnmarkPrimed(row))
                scope.Commit();
        }
        // Restored afterwards, or cleared if it was the very row just deleted.
        state.currentRow = current == row ? 0 : current;
    }
}

Status Table::Insert()
{
    return WriteRecord(true);
}

Status Table::InsertPrimed()
{
    return WriteRecord(true, nullptr, true);
}

Status Table::Update()
{
    return WriteRecord(false);
}

Status Table::Update(const Record& read)
{
    return WriteRecord(false, &read);
}

Status Table::Delete()
{
    return DeleteRow(nullptr);
}

Status Table::Delete(const Record& read)
{
    return DeleteRow(&read);
}

// Staged rows are always flushed first, so the delete also sees rows staged by inserts.
Status Table::DeleteRow(const Record* read)
{
    if (Status status = CheckWritable(); !status)
        return status;
    TableThreadState& state = State();
    if (state.currentRow == 0)
        return Status(StoreError::NoCurrentRecord, QStringLiteral("No record was read to be deleted."),
                      file_->Path());
    WriteScope scope(*file_);
    if (!scope.Started())
        return scope.Started();
    if (file_->Staging()) {
        if (Status flushed = file_->FlushStaged(); !flushed)
            return flushed;
    }
    if (read) {
        if (Status status = CheckStillAsRead(state.currentRow, *read); !status)
            return status;
    }
    // The hook runs before the row goes, with nullptr in place of a buffer, inside the same
    // transaction.
    if (derivedWrite_) {
        if (Status derived = derivedWrite_(*this, state.currentRow, nullptr); !derived)
            return derived;
    }
    Status status;
    Statement statement =
        file_->Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(TableSql()), status);
    if (!statement)
        return status;
    if (statement.BindAndStep({state.currentRow}) != SQLITE_DONE)
        return file_->Error(StoreError::Failed, QStringLiteral("The record could not be deleted"));
    if (sqlite3_changes(file_->Handle()) == 0)
        return Status(StoreError::NotFound, QStringLiteral("The record no longer exists."), file_->Path());
    statement.Reset();
    // Also removes the row's primed mark; deleting no mark is not an error.
    if (AutoNumberKey() >= 0) {
        if (Status unmarked = UnmarkPrimed(state.currentRow); !unmarked)
            return unmarked;
    }
    if (Status committed = scope.Commit(); !committed)
        return committed;
    state.currentRow = 0;
    return {};
}

// Stores the larger of number and the stored value, ?1 serving twice: with 40 stored, 12 leaves 40
// and 57 stores 57.
Status Table::KeepHighestNumber(qint64 number)
{
    Status status;
    Statement statement = file_->Prepare(
        QStringLiteral("INSERT OR REPLACE INTO \"HighestNumbers\" (\"TableName\", \"Highest\") "
                       "SELECT ?1, max(?2, ifnull((SELECT \"Highest\" FROM \"HighestNumbers\" "
                       "WHERE \"TableName\" = ?1), 0))"),
        status);
    if (!statement)
        return status;
    if (statement.BindAndStep({tableName_, number}) != SQLITE_DONE)
        return file_->Error(StoreError::Failed, QStringLiteral("The highest number could not be kept"));
    return {};
}

// The number is stored and committed before it is returned, so it is used up even if no record is
// ever written with it.
Status Table::TakeNextNumber(qint32& number)
{
    number = 0;
    const int key = AutoNumberKey();
    if (key < 0)
        return Status(StoreError::Failed,
                      QStringLiteral("The table %1 has no auto-numbered key.").arg(tableName_));
    if (Status status = CheckWritable(); !status)
        return status;
    WriteScope scope(*file_);
    if (!scope.Started())
        return scope.Started();
    Status status;
    qint64 highest = 0;
    {
        // The records' own highest counts too: rows written before the file kept its highest numbers.
        Statement statement = file_->Prepare(
            QStringLiteral("SELECT max((SELECT ifnull(max(%1), 0) FROM %2), "
                           "ifnull((SELECT \"Highest\" FROM \"HighestNumbers\" WHERE \"TableName\" = ?), 0))")
                .arg(KeyTermSql(key, 0), TableSql()),
            status);
        if (!statement)
            return status;
        if (statement.BindAndStep({tableName_}) != SQLITE_ROW)
            return file_->Error(StoreError::Failed, QStringLiteral("The highest number could not be read"));
        // With 9 as the records' largest and 12 stored, highest is 12, so 13 is kept and returned.
        highest = statement.Int64(0);
    }
    if (Status kept = KeepHighestNumber(highest + 1); !kept)
        return kept;
    if (Status committed = scope.Commit(); !committed)
        return committed;
    number = qint32(highest + 1);
    return {};
}

} // namespace jornix
