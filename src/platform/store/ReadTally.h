#pragma once

#include <QString>

#include <atomic>
#include <map>

namespace jornix {

// What the long reads (WorkerRead), the word indexes and the views' pages have read, by table: the plan of a
// search or a report, for tests and benchmarks to look at. A tally counts while it is installed, from its
// making to its end (the one made last, when several are); with none installed a read counts nothing and
// costs one check. Counting costs a lock per chunk or page read.
class ReadTally
{
public:
    struct Counts
    {
        qint64 rows = 0; // rows read from the table itself (or, for a word index's list of words, words)
        qint64 keyEntries = 0; // entries read from a key's index alone, without the rows
        qint64 pageRows = 0;   // rows that views (View::Read) read for the pages of lists
    };

    ReadTally();
    ~ReadTally();
    ReadTally(const ReadTally&) = delete;
    ReadTally& operator=(const ReadTally&) = delete;

    // The counts so far, by table name; the tally starts again from nothing.
    std::map<QString, Counts> Take();

    // The reads' counts, added to the installed tally.
    static void Add(const QString& table, qint64 rows, qint64 keyEntries = 0)
    {
        if (installed_.load(std::memory_order_relaxed) && (rows != 0 || keyEntries != 0))
            Count(table, rows, keyEntries, 0);
    }
    static void AddPageRows(const QString& table, qint64 rows)
    {
        if (installed_.load(std::memory_order_relaxed) && rows != 0)
            Count(table, 0, 0, rows);
    }

private:
    static void Count(const QString& table, qint64 rows, qint64 keyEntries, qint64 pageRows);
    static inline std::atomic<ReadTally*> installed_{nullptr};
    ReadTally* previous_ = nullptr;
    std::map<QString, Counts> counts_;
};

} // namespace jornix
