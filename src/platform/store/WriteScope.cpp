/*
 * Starts a write on a record file: it is refused when the file is read-only or another thread's
 * transaction is open, joins this thread's open transaction, or else begins one that only this
 * scope commits or rolls back.
 */
#include "platform/store/WriteScope.h"

#include "platform/store/RecordFile.h"

namespace jornix {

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
