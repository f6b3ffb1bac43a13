/*
 * Manages a table's lifetime, opens and reads. Each table registers under a process-wide id, and
 * opens are counted per thread in TableThreadState. The shared record file is acquired on the
 * first open on any thread and released when the last thread closes. Reads select SelectListSql,
 * whose columns follow the field order and end with rowid, and ReadRow converts each column by
 * field type into a Record.
 */
#include "platform/store/Table.h"

#include "platform/runtime/TextFromOutside.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/TableThreadState.h"
#include "platform/store/TextValues.h"

namespace jornix {
namespace {

quint64 NextTableId()
{
    // Ids start at 1 and rise by one per table made.
    static quint64 next = 0;
    return ++next;
}

Table::FileOpened& AnyFileOpened()
{
    // It stays empty until SetAnyFileOpened is called. Open calls it only when it is set.
    static Table::FileOpened opened;
    return opened;
}

} // namespace

void Table::SetAnyFileOpened(FileOpened opened)
{
    AnyFileOpened() = std::move(opened);
}

Table::Table(Catalogue& catalogue, QString prefix, QString fileName, QString tableName, int fileAttributes)
    : catalogue_(catalogue), id_(NextTableId()), prefix_(std::move(prefix)), fileName_(std::move(fileName)),
      tableName_(std::move(tableName)), attributes_(fileAttributes)
{
    StoreThreadState::AddLiveTable(id_, this);
}

Table::~Table()
{
    StoreThreadState::RemoveLiveTable(id_);
    // A table destroyed while still open releases its file hold here.
    if (file_)
        file_->Release();
}

void Table::SetFilePath(const QString& path)
{
    if (!file_)
        path_ = path;
}

void Table::ReadRow(void* handle, Record& record, bool withBlobs) const
{
    auto* statement = static_cast<sqlite3_stmt*>(handle);
    // Column numbers equal field numbers, so this depends on SelectListSql listing the fields in
    // order. Integer field types fall to the default case.
    for (int field = 0; field < FieldCount(); ++field) {
        const FieldDef& def = fields_[field];
        switch (def.type) {
        case FieldType::Real:
            record.SetValue(field, sqlite3_column_double(statement, field));
            break;
        case FieldType::String:
        case FieldType::Memo:
            // Text from outside is taken as raw bytes and decoded, so no UTF-8 reading is applied
            // to it.
            if (attributes_ & FileAttribute::ForeignText)
                record.SetValue(field, DecodeTextFromOutside(QByteArrayView(
                                           static_cast<const char*>(sqlite3_column_blob(statement, field)),
                                           sqlite3_column_bytes(statement, field))));
            else
                record.SetValue(field, QString::fromUtf8(reinterpret_cast<const char*>(
                                                             sqlite3_column_text(statement, field)),
                                                         sqlite3_column_bytes(statement, field)));
            break;
        case FieldType::Blob:
            if (withBlobs)
                record.SetValue(field,
                                QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, field)),
                                           sqlite3_column_bytes(statement, field)));
            else
                record.SetValue(field, QByteArray());
            break;
        default:
            record.SetValue(field, qint64(sqlite3_column_int64(statement, field)));
        }
    }
}

Status Table::Open()
{
    TableThreadState& state = State();
    // Only a thread's first open goes on. A second open on the same thread raises its count to 2
    // and returns.
    if (state.openCount++ > 0)
        return {};
    if (!file_) {
        Status status;
        file_ = RecordFile::Acquire(*this, status);
        if (!file_) {
            // After a failed acquire the count is reset, so the next Open tries again.
            state.openCount = 0;
            return status;
        }
        ++threadHolds_;
        // Both callbacks run only when the file has just been acquired, the program-wide one
        // first. Their failures do not fail the open.
        if (const FileOpened& any = AnyFileOpened())
            any(*this);
        if (fileOpened_)
            fileOpened_(*this);
        return {};
    }
    // The file is already open for another thread, so this thread only adds its hold.
    ++threadHolds_;
    return {};
}

void Table::Close()
{
    TableThreadState& state = State();
    // A Close without an Open is ignored, so the count never goes below zero.
    if (state.openCount == 0)
        return;
    if (--state.openCount == 0) {
        // The thread's last close forgets its current record and gives up its hold on the file.
        state.currentRow = 0;
        ReleaseThreadHold();
    }
}

void Table::ReleaseThreadHold()
{
    // The file is released once the last thread has let go of it.
    if (--threadHolds_ == 0 && file_) {
        file_->Release();
        file_ = nullptr;
    }
}

bool Table::FileIsOpen() const
{
    return file_ != nullptr;
}

Status Table::CheckOpen() const
{
    // The file being open for another thread is not enough. This thread must have opened the table
    // itself.
    if (!file_ || State().openCount == 0)
        return Status(StoreError::FileNotOpen, QStringLiteral("The table %1 is not open.").arg(tableName_),
                      path_);
    return {};
}

Status Table::CheckWritable() const
{
    if (Status status = CheckOpen(); !status)
        return status;
    if (file_->ReadOnly())
        return Status(StoreError::ReadOnly, QStringLiteral("The file is read-only."), file_->Path());
    // A file found damaged beside the program is never written again.
    return RecordFile::KnownDamage(file_->Path());
}

Status Table::Fetch(int key)
{
    if (Status status = CheckOpen(); !status)
        return status;
    if (key < 0 || key >= KeyCount())
        return Status(StoreError::Failed, QStringLiteral("The table %1 has no such key.").arg(tableName_));
    const KeyDef& def = keys_[key];
    TableThreadState& state = State();
    const KeyMatch match = MatchKey(key, state.buffer);
    // The records of an Opt key whose components are all blank are left out of that key, so there
    // is no query for them.
    if (def.Opt() && match.blank)
        return Status(StoreError::NotFound, QStringLiteral("No record has these key values."), file_->Path());
    Status status;
    // Several records may match, so LIMIT 1 takes the one with the lowest rowid.
    Statement statement = file_->Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid LIMIT 1")
                                             .arg(SelectListSql(), TableSql(), match.sql),
                                         status);
    if (!statement)
        return status;
    const int result = statement.BindAndStep(match.values);
    if (result == SQLITE_ROW) {
        ReadRow(statement.Handle(), state.buffer, true);
        // The rowid is the column after the last field.
        state.currentRow = statement.Int64(FieldCount());
        return {};
    }
    if (result == SQLITE_DONE)
        return Status(StoreError::NotFound, QStringLiteral("No record has these key values."), file_->Path());
    return file_->Error(StoreError::Failed, QStringLiteral("The record could not be read"));
}

Status Table::FetchRow(qint64 rowId)
{
    TableThreadState& state = State();
    const Status status = ReadRowInto(rowId, state.buffer);
    // The current row changes only on a successful read.
    if (status)
        state.currentRow = rowId;
    return status;
}

Status Table::ReadStored(qint64 rowId, Record& record)
{
    // The record is remade for this table's layout before it is filled.
    record = Record(*this);
    return ReadRowInto(rowId, record);
}

Status Table::ReadRowInto(qint64 rowId, Record& record)
{
    if (Status status = CheckOpen(); !status)
        return status;
    Status status;
    Statement statement = file_->Prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(SelectListSql(), TableSql()), status);
    if (!statement)
        return status;
    const int result = statement.BindAndStep({rowId});
    if (result == SQLITE_ROW) {
        ReadRow(statement.Handle(), record, true);
        return {};
    }
    if (result == SQLITE_DONE)
        return Status(StoreError::NotFound, QStringLiteral("The record no longer exists."), file_->Path());
    return file_->Error(StoreError::Failed, QStringLiteral("The record could not be read"));
}

Status Table::CheckStillAsRead(qint64 row, const Record& read)
{
    Record stored;
    // A separate record is used, so the buffer and the current row stay as they are.
    if (Status status = ReadStored(row, stored); !status)
        return status;
    // ReadRowInto reads blobs too, so a change to any field, blobs included, counts.
    if (stored != read)
        return Status(
            StoreError::Changed,
            QStringLiteral("The record was changed by another window or program since it was read."),
            file_->Path());
    return {};
}

Status Table::RecordCount(qint64& count)
{
    // The count is 0 whenever the count fails.
    count = 0;
    if (Status status = CheckOpen(); !status)
        return status;
    Status status;
    Statement statement = file_->Prepare(QStringLiteral("SELECT count(*) FROM %1").arg(TableSql()), status);
    if (!statement)
        return status;
    if (statement.Step() != SQLITE_ROW)
        return file_->Error(StoreError::Failed, QStringLiteral("The records could not be counted"));
    count = statement.Int64(0);
    return {};
}

quint64 Table::ChangeCount() const
{
    return file_ ? file_->ChangeCount() : 0;
}

} // namespace jornix
