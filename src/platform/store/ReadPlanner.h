#pragma once

#include "platform/store/StoreStatus.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>

namespace jornix {

class StepBudget;
class Table;

// How a view reads its pages, chosen once per generation of the view (a change of its order, filter, range
// or rules) and kept while it serves: a key's order walked in its index under a step budget, or the order
// materialised as row ids (RowOrder) and pages taken from it, read through an index of the filter's columns,
// by a pass over the table (in parts at once where the file is large), or by sorts that keep only a part's
// rows (LIMIT). The view runs the reads; the planner holds what they cost and which one serves.
class ReadPlanner
{
public:
    // The ways a filtered page of a key's (or the record) order may be read, as the view runs them.
    struct FilterWays
    {
        // The filter's rows through an index of its columns within so many steps, a pass over the table
        // refused: read is false when they cost more.
        std::function<Status(qint64 steps, bool& read)> rowsByIndex;
        // The page walked in the order's index, the filter tested on each row: over the budget, no rows.
        std::function<Status(StepBudget& budget)> walk;
        // The filter's rows in one pass over the table.
        std::function<Status()> rowsByPass;
    };
    // Forgets the plans chosen for an earlier generation of the view: true when it did (what was read
    // for them no longer serves).
    bool Renew(int generation);
    // A filtered page whose rows are not read yet: walked when the walk gave the page, else the filter's
    // rows have been read (the page is then taken from them).
    Status ReadFiltered(Table& table, int count, const FilterWays& ways, bool& walked);

    // The order of a sort expression: whether it was planned for this generation of the view, and whether
    // reading any of it sorts every listed row (no index gives it).
    bool OrderPlanned(int generation) const { return orderGeneration_ == generation; }
    void SetOrderSorts(int generation, bool sorts);
    bool OrderSorts() const { return sorts_; }
    void OrderReadAgain() { sortedReads_ = 0; } // the order is read anew (a write, a value it names)
    void ForgetOrder();
    // A position whose row the order does not hold yet: true when a sort with LIMIT from its values gives
    // the page (one of the sorts an order may cost before it is read whole), else the front is read further.
    bool SortFromPosition();
    // How a side of the order that holds `have` rows is read further to at least atLeast rows: wanted more
    // rows, by a sort with LIMIT from its last row (seek), by LIMIT and OFFSET in an index's order, or
    // (limited false) whole by one sort.
    struct Extension
    {
        bool seek = false;
        bool limited = true;
        qsizetype wanted = 0;
    };
    Extension Extend(qsizetype have, qsizetype atLeast);

    // A page of a row set in record order reads the set's ids beyond its position a chunk at a time, the
    // first chunk of the page's size, each next one larger (the filter may leave rows out).
    static std::size_t NextRowSetChunk(std::size_t chunk);

private:
    enum class FilterPlan
    {
        Unknown, // not chosen yet since the view changed
        Walk,
        Rows
    };
    int generation_ = -1;
    FilterPlan filterPlan_ = FilterPlan::Unknown;
    bool sorts_ = false;
    int orderGeneration_ = -1;
    int sortedReads_ = 0; // sorts with LIMIT run for the order so far
};

} // namespace jornix
