#pragma once

#include <QVariantList>

namespace jornix {

// Where a row stands in a view's order: the values it is ordered by and its row id, which tells apart rows
// with equal values. A position with row id 0 is before the first row (reading forward) or after the last
// one (reading backward).
struct Position
{
    QVariantList values;
    qint64 rowId = 0;
    bool IsEdge() const { return rowId == 0; }
};

} // namespace jornix
