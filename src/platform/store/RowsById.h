#pragma once

#include "platform/store/StoreStatus.h"

#include <QString>
#include <QVariantList>

#include <cstddef>
#include <functional>

namespace jornix {

class Statement;
class Table;

// Reads the rows of given row ids out of a table: one "rowid IN (...)" statement per MostPlaces ids, the ids
// in places of a power of two (unused ones NULL), so that a few statement texts serve reads of every size.
// A row id that no row has (any more), or whose row the conditions leave out, gives no row.
class RowsById
{
public:
    // Ids per statement: beyond a few hundred, a longer list saves nothing more on a statement's start.
    static constexpr std::size_t MostPlaces = 256;

    // selected: the result columns, with the values of their parameters in their order.
    RowsById(Table& table, QString selected, QVariantList selectedValues);
    // Conditions that the rows must pass besides their ids, with the values of their parameters.
    void SetConditions(QString conditions, QVariantList values);

    // The rows of ascending ids in record order, each to take.
    Status Read(const qint64* ids, std::size_t count,
                const std::function<void(const Statement&)>& take) const;
    // The rows of ids in any order, each to take with the place of its id in ids; rowIdColumn is the
    // selected column of the row id.
    Status ReadPlaced(const qint64* ids, std::size_t count, int rowIdColumn,
                      const std::function<void(const Statement&, std::size_t place)>& take) const;

private:
    Status Run(const qint64* ids, std::size_t count, bool recordOrder,
               const std::function<void(const Statement&, std::size_t done)>& take) const;

    Table& table_;
    QString selected_;
    QVariantList selectedValues_;
    QString conditions_;
    QVariantList conditionValues_;
};

} // namespace jornix
