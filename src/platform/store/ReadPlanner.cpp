#include "platform/store/ReadPlanner.h"

#include "platform/store/PartedRead.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StepBudget.h"
#include "platform/store/Table.h"

#include <algorithm>

namespace jornix {
namespace {

// The work (in VM steps, a few per row visited) that a filtered page may cost in the order's index before
// the rows the filter passes are read instead: about 25 rows visited for each row of the page.
// bench_FilteredPages, 100,000 records, a filter that passes 1 row in 97 on a column no key has: the walk
// given up within this budget and the filter's rows read instead give the first screen in 77 ms cold, where
// the page SQL walked out as the planner takes it costs 183 ms (and a pass with NOT INDEXED 199 ms).
qint64 WalkBudget(int count)
{
    return 2000 + 100 * qint64(count);
}

// The pages of a table's file: what one pass over it reads.
qint64 FilePages(Table& table)
{
    Status status;
    Statement statement = table.File()->Prepare(QStringLiteral("PRAGMA page_count"), status);
    return statement && statement.Step() == SQLITE_ROW ? statement.Int64(0) : 0;
}

// The pages that such a walk may read from the file (and decipher) before it is given up: an eighth of the
// pass over the file that the filter's rows then cost, on one connection or in parts at once. A page not in
// the cache costs as much to read at random as in a pass, and a walk reads about one for each row it visits.
// bench_FilteredPages, 100,000 records, a filter that passes nothing on a column no key has: 107 ms cold for
// the view, where the page SQL walked out costs 832 ms (the whole index walked, a page read for each row).
qint64 WalkPageReads(qint64 filePages, int passParts)
{
    return std::max<qint64>(64, filePages / 8 / passParts);
}

// The work that reading the rows a filter passes through an index may cost before the filter counts as one
// that passes too many rows for that (the walk then serves it): about as many rows as the file has pages,
// each read at random, cost as much as a pass over the file.
// bench_FilteredPages, 100,000 records, a filter on a keyed column: 12 ms cold for a filter that passes 1
// row in 97 (NOT INDEXED: 42 ms), 0.07 ms for one that passes nothing (NOT INDEXED: 176 ms).
qint64 IndexBudget(qint64 filePages)
{
    return std::max<qint64>(20000, 20 * filePages);
}

// The sorts with LIMIT that an order only a sort gives may cost (each a pass over the listed rows) before it
// is read whole by one sort. bench_SortOrders, 100,000 rows, "UPPER(CON:FName), CON:Num" (only a sort gives
// it): a screen by such a sort 77 ms, the whole order by one sort (the bare keyset SQL) 559 ms: three such
// sorts cost less than the one, and a list seldom needs a fourth place far from both ends.
constexpr int SortedReadsBeforeWhole = 3;

// The rows a side of an order that an index gives reads first (then twice what it holds at each turn): a
// few screens, so that the first screen costs about a page.
// bench_SortOrders, 100,000 rows, "-UPPER(CON:LName)" (an index gives it): its first screen 0.16 ms, as
// against 238 ms for the whole order; bench_StorePages: 1.1 ms a page forward by a sort expression.
constexpr qsizetype FirstRead = 128;

// The most ids of a row set that one chunk of a page reads.
// bench_BrowseList and bench_StorePages read no row set: the bound keeps a chunk within what a page of a
// few screens costs (16 statements of RowsById::MostPlaces ids) however far a page must look.
constexpr std::size_t MostRowSetChunk = 4096;

} // namespace

bool ReadPlanner::Renew(int generation)
{
    if (generation_ == generation)
        return false;
    generation_ = generation;
    filterPlan_ = FilterPlan::Unknown;
    return true;
}

Status ReadPlanner::ReadFiltered(Table& table, int count, const FilterWays& ways, bool& walked)
{
    walked = false;
    const qint64 filePages = FilePages(table);
    // First the filter's rows through an index of its columns, when one serves it and they are few; else
    // the order's index walked, while pages come at the cost of their rows; else the filter's rows read in
    // one pass. What was chosen stays until the view changes.
    bool read = false;
    if (filterPlan_ == FilterPlan::Unknown) {
        if (Status status = ways.rowsByIndex(IndexBudget(filePages), read); !status)
            return status;
        if (read) {
            filterPlan_ = FilterPlan::Rows;
            return {};
        }
    }
    if (filterPlan_ != FilterPlan::Rows) {
        StepBudget budget(WalkBudget(count));
        budget.LimitPageReads(table.File()->Handle(),
                              WalkPageReads(filePages, PartedRead::Worth(table) ? PartedRead::Parts() : 1));
        const Status status = ways.walk(budget);
        if (!status || !budget.Exceeded()) {
            if (status)
                filterPlan_ = FilterPlan::Walk;
            walked = true;
            return status;
        }
        filterPlan_ = FilterPlan::Rows;
    }
    return ways.rowsByPass();
}

void ReadPlanner::SetOrderSorts(int generation, bool sorts)
{
    sorts_ = sorts;
    orderGeneration_ = generation;
}

void ReadPlanner::ForgetOrder()
{
    sorts_ = false;
    orderGeneration_ = -1;
    sortedReads_ = 0;
}

bool ReadPlanner::SortFromPosition()
{
    if (!sorts_ || sortedReads_ >= SortedReadsBeforeWhole)
        return false;
    // A row far from both ends, maybe: a sort with LIMIT from its values gives the page.
    ++sortedReads_;
    return true;
}

ReadPlanner::Extension ReadPlanner::Extend(qsizetype have, qsizetype atLeast)
{
    // An order that must be sorted costs a pass over the listed rows for any part of it; a sort with LIMIT
    // keeps only the part's rows, each further part starting after the values of the side's last row. After
    // a few such passes the order is read whole.
    Extension extension;
    extension.seek = sorts_ && sortedReads_ < SortedReadsBeforeWhole;
    extension.limited = !sorts_ || extension.seek;
    // A sort keeps the rows asked for, each costing more of its time: a first part of a sorted order holds
    // what the read needs and as much again (the next screen).
    const qsizetype held = extension.limited ? have : 0;
    extension.wanted = std::max({atLeast, 2 * held, extension.seek ? 2 * atLeast : FirstRead}) - held;
    if (extension.seek)
        ++sortedReads_;
    return extension;
}

std::size_t ReadPlanner::NextRowSetChunk(std::size_t chunk)
{
    return std::min(chunk * 2, MostRowSetChunk);
}

} // namespace jornix
