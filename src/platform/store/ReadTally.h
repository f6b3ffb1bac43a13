#pragma once

#include <QString>

#include <map>

namespace jornix {

// What the long reads (WorkerRead), the word indexes and the views' pages have read, by table, since it was
// last taken: the plan of a search or a report, for tests and benchmarks to look at. Counting costs a lock
// per chunk or page read.
namespace ReadTally {

struct Counts
{
    qint64 rows = 0;       // rows read from the table itself (or, for a word index's list of words, words)
    qint64 keyEntries = 0; // entries read from a key's index alone, without the rows
    qint64 pageRows = 0;   // rows that views (View::Read) read for the pages of lists
};

void Add(const QString& table, qint64 rows, qint64 keyEntries = 0);
void AddPageRows(const QString& table, qint64 rows);
// The counts so far, by table name; the tally starts again from nothing.
std::map<QString, Counts> Take();

} // namespace ReadTally

} // namespace jornix
