#pragma once

#include "platform/store/StoreStatus.h"

namespace jornix {

class RecordFile;

// A write that runs in the thread's open transaction or, when there is none, in a transaction of its own.
class WriteScope
{
public:
    explicit WriteScope(RecordFile& file);
    ~WriteScope(); // rolls back an own transaction that was not committed
    const Status& Started() const { return status_; }
    Status Commit();

private:
    RecordFile& file_;
    Status status_;
    bool own_ = false;
    bool done_ = false;
};

} // namespace jornix
