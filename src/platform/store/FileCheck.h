#pragma once

#include "platform/runtime/BesideProgram.h"
#include "platform/store/StoreStatus.h"

#include <QString>

#include <atomic>
#include <functional>

namespace jornix {

// The full check of a record file beside the program: every row of every table and every entry of every
// index is read (and deciphered) on a connection of its own, on an OS thread of its own, a few hundred rows
// or a few thousand entries at a time with the file unlocked between the turns, so that no window waits for
// it, other copies' writes go through, and nothing at the open grows with the rows. The open itself sees only
// the header, the schema and the first and last pages of each table (RecordFile::CheckWhole); pages in the
// middle are seen here.
//
// Damage found is told once through `damaged`, on the worker thread, with SQLite's words for it; a check
// whose file cannot be opened or read otherwise (locked for long, its schema changed) ends without a word.
// Only reads: the file is never written.
class FileCheck
{
public:
    using Damaged = std::function<void(const QString& detail)>;
    FileCheck(QString path, bool encrypted, Damaged damaged);
    ~FileCheck() { Stop(); }
    void Stop(); // stops the check at its next turn and waits for it
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;

    bool Finished() const { return finished_; } // read to the end (damaged or whole)

    static constexpr int RowsPerTurn = 256;
    static constexpr int EntriesPerTurn = 4096;

private:
    void Run();
    bool Pause(); // between turns; false when the check is to stop

    const QString path_;
    const bool encrypted_;
    const Damaged damaged_;
    std::atomic<bool> finished_{false};
    BesideProgram beside_; // last: its end joins the check before the members above go
};

} // namespace jornix
