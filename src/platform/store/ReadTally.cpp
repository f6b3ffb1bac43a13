#include "platform/store/ReadTally.h"

#include <mutex>

namespace jornix {
namespace {

// Guards the installed tally and its counts: reads on several threads add at once.
std::mutex& Guard()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

ReadTally::ReadTally()
{
    std::lock_guard lock(Guard());
    previous_ = installed_.load();
    installed_.store(this);
}

ReadTally::~ReadTally()
{
    std::lock_guard lock(Guard());
    if (installed_.load() == this) {
        installed_.store(previous_);
        return;
    }
    // Ended before a tally made after it: that one falls back past it.
    for (ReadTally* later = installed_.load(); later; later = later->previous_)
        if (later->previous_ == this) {
            later->previous_ = previous_;
            break;
        }
}

std::map<QString, ReadTally::Counts> ReadTally::Take()
{
    std::lock_guard lock(Guard());
    std::map<QString, Counts> taken;
    taken.swap(counts_);
    return taken;
}

void ReadTally::Count(const QString& table, qint64 rows, qint64 keyEntries, qint64 pageRows)
{
    std::lock_guard lock(Guard());
    ReadTally* tally = installed_.load();
    if (!tally)
        return;
    Counts& counts = tally->counts_[table];
    counts.rows += rows;
    counts.keyEntries += keyEntries;
    counts.pageRows += pageRows;
}

} // namespace jornix
