/*
 * Keeps the row ids of an ordered view as two partly loaded sides: front holds rows from the
 * view's start in view order, and back holds rows from its end, last row first. Page answers a
 * request for count rows from an edge or from a known row, or returns false with a Need naming the
 * side and the length that side must reach before it is asked again. Find locates a row through
 * two hints set by NoteEnds, then through per-side tables built lazily as far as each search
 * reaches. Once front holds every row (whole), back is no longer used.
 */
#include "platform/store/RowOrder.h"

#include <algorithm>

namespace jornix {

void RowOrder::Start(const Stamp& stamp)
{
    Clear();
    stamp_ = stamp;
}

void RowOrder::ClearSides()
{
    front_.clear();
    back_.clear();
    frontAt_.clear();
    backAt_.clear();
    frontIndexed_ = backIndexed_ = 0;
    for (Hint& hint : hints_)
        hint = {};
}

// The given ids are the whole view, so any later read is served from front alone.
void RowOrder::Assign(std::vector<qint64> rowIds)
{
    ClearSides();
    front_ = std::move(rowIds);
    whole_ = true;
}

// With fromBack, back held every row, and reversing it puts them in view order; otherwise front is
// taken as already complete.
void RowOrder::SetWhole(bool fromBack)
{
    if (fromBack) {
        front_.assign(back_.rbegin(), back_.rend());
        frontAt_.clear();
        frontIndexed_ = 0;
    }
    back_.clear();
    backAt_.clear();
    backIndexed_ = 0;
    whole_ = true;
    for (Hint& hint : hints_)
        hint = {};
}

bool RowOrder::Page(const Position& from, bool backward, bool includeFrom, int count,
                    std::vector<qint64>& ids, Need& need)
{
    ids.clear();
    need = {};
    const qsizetype frontSize = qsizetype(front_.size()), backSize = qsizetype(back_.size());
    const auto fromFront = [&](qsizetype first, qsizetype last) {
        for (qsizetype index = std::max(qsizetype(0), first); index < std::min(last, frontSize); ++index)
            ids.push_back(front_[size_t(index)]);
    };
    // Rows of back from index `first` on, in the view's order: back holds them last first.
    const auto fromBack = [&](qsizetype first, qsizetype last) {
        for (qsizetype index = std::min(last, backSize) - 1; index >= std::max(qsizetype(0), first); --index)
            ids.push_back(back_[size_t(index)]);
    };
    if (from.IsEdge()) {
        if (!backward) {
            if (frontSize < count && !whole_) {
                need = {false, count};
                return false;
            }
            // fromFront clamps to the side's length, so a whole front shorter than count yields
            // all it has.
            fromFront(0, count);
        } else if (whole_) {
            // From the end of a whole front: frontSize 10 and count 4 take indices 6 to 9.
            fromFront(frontSize - count, frontSize);
        } else {
            if (backSize < count) {
                need = {true, count};
                return false;
            }
            fromBack(0, count);
        }
        return true;
    }
    bool inBack = false;
    qsizetype at = 0;
    if (!Find(from.rowId, inBack, at)) {
        // The row is in neither side as loaded, so front is asked for one row more than it holds.
        need = {false, frontSize + 1, true};
        return false;
    }
    if (!inBack) {
        if (!backward) {
            const qsizetype first = includeFrom ? at : at + 1;
            if (frontSize < first + count && !whole_) {
                need = {false, first + count};
                return false;
            }
            fromFront(first, first + count);
        } else {
            const qsizetype last = includeFrom ? at + 1 : at;
            // Every row before a row in front is already held, so only the clamp at 0 can shorten
            // the page.
            fromFront(last - count, last);
        }
    } else {
        if (!backward) {
            const qsizetype last = includeFrom ? at + 1 : at; // the rows after it lie before it in back
            // At index 5 with includeFrom and count 3, last is 6 and fromBack(3, 6) yields indices
            // 5, 4, 3, which is view order.
            fromBack(last - count, last);
        } else {
            const qsizetype first = includeFrom ? at : at + 1;
            if (backSize < first + count) {
                need = {true, first + count};
                return false;
            }
            fromBack(first, first + count);
        }
    }
    return true;
}

bool RowOrder::Find(qint64 rowId, bool& back, qsizetype& at)
{
    for (const Hint& hint : hints_) {
        const std::vector<qint64>& side = hint.back ? back_ : front_;
        // A hint is used only while its slot still holds that row, since the sides may have
        // changed since it was noted.
        if (hint.rowId == rowId && hint.at < qsizetype(side.size()) && side[size_t(hint.at)] == rowId) {
            back = hint.back;
            at = hint.at;
            return true;
        }
    }
    // Rows are entered in the places' table as far as the search goes, so each row is entered once.
    const auto search = [rowId](const std::vector<qint64>& side, QHash<qint64, qsizetype>& places,
                                qsizetype& indexed, qsizetype& found) {
        if (const auto place = places.constFind(rowId); place != places.constEnd()) {
            found = place.value();
            return true;
        }
        // indexed marks how far the table reaches, so a later search for another row goes on from
        // there.
        while (indexed < qsizetype(side.size())) {
            const qint64 row = side[size_t(indexed)];
            places.insert(row, indexed);
            if (row == rowId) {
                found = indexed++;
                return true;
            }
            ++indexed;
        }
        return false;
    };
    if (search(front_, frontAt_, frontIndexed_, at)) {
        back = false;
        return true;
    }
    if (search(back_, backAt_, backIndexed_, at)) {
        back = true;
        return true;
    }
    return false;
}

void RowOrder::NoteEnds(const std::vector<qint64>& ids)
{
    if (ids.empty())
        return;
    std::size_t hint = 0;
    // Hint 0 takes the page's first row and hint 1 its last, so the next page from either end is
    // found without a search.
    for (const qint64 rowId : {ids.front(), ids.back()}) {
        bool back = false;
        qsizetype at = 0;
        if (Find(rowId, back, at))
            hints_[hint] = {rowId, back, at};
        ++hint;
    }
}

} // namespace jornix
