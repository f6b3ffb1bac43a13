#include "platform/store/View.h"

#include "platform/store/PartedRead.h"
#include "platform/store/ReadPlanner.h"
#include "platform/store/ReadTally.h"
#include "platform/store/RecordFile.h"
#include "platform/store/RowsById.h"
#include "platform/store/Sqlite.h"
#include "platform/store/StepBudget.h"
#include "platform/store/Table.h"
#include "platform/store/TextValues.h"

#include <algorithm>
#include <optional>

namespace jornix {
namespace {

// The values of parameters in their order, as a statement takes them now.
QVariantList ValuesOf(const std::vector<SqlParameter>& parameters)
{
    QVariantList values;
    for (const SqlParameter& parameter : parameters)
        values << parameter.Value();
    return values;
}

} // namespace

// SQL text with its parameters, built piece by piece in the order the "?" appear.
struct View::Query
{
    QString sql;
    std::vector<SqlParameter> parameters;
    QStringList conditions;

    QString Add(const SqlExpression& expression)
    {
        parameters.insert(parameters.end(), expression.parameters.begin(), expression.parameters.end());
        return expression.sql;
    }
    void BindTo(Statement& statement) const
    {
        for (size_t index = 0; index < parameters.size(); ++index)
            statement.Bind(int(index) + 1, parameters[index].Value());
    }
    QString Add(const QVariant& value)
    {
        parameters.push_back({value, {}});
        return QStringLiteral("?");
    }
};

View::View(Table& table) : table_(table) {}

void View::Changed(bool order)
{
    ++generation_;
    if (order)
        ++orderGeneration_;
}

void View::SetOrder(int key)
{
    Changed(true);
    key_ = key >= 0 && key < table_.KeyCount() ? key : -1;
    terms_.clear();
    if (key_ < 0)
        return;
    for (int component = 0; component < int(table_.Key(key_).components.size()); ++component)
        terms_.push_back({{table_.KeyTermSql(key_, component), {}}, false});
}

Status View::SetOrder(const QString& sortExpression)
{
    std::vector<SqlSortTerm> sorted;
    if (Status status = CompileSort(sortExpression, table_, names_, sorted); !status)
        return status;
    Changed(true);
    key_ = -1;
    terms_.clear();
    for (SqlSortTerm& term : sorted)
        terms_.push_back({std::move(term.expression), term.descending, term.folded});
    return {};
}

Status View::SetFilter(const QString& expression)
{
    SqlExpression filter;
    if (Status status = CompileFilter(expression, table_, names_, filter); !status)
        return status;
    filter_ = std::move(filter);
    Changed(false);
    return {};
}

Status View::SetRange(const QVariantList& low, const QVariantList& high)
{
    if (low.size() != high.size() || low.isEmpty() || low.size() > qsizetype(terms_.size()))
        return Status(
            StoreError::BadExpression,
            QStringLiteral("A range needs as many low as high values, at most one per order term."));
    Changed(false);
    rangeLow_.clear();
    rangeHigh_.clear();
    // Bounds compare as the order's values do: a key's texts and the texts of UPPER terms folded.
    const auto bound = [&](qsizetype index, const QVariant& value) {
        if (key_ >= 0)
            return table_.KeyTermValue(key_, int(index), value);
        if (terms_[size_t(index)].folded && value.typeId() == QMetaType::QString)
            return QVariant(FoldedKeyText(value.toString()));
        return value;
    };
    for (qsizetype index = 0; index < low.size(); ++index) {
        rangeLow_ << bound(index, low[index]);
        rangeHigh_ << bound(index, high[index]);
    }
    return {};
}

void View::ClearRange()
{
    Changed(false);
    rangeLow_.clear();
    rangeHigh_.clear();
}

QString View::PrimedRowsSql() const
{
    // The private rule leaves them out already: a primed row is private to an owner that no reader is.
    return listPrimed_ || privateViewer_ ? QString() : table_.PrimedRowsSql();
}

void View::AddConditions(Query& query, bool withPrivateRule, bool withNotPrimed) const
{
    if (withPrivateRule && privateViewer_) {
        query.conditions << QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(Table::PrivateToSql());
        query.parameters.push_back({{}, privateViewer_});
    }
    if (const QString primed = withNotPrimed ? PrimedRowsSql() : QString(); !primed.isEmpty())
        // Whether the table has any is asked once per statement; only then is each row looked for.
        query.conditions << QStringLiteral("(NOT EXISTS (%1) OR rowid NOT IN (%1))").arg(primed);
    if (!filter_.sql.isEmpty())
        query.conditions << query.Add(filter_);
    if (!rangeLow_.isEmpty()) {
        auto side = [&](const QVariantList& values, const char* op) {
            QString sql = QStringLiteral("(");
            for (qsizetype index = 0; index < values.size(); ++index) {
                if (index)
                    sql += QStringLiteral(", ");
                sql += query.Add(terms_[index].expression);
            }
            sql += QStringLiteral(") ") + QLatin1String(op) + QStringLiteral(" (");
            for (qsizetype index = 0; index < values.size(); ++index)
                sql += (index ? QStringLiteral(", ") : QString()) + query.Add(values[index]);
            return sql + QLatin1Char(')');
        };
        query.conditions << side(rangeLow_, ">=");
        query.conditions << side(rangeHigh_, "<=");
    }
}

void View::SetRows(std::shared_ptr<const std::vector<qint64>> rowIds)
{
    rowSet_ = std::move(rowIds);
    Changed(false);
}

void View::SetPrivateRule(std::function<QVariant()> viewer)
{
    privateViewer_ = table_.HasPrivateFields() ? std::move(viewer) : nullptr;
    Changed(false);
}

Status View::Read(const Position& start, Direction direction, int count, std::vector<ViewRow>& rows,
                  bool includeFrom)
{
    const Position from = start; // start may be a row of the rows about to be replaced
    rows.clear();
    if (Status status = table_.CheckOpen(); !status)
        return status;
    if (count <= 0)
        return {};
    const bool backward = direction == Direction::Backward;
    if (rowSet_) {
        const Status status = ReadRowSet(from, backward, includeFrom, count, rows);
        ReadTally::AddPageRows(table_.TableName(), qint64(rows.size()));
        return status;
    }
    if (key_ < 0 && !terms_.empty()) {
        // No key covers a sort expression: its order is read once as a keyset, and pages are taken from it.
        bool served = false;
        if (Status status = ReadByKeyset(from, backward, count, rows, includeFrom, served); !status || served)
            return status;
    }
    // A sort expression's order is served by its keyset above; a row it does not hold is placed by SQL.
    const Status status = filter_.sql.isEmpty() || (key_ < 0 && !terms_.empty())
                              ? ReadPage(from, backward, includeFrom, count, rows, nullptr)
                              : ReadFiltered(from, backward, includeFrom, count, rows);
    ReadTally::AddPageRows(table_.TableName(), qint64(rows.size()));
    return status;
}

Status View::ReadRowSet(const Position& from, bool backward, bool includeFrom, int count,
                        std::vector<ViewRow>& rows)
{
    if (!terms_.empty()) {
        if (!from.IsEdge() && from.values.size() != qsizetype(terms_.size()))
            return Status(StoreError::BadExpression,
                          QStringLiteral("The position does not fit the view's order."));
        const RowOrder::Stamp stamp = ReadStamp();
        if (!filtered_.Fits(stamp)) {
            if (Status status = ReadRowSetPlaces(stamp); !status)
                return status;
        }
        return TakeFilteredRows(from, backward, includeFrom, count, rows);
    }
    // Record order: the set is the order. The rows beyond the position are read a few more than the page
    // needs at a time (the filter may leave some out), more at each turn, until the page is full.
    const std::vector<qint64>& ids = *rowSet_;
    const auto lower = [&](bool after) {
        return std::size_t((after ? std::upper_bound(ids.begin(), ids.end(), from.rowId)
                                  : std::lower_bound(ids.begin(), ids.end(), from.rowId)) -
                           ids.begin());
    };
    std::size_t begin = 0, end = ids.size(); // of the ids still to read
    if (!from.IsEdge()) {
        if (backward)
            end = lower(includeFrom);
        else
            begin = lower(!includeFrom);
    }
    std::size_t chunk = std::size_t(count);
    const RowsById fetcher = Fetcher(false, true);
    std::vector<ViewRow> read;
    const auto take = [&](const Statement& statement) { read.push_back(TakeRow(statement)); };
    while (int(rows.size()) < count && begin < end) {
        const std::size_t taken = std::min(chunk, end - begin);
        read.clear();
        if (Status status = fetcher.Read(&ids[backward ? end - taken : begin], taken, take); !status) {
            rows.clear();
            return status;
        }
        const std::size_t wanted = std::min(read.size(), std::size_t(count) - rows.size());
        if (backward) {
            // This chunk's last rows lie just before those read already.
            rows.insert(rows.begin(), std::make_move_iterator(read.end() - qsizetype(wanted)),
                        std::make_move_iterator(read.end()));
            end -= taken;
        } else {
            std::move(read.begin(), read.begin() + qsizetype(wanted), std::back_inserter(rows));
            begin += taken;
        }
        chunk = ReadPlanner::NextRowSetChunk(chunk);
    }
    return {};
}

Status View::ReadRowSetPlaces(const RowOrder::Stamp& stamp)
{
    std::vector<bool> descending;
    for (const Term& term : terms_)
        descending.push_back(term.descending);
    filtered_.Start(stamp, int(terms_.size()), std::move(descending));
    QVariantList values;
    const Status status =
        Fetcher(true, true).Read(rowSet_->data(), rowSet_->size(), [&](const Statement& statement) {
            values.clear();
            for (size_t index = 0; index < terms_.size(); ++index)
                values << statement.Column(1 + int(index));
            filtered_.Add(statement.Int64(0), values);
        });
    if (!status) {
        filtered_.Clear();
        return status;
    }
    filtered_.Sort();
    filtered_.Finish();
    return {};
}

Status View::ReadPage(const Position& from, bool backward, bool includeFrom, int count,
                      std::vector<ViewRow>& rows, StepBudget* budget)
{
    Query query;
    QString sql;
    if (!privateViewer_) {
        if (Status status = PageSql(query, from, backward, includeFrom, count, {}, {}, sql); !status)
            return status;
    } else {
        // Two reads that the indexes leading with "_private_to" serve in the view's order, each at most a
        // page: the public rows and the viewer's own private ones; merged, the first page of both is the
        // page.
        QString visible, own;
        if (Status status = PageSql(query, from, backward, includeFrom, count,
                                    Table::PrivateToSql() + QStringLiteral(" IS NULL"), {}, visible);
            !status)
            return status;
        PageSql(query, from, backward, includeFrom, count, Table::PrivateToSql() + QStringLiteral(" = ?"),
                {SqlParameter{{}, privateViewer_}}, own);
        QStringList order;
        const int firstTerm = table_.FieldCount() + 2; // result columns: fields, rowid, order terms
        for (size_t index = 0; index < terms_.size(); ++index)
            order << QString::number(firstTerm + int(index)) +
                         (terms_[index].descending != backward ? QStringLiteral(" DESC") : QString());
        order << QString::number(table_.FieldCount() + 1) + (backward ? QStringLiteral(" DESC") : QString());
        sql = QStringLiteral("SELECT * FROM (%1) UNION ALL SELECT * FROM (%2) ORDER BY %3 LIMIT ")
                  .arg(visible, own, order.join(QStringLiteral(", "))) +
              query.Add(count);
    }

    Status status;
    Statement statement = table_.File()->Prepare(sql, status);
    if (!statement)
        return status;
    query.BindTo(statement);
    int result;
    while ((result = statement.Step()) == SQLITE_ROW)
        rows.push_back(TakeRow(statement));
    if (budget && budget->Exceeded()) {
        rows.clear();
        return {};
    }
    if (result != SQLITE_DONE) {
        rows.clear();
        return table_.File()->Error(StoreError::Failed, QStringLiteral("The records could not be read"));
    }
    if (backward)
        std::reverse(rows.begin(), rows.end());
    return {};
}

Status View::ReadFiltered(const Position& from, bool backward, bool includeFrom, int count,
                          std::vector<ViewRow>& rows)
{
    if (!from.IsEdge() && from.values.size() != qsizetype(terms_.size()))
        return Status(StoreError::BadExpression,
                      QStringLiteral("The position does not fit the view's order."));
    if (planner_.Renew(generation_))
        filtered_.Clear();
    const RowOrder::Stamp stamp = ReadStamp();
    if (!filtered_.Fits(stamp)) {
        const ReadPlanner::FilterWays ways{
            [&](qint64 steps, bool& read) { return ReadFilteredRows(stamp, steps, read); },
            [&](StepBudget& budget) { return ReadPage(from, backward, includeFrom, count, rows, &budget); },
            [&]() {
                bool read = false;
                return ReadFilteredRows(stamp, 0, read);
            }};
        bool walked = false;
        if (Status status = planner_.ReadFiltered(table_, count, ways, walked); !status || walked)
            return status;
    }
    return TakeFilteredRows(from, backward, includeFrom, count, rows);
}

Status View::ReadFilteredRows(const RowOrder::Stamp& stamp, qint64 indexBudget, bool& read)
{
    // The order's terms behind a "+", so that no index is chosen for the order: the planner then takes an
    // index of the filter's columns where one serves it, or passes over the table once, and sorts what the
    // filter passes.
    // A pass over a large file goes in parts of the row ids at once, on connections of their own.
    const bool parted = indexBudget == 0 && PartedRead::Worth(table_);
    Query query;
    QStringList selected{QStringLiteral("rowid")};
    for (const Term& term : terms_)
        selected << query.Add(term.expression);
    int rangeAt = 0;
    if (parted) {
        rangeAt = int(query.parameters.size());
        query.conditions
            << QStringLiteral("rowid BETWEEN %1 AND %2").arg(query.Add(QVariant()), query.Add(QVariant()));
    }
    AddConditions(query, true);
    QStringList order;
    for (const Term& term : terms_)
        order << QStringLiteral("+(%1)").arg(query.Add(term.expression));
    order << QStringLiteral("+rowid");
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), table_.TableSql());
    if (!query.conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + query.conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    if (Status status = filtered_.Read(table_, sql, ValuesOf(query.parameters), stamp, int(terms_.size()),
                                       indexBudget, parted ? rangeAt : -1, read);
        !status || read || !parted)
        return status;
    // Read on the table's own connection instead, without the parts' bounds.
    return ReadFilteredRows(stamp, -1, read);
}

Status View::TakeFilteredRows(const Position& from, bool backward, bool includeFrom, int count,
                              std::vector<ViewRow>& rows)
{
    qsizetype first = 0, last = 0;
    filtered_.Span(from, backward, includeFrom, count, first, last);
    std::vector<qint64> ids;
    for (qsizetype index = first; index < last; ++index)
        ids.push_back(filtered_.RowId(index));
    return ReadRowsInOrder(ids, rows);
}

RowOrder::Stamp View::ReadStamp() const
{
    return {table_.ChangeCount(), generation_, CurrentValues()};
}

QVariantList View::CurrentValues() const
{
    Query query;
    AddConditions(query, true);
    for (const Term& term : terms_)
        query.Add(term.expression);
    return ValuesOf(query.parameters);
}

ViewRow View::TakeRow(const Statement& statement) const
{
    // The columns: the fields, the row id, the order terms.
    ViewRow row{Record(table_), {}};
    table_.ReadRow(statement.Handle(), row.record, readBlobs_);
    row.position.rowId = statement.Int64(table_.FieldCount());
    for (size_t index = 0; index < terms_.size(); ++index)
        row.position.values << statement.Column(table_.FieldCount() + 1 + int(index));
    return row;
}

QString View::KeysetSql(bool fromEnd, bool limited, QVariantList& values, const Position* after,
                        int* rangeAt) const
{
    // The order of every listed row, by row id: from its first row, or from its last row back.
    Query query;
    QStringList selected{QStringLiteral("rowid")};
    if (rangeAt) {
        // The parts are merged by their values.
        for (const Term& term : terms_)
            selected << query.Add(term.expression);
    }
    if (rangeAt) {
        *rangeAt = int(query.parameters.size());
        query.conditions
            << QStringLiteral("rowid BETWEEN %1 AND %2").arg(query.Add(QVariant()), query.Add(QVariant()));
    }
    AddConditions(query, true);
    if (after && !after->IsEdge())
        query.conditions << PositionCondition(query, *after, fromEnd, false);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), table_.TableSql());
    if (!query.conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + query.conditions.join(QStringLiteral(" AND "));
    values = ValuesOf(query.parameters);
    // A part's rows come in no order: the part keeps the first of them itself (PartedRead::Top).
    if (rangeAt)
        return sql;
    QStringList order;
    for (const Term& term : terms_)
        order << query.Add(term.expression) +
                     (term.descending != fromEnd ? QStringLiteral(" DESC") : QString());
    order << (fromEnd ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (limited)
        sql += after ? QStringLiteral(" LIMIT ?") : QStringLiteral(" LIMIT ? OFFSET ?");
    values = ValuesOf(query.parameters);
    return sql;
}

Status View::EnsureKeyset()
{
    // Read again when the file, the view or a value it names (TODAY(), a bound name) has changed since.
    const RowOrder::Stamp stamp = ReadStamp();
    if (keyset_.Fits(stamp))
        return {};
    keyset_.Start(stamp);
    planner_.OrderReadAgain();
    if (!planner_.OrderPlanned(generation_)) {
        // Whether an index gives the order (its rows come in order, groups of equal leading values sorted
        // at most) or every listed row must be sorted before the first comes out.
        QVariantList values;
        const QString sql = KeysetSql(false, false, values);
        Status status;
        Statement plan = table_.File()->Prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, status);
        if (!plan)
            return status;
        for (qsizetype index = 0; index < values.size(); ++index)
            plan.Bind(int(index) + 1, values[index]);
        bool sorts = false;
        int result;
        while ((result = plan.Step()) == SQLITE_ROW)
            sorts = sorts || plan.Column(3).toString().contains(QLatin1String("TEMP B-TREE FOR ORDER BY"));
        if (result != SQLITE_DONE)
            return table_.File()->Error(StoreError::Failed, QStringLiteral("The order could not be read"));
        planner_.SetOrderSorts(generation_, sorts);
    }
    keyset_.Finish();
    return {};
}

Status View::ExtendKeyset(bool back, qsizetype atLeast)
{
    const ReadPlanner::Extension way = planner_.Extend(qsizetype(keyset_.Side(back).size()), atLeast);
    if (!way.limited)
        keyset_.ClearSides(); // the whole order replaces the parts read so far
    const qsizetype have = qsizetype(keyset_.Side(back).size());
    Position& end = keyset_.End(back);
    qsizetype read = 0;
    bool parted = false;
    if (way.seek && PartedRead::Worth(table_, true)) {
        // The pass in parts of the row ids at once, each part keeping as many rows as they come, merged.
        int rangeAt = 0;
        QVariantList values;
        const QString sql = KeysetSql(back, true, values, &end, &rangeAt);
        PartedRead::Top top{{}, back, way.wanted};
        for (const Term& term : terms_)
            top.descending.push_back(term.descending != back);
        std::vector<std::vector<PartedRead::Row>> parts;
        if (Status status =
                PartedRead::Run(table_, sql, values, rangeAt, int(terms_.size()), parts, parted, &top);
            !status)
            return status;
        if (parted) {
            for (PartedRead::Row& row : PartedRead::Merge(parts, top.descending, back, way.wanted)) {
                keyset_.Append(back, row.rowId);
                end = {std::move(row.values), row.rowId};
                ++read;
            }
        }
    }
    if (!parted) {
        QVariantList values;
        const QString sql = KeysetSql(back, way.limited, values, way.seek ? &end : nullptr);
        Status status;
        Statement statement =
            way.limited ? table_.File()->Prepare(sql, status) : table_.File()->PrepareOwned(sql, status);
        if (!statement)
            return status;
        for (qsizetype index = 0; index < values.size(); ++index)
            statement.Bind(int(index) + 1, values[index]);
        if (way.limited) {
            statement.Bind(int(values.size()) + 1, qint64(way.wanted));
            if (!way.seek)
                statement.Bind(int(values.size()) + 2, qint64(have));
        }
        int result;
        while ((result = statement.Step()) == SQLITE_ROW) {
            keyset_.Append(back, statement.Int64(0));
            ++read;
        }
        if (result != SQLITE_DONE) {
            keyset_.Clear();
            planner_.ForgetOrder();
            return table_.File()->Error(StoreError::Failed, QStringLiteral("The order could not be read"));
        }
        statement.Reset();
        // The values of the side's last row, where its next part starts; a row gone since is a write
        // between, which the order's read again meets below.
        if (way.seek && read > 0 && !PositionOf(keyset_.Side(back).back(), end))
            end = {};
    }
    if (way.limited && table_.ChangeCount() != keyset_.ReadAt().changes) {
        // Another copy of the program wrote between two reads of the order: it is read again.
        keyset_.Invalidate();
        return {};
    }
    if (!way.limited || read < way.wanted)
        keyset_.SetWhole(back); // this side has reached the other end of the order
    return {};
}

Status View::ReadByKeyset(const Position& from, bool backward, int count, std::vector<ViewRow>& rows,
                          bool includeFrom, bool& served)
{
    served = false;
    std::vector<qint64> ids; // the page's rows in the view's order
    // A write by another copy of the program between two reads of the order makes it read again; after a
    // few such turns the SQL read takes over.
    for (int restarts = 0;;) {
        if (!keyset_.Valid() && keyset_.ReadAt().generation == generation_ && ++restarts > 3)
            return {};
        if (Status status = EnsureKeyset(); !status)
            return status;
        RowOrder::Need need;
        if (keyset_.Page(from, backward, includeFrom, count, ids, need))
            break;
        // A row the order does not hold: in a whole order, or where a sort with LIMIT from its values gives
        // the page, the SQL read finds its place.
        if (need.notHeld && (keyset_.Whole() || planner_.SortFromPosition()))
            return {};
        if (Status status = ExtendKeyset(need.back, need.to); !status)
            return status;
    }
    if (Status status = ReadRowsInOrder(ids, rows); !status)
        return status;
    keyset_.NoteEnds(ids);
    served = true;
    return {};
}

Status View::ReadRowsInOrder(const std::vector<qint64>& ids, std::vector<ViewRow>& rows) const
{
    std::vector<std::optional<ViewRow>> placed(ids.size());
    const Status status = Fetcher(false, false)
                              .ReadPlaced(ids.data(), ids.size(), table_.FieldCount(),
                                          [&](const Statement& statement, std::size_t place) {
                                              placed[place] = TakeRow(statement);
                                          });
    if (!status) {
        rows.clear();
        return status;
    }
    for (std::optional<ViewRow>& row : placed) {
        if (row) // else gone since the order was read
            rows.push_back(std::move(*row));
    }
    return {};
}

RowsById View::Fetcher(bool placesOnly, bool filtered) const
{
    Query query;
    QStringList selected{placesOnly ? QStringLiteral("rowid") : table_.SelectListSql(readBlobs_)};
    for (const Term& term : terms_)
        selected << query.Add(term.expression);
    RowsById fetcher(table_, selected.join(QStringLiteral(", ")), ValuesOf(query.parameters));
    if (filtered) {
        Query conditions;
        AddConditions(conditions, true);
        fetcher.SetConditions(conditions.conditions.join(QStringLiteral(" AND ")),
                              ValuesOf(conditions.parameters));
    }
    return fetcher;
}

QString View::PositionCondition(Query& query, const Position& from, bool backward, bool includeFrom) const
{
    const QString rowOp = backward ? (includeFrom ? QStringLiteral("<=") : QStringLiteral("<"))
                                   : (includeFrom ? QStringLiteral(">=") : QStringLiteral(">"));
    const bool allAscending =
        std::none_of(terms_.begin(), terms_.end(), [](const Term& term) { return term.descending; });
    const bool anyNull = std::any_of(from.values.begin(), from.values.end(),
                                     [](const QVariant& value) { return value.isNull(); });
    if (allAscending && !anyNull) {
        // One row-value comparison, which the key's index serves.
        QStringList left, right;
        for (const Term& term : terms_)
            left << query.Add(term.expression);
        left << QStringLiteral("rowid");
        for (const QVariant& value : from.values)
            right << query.Add(value);
        right << query.Add(from.rowId);
        return QStringLiteral("(%1) %2 (%3)")
            .arg(left.join(QStringLiteral(", ")), rowOp, right.join(QStringLiteral(", ")));
    }
    // Beyond the position in the first term that differs. A comparison with NULL is never true, while NULL
    // comes before every value: such terms are compared with IS.
    QStringList alternatives;
    for (size_t depth = 0; depth <= terms_.size(); ++depth) {
        const bool greater = depth < terms_.size() && terms_[depth].descending == backward;
        if (depth < terms_.size() && from.values[depth].isNull() && !greater)
            continue; // nothing comes before NULL
        QStringList parts;
        // Each term before its value: parameters follow the order of the "?" in the text.
        for (size_t index = 0; index < depth; ++index) {
            const QString term = query.Add(terms_[index].expression);
            parts << (from.values[index].isNull()
                          ? term + QStringLiteral(" IS NULL")
                          : term + QStringLiteral(" = ") + query.Add(from.values[index]));
        }
        if (depth < terms_.size()) {
            const QString term = query.Add(terms_[depth].expression);
            if (from.values[depth].isNull()) {
                parts << term + QStringLiteral(" IS NOT NULL");
            } else if (greater) {
                parts << term + QStringLiteral(" > ") + query.Add(from.values[depth]);
            } else {
                const QString value = query.Add(from.values[depth]);
                parts << QStringLiteral("(%1 < %2 OR %3 IS NULL)")
                             .arg(term, value, query.Add(terms_[depth].expression));
            }
        } else {
            parts << QStringLiteral("rowid ") + rowOp + QLatin1Char(' ') + query.Add(from.rowId);
        }
        alternatives << QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

Status View::PageSql(Query& query, const Position& from, bool backward, bool includeFrom, int count,
                     const QString& rule, const std::vector<SqlParameter>& ruleParameters, QString& sql) const
{
    QStringList selected{table_.SelectListSql(readBlobs_)};
    for (const Term& term : terms_)
        selected << query.Add(term.expression);

    // The position's condition comes first: the planner then starts the key's index at the position rather
    // than at a bound of the filter, so that a page costs the same deep in the order as at its start.
    if (!from.IsEdge()) {
        if (from.values.size() != qsizetype(terms_.size()))
            return Status(StoreError::BadExpression,
                          QStringLiteral("The position does not fit the view's order."));
        query.conditions << PositionCondition(query, from, backward, includeFrom);
    }
    if (!rule.isEmpty()) {
        query.conditions << rule;
        query.parameters.insert(query.parameters.end(), ruleParameters.begin(), ruleParameters.end());
    }
    AddConditions(query, false);

    QStringList order;
    for (const Term& term : terms_) {
        const bool descending = term.descending != backward;
        order << query.Add(term.expression) + (descending ? QStringLiteral(" DESC") : QString());
    }
    order << (backward ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    sql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), table_.TableSql());
    if (!query.conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + query.conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ") +
           query.Add(count);
    query.conditions.clear();
    return {};
}

Status View::PositionOf(qint64 rowId, Position& position)
{
    position = {};
    if (Status status = table_.CheckOpen(); !status)
        return status;
    Query query;
    QStringList selected{QStringLiteral("rowid")};
    for (const Term& term : terms_)
        selected << query.Add(term.expression);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ")
                            .arg(selected.join(QStringLiteral(", ")), table_.TableSql()) +
                        query.Add(rowId);
    Status status;
    Statement statement = table_.File()->Prepare(sql, status);
    if (!statement)
        return status;
    query.BindTo(statement);
    const int result = statement.Step();
    if (result == SQLITE_DONE)
        return Status(StoreError::NotFound, QStringLiteral("The record no longer exists."),
                      table_.FilePath());
    if (result != SQLITE_ROW)
        return table_.File()->Error(StoreError::Failed, QStringLiteral("The record could not be read"));
    position.rowId = rowId;
    for (size_t index = 0; index < terms_.size(); ++index)
        position.values << statement.Column(1 + int(index));
    return {};
}

Status View::Count(qint64& count)
{
    count = 0;
    if (Status status = table_.CheckOpen(); !status)
        return status;
    if (rowSet_)
        return Fetcher(true, true).Read(rowSet_->data(), rowSet_->size(), [&](const Statement&) { ++count; });
    Query query;
    AddConditions(query, true, false);
    const QString where = query.conditions.isEmpty()
                              ? QString()
                              : QStringLiteral(" WHERE ") + query.conditions.join(QStringLiteral(" AND "));
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(table_.TableSql()) + where;
    if (const QString primedRows = PrimedRowsSql(); !primedRows.isEmpty()) {
        // The rows counted less the primed ones among them: a count of every row stays a count of the
        // table's pages, which a condition on each row would make a pass over them.
        Query primed;
        AddConditions(primed, true, false);
        primed.conditions << QStringLiteral("rowid IN (%1)").arg(primedRows);
        sql = QStringLiteral("SELECT (%1) - (SELECT count(*) FROM %2 WHERE %3)")
                  .arg(sql, table_.TableSql(), primed.conditions.join(QStringLiteral(" AND ")));
        query.parameters.insert(query.parameters.end(), primed.parameters.begin(), primed.parameters.end());
    }
    Status status;
    Statement statement = table_.File()->Prepare(sql, status);
    if (!statement)
        return status;
    query.BindTo(statement);
    if (statement.Step() != SQLITE_ROW)
        return table_.File()->Error(StoreError::Failed, QStringLiteral("The records could not be counted"));
    count = statement.Int64(0);
    return {};
}

} // namespace jornix
