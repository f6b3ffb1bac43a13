#pragma once

#include "platform/store/RowOrder.h"
#include "platform/store/StoreStatus.h"

#include <QVariantList>

#include <vector>

namespace jornix {

class Table;

// The rows that a view's filter passes, in the view's order (its values, then ascending row id), read once by
// a filter that no page can find cheaply in the order's index: a page is then taken from them. Their row ids
// are a whole RowOrder, which fits the view while its stamp holds.
class FilteredRows
{
public:
    // The rows of a SELECT of the row id and the order's `terms` values, in that order (ascending). With a
    // step budget (steps > 0) only through an index: a pass over the table is refused, and read is false
    // when they cost more. With rangeAt >= 0, in parts of the row ids at once (PartedRead; the bounds at
    // the parameters from rangeAt on): read is false when the parts could not be read together.
    Status Read(Table& table, const QString& sql, const QVariantList& values, const RowOrder::Stamp& stamp,
                int terms, qint64 steps, int rangeAt, bool& read);

    // descending: per term, whether the order runs from its highest value down (none: every term up).
    void Start(const RowOrder::Stamp& stamp, int terms, std::vector<bool> descending = {});
    void Add(qint64 rowId, const QVariantList& values); // in order, or Sort before Finish
    void Sort();
    void Finish() { order_.Finish(); }
    void Clear();
    bool Fits(const RowOrder::Stamp& stamp) const { return order_.Fits(stamp); }

    qsizetype Size() const { return order_.Size(); }
    qint64 RowId(qsizetype index) const { return order_.RowId(index); }
    // The rows [first, last) that a read of count rows from a position takes, as View::Read reads them.
    void Span(const Position& from, bool backward, bool includeFrom, int count, qsizetype& first,
              qsizetype& last) const;

private:
    // The first row at or after (orAfter: after) the position in the order.
    qsizetype Bound(const QVariantList& values, qint64 rowId, bool orAfter) const;
    int CompareRow(qsizetype index, const QVariantList& values, qint64 rowId) const;

    RowOrder order_;
    int terms_ = 0;
    std::vector<bool> descending_;
    std::vector<QVariant> values_; // terms_ per row; texts as UTF-8, compared as SQLite compares them
};

} // namespace jornix
