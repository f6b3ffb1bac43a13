/*
 * Holds the rows that passed a filter, each as a row id with its key values, kept in one order for
 * reading out in windows. Read fills them either from a parted read merged in key order or from
 * one statement whose column 0 is the row id and the next terms columns the key, under an optional
 * step budget. Values are kept flat, terms per row, with texts turned into UTF-8 bytes so that
 * Compare orders them as the BINARY collation does. Sort, Bound and Span all rely on CompareRow,
 * which orders by the key terms and then by row id.
 */
#include "platform/store/FilteredRows.h"

#include "platform/store/PartedRead.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StepBudget.h"
#include "platform/store/Table.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace jornix {
namespace {

// SQLite's order of the values a key holds: NULL, then numbers by value, then texts byte by byte (UTF-8,
// the BINARY collation of the indexes).
int Class(const QVariant& value)
{
    // Null sorts first, bytes (texts after Comparable) last, and every other value is taken as a
    // number.
    if (value.isNull())
        return 0;
    return value.typeId() == QMetaType::QByteArray ? 2 : 1;
}

QVariant Comparable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return QVariant(value.toString().toUtf8());
    return value;
}

int Compare(const QVariant& a, const QVariant& b)
{
    const int classA = Class(a), classB = Class(b);
    if (classA != classB)
        return classA < classB ? -1 : 1;
    if (classA == 0)
        return 0;
    if (classA == 2) {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        // Bytes compare over their common length first, then the shorter comes first: "ab" before
        // "abc".
        const int common = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        if (common != 0)
            return common < 0 ? -1 : 1;
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    // Two whole numbers compare as 64-bit integers, exactly: 9007199254740993 and 9007199254740992
    // would be equal as doubles.
    const bool whole = a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double;
    if (whole) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x == y ? 0 : (x < y ? -1 : 1);
}

} // namespace

Status FilteredRows::Read(Table& table, const QString& sql, const QVariantList& values,
                          const RowOrder::Stamp& stamp, int terms, qint64 steps, int rangeAt, bool& read)
{
    read = false;
    Clear();
    if (rangeAt >= 0) {
        std::vector<std::vector<PartedRead::Row>> parts;
        bool ran = false;
        // A failed or declined parted read returns with read false and nothing held.
        if (Status status = PartedRead::Run(table, sql, values, rangeAt, terms, parts, ran); !status || !ran)
            return status;
        Start(stamp, terms);
        // Merge is given every term as ascending.
        for (const PartedRead::Row& row :
             PartedRead::Merge(parts, std::vector<bool>(size_t(terms), false), false, -1))
            Add(row.rowId, row.values);
        Finish();
        read = true;
        return {};
    }
    Status status;
    Statement statement = table.File()->Prepare(sql, status);
    if (!statement)
        return status;
    for (qsizetype index = 0; index < values.size(); ++index)
        statement.Bind(int(index) + 1, values[index]);
    std::optional<StepBudget> budget;
    // The statement's full-scan step counter is set back to zero before RefuseFullScan is armed on
    // it.
    if (steps > 0) {
        budget.emplace(steps);
        sqlite3_stmt_status(statement.Handle(), SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        budget->RefuseFullScan(statement.Handle());
    }
    Start(stamp, terms);
    int result;
    QVariantList rowValues;
    while ((result = statement.Step()) == SQLITE_ROW) {
        rowValues.clear();
        for (int term = 0; term < terms; ++term)
            rowValues << statement.Column(1 + term);
        Add(statement.Int64(0), rowValues);
    }
    // A run over budget is not an error: nothing is held, read stays false and the status is
    // empty.
    if (budget && budget->Exceeded()) {
        Clear();
        return {};
    }
    if (result != SQLITE_DONE) {
        Clear();
        return table.File()->Error(StoreError::Failed, QStringLiteral("The records could not be read"));
    }
    Finish();
    read = true;
    return {};
}

// descending_ is padded with ascending terms or cut to terms, so CompareRow can index it for each
// term.
void FilteredRows::Start(const RowOrder::Stamp& stamp, int terms, std::vector<bool> descending)
{
    Clear();
    order_.Start(stamp);
    terms_ = terms;
    descending_ = std::move(descending);
    descending_.resize(size_t(terms), false);
}

void FilteredRows::Sort()
{
    const std::vector<qint64>& current = order_.Side(false);
    std::vector<qsizetype> order(current.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = qsizetype(index);
    QVariantList values;
    // Sorts positions, not rows; for each comparison row b's values are gathered so CompareRow can
    // set row a against them, ties falling to row id.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        values.clear();
        for (int term = 0; term < terms_; ++term)
            values << values_[size_t(b) * size_t(terms_) + size_t(term)];
        return CompareRow(a, values, current[size_t(b)]) < 0;
    });
    std::vector<qint64> rowIds;
    std::vector<QVariant> sorted;
    rowIds.reserve(current.size());
    sorted.reserve(values_.size());
    // Row i's term t sits at i × terms + t: with 2 terms, row 3's second value is at 7; both
    // arrays are rebuilt in the new order.
    for (const qsizetype index : order) {
        rowIds.push_back(current[size_t(index)]);
        for (int term = 0; term < terms_; ++term)
            sorted.push_back(values_[size_t(index) * size_t(terms_) + size_t(term)]);
    }
    order_.Assign(std::move(rowIds));
    values_ = std::move(sorted);
}

void FilteredRows::Add(qint64 rowId, const QVariantList& values)
{
    // values must number terms_, or the flat layout shifts for every later row.
    order_.Append(false, rowId);
    for (const QVariant& value : values)
        values_.push_back(Comparable(value));
}

void FilteredRows::Clear()
{
    order_.Clear();
    values_.clear();
    descending_.clear();
}

int FilteredRows::CompareRow(qsizetype index, const QVariantList& values, qint64 rowId) const
{
    for (int term = 0; term < terms_; ++term) {
        if (const int order = Compare(values_[size_t(index) * size_t(terms_) + size_t(term)], values[term]))
            return descending_[size_t(term)] ? -order : order;
    }
    // The row id breaks ties and is never flipped by descending, so two rows compare equal only
    // when they share an id.
    const qint64 own = order_.RowId(index);
    return own == rowId ? 0 : (own < rowId ? -1 : 1);
}

qsizetype FilteredRows::Bound(const QVariantList& values, qint64 rowId, bool orAfter) const
{
    // A lower bound when orAfter is false (the first row not before the key), an upper bound when
    // true (the first row after it); the rows must already be in CompareRow's order.
    qsizetype low = 0, high = Size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const int order = CompareRow(middle, values, rowId);
        if (order < 0 || (orAfter && order == 0))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void FilteredRows::Span(const Position& from, bool backward, bool includeFrom, int count, qsizetype& first,
                        qsizetype& last) const
{
    QVariantList values;
    // from's values are turned to bytes as the stored ones are, or a text key would fall into the
    // number class.
    for (const QVariant& value : from.values)
        values << Comparable(value);
    // first and last form a half-open range. With 10 rows and from at index 4 and count 3: forward
    // without from gives 5 to 8; backward with from gives last 5 and first 2, rows 2 to 4.
    if (!backward) {
        first = from.IsEdge() ? 0 : Bound(values, from.rowId, !includeFrom);
        last = std::min(Size(), first + count);
    } else {
        last = from.IsEdge() ? Size() : Bound(values, from.rowId, includeFrom);
        first = std::max(qsizetype(0), last - count);
    }
}

} // namespace jornix
