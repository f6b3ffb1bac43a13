#pragma once

#include "platform/store/Expression.h"
#include "platform/store/FilteredRows.h"
#include "platform/store/Position.h"
#include "platform/store/ReadPlanner.h"
#include "platform/store/Record.h"
#include "platform/store/RowOrder.h"
#include "platform/store/StoreStatus.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace jornix {

class RowsById;
class Statement;
class StepBudget;
class Table;

struct ViewRow
{
    Record record;
    Position position;
};

enum class Direction
{
    Forward,
    Backward
};

// A keyed, filtered view of one table, read in pages (keyset paging): each read starts from a position and
// runs one statement to its end, so nothing stays open between reads. A view belongs to the window that made
// it; the table must be open on the running thread.
class View
{
public:
    explicit View(Table& table);

    Table& ViewTable() const { return table_; }

    // Order of a key of the table (records with blank key values first); -1 reads in record order.
    void SetOrder(int key);
    // Order of a sort expression ("+LOG:LogDate, -LOG:LogNum"). An error leaves the order as it was.
    Status SetOrder(const QString& sortExpression);
    int OrderKey() const { return key_; }

    // Names besides the table's fields that the filter and sort may use; bind them before setting those.
    ExpressionNames& Names() { return names_; }
    // An empty text shows every record. An error leaves the filter as it was.
    Status SetFilter(const QString& expression);
    // Keeps only rows whose leading order values lie between low and high, both included (values as the
    // fields store them; a key's texts are folded as the key compares them).
    Status SetRange(const QVariantList& low, const QVariantList& high);
    void ClearRange();
    // Lists only the rows that are public or private to the viewer, by the table's private fields
    // (Table::SetPrivateFields); the viewer's id is read at each read. An empty function lists every row.
    // The rule runs in the SQL, served by the table's indexes that lead with "_private_to".
    void SetPrivateRule(std::function<QVariant()> viewer);
    // A view lists no row of an open new-record form (Table::PrimedRowsSql), of this copy of the program or
    // another, unless told to: for a check of which values are taken, which counts those rows too.
    void SetListPrimedRows(bool listed)
    {
        listPrimed_ = listed;
        Changed(false);
    }
    // Lists only the rows of these row ids (ascending, each once) that the filter, the range and the rules
    // pass: the rows a search found, say, however few of the table's they are. In record order a page
    // reads only its own rows out of them; in another order their places in it are read once and kept.
    // nullptr lists every row.
    void SetRows(std::shared_ptr<const std::vector<qint64>> rowIds);
    const std::vector<qint64>* Rows() const { return rowSet_.get(); }
    // Rows read with their BLOB fields (off by default: lists rarely need them).
    void SetReadBlobs(bool read) { readBlobs_ = read; }

    // Reads up to count rows after (Forward) or before (Backward) a position, the position's own row too when
    // includeFrom is set. The rows come in the view's order either way.
    Status Read(const Position& from, Direction direction, int count, std::vector<ViewRow>& rows,
                bool includeFrom = false);
    // The position of a row of the table in this view's order (used to show a record just written).
    Status PositionOf(qint64 rowId, Position& position);
    Status Count(qint64& count);

    // Numbers that change with every change of what the view reads (order, filter, range, rules) and of its
    // order alone, so that a reader knows whether what it holds still fits the view.
    int Generation() const { return generation_; }
    int OrderGeneration() const { return orderGeneration_; }
    // The values that the view's SQL takes now (TODAY(), bound names, the private rule's viewer): a reader
    // that compares them with those of its last read knows whether a value the view names has changed.
    QVariantList CurrentValues() const;

private:
    struct Term
    {
        SqlExpression expression;
        bool descending = false;
        bool folded = false; // its texts are folded as the case-free keys fold them
    };
    struct Query;
    void AddConditions(Query& query, bool withPrivateRule, bool withNotPrimed = true) const;
    QString PrimedRowsSql() const; // the primed rows the view leaves out, empty when it need not

    // The rows after (backward: before) a position in the view's order, as one condition; right for
    // terms in either direction and for NULL values, which come first in an ascending term.
    QString PositionCondition(Query& query, const Position& from, bool backward, bool includeFrom) const;
    // One SELECT of a page: the position's condition, the rule (with its parameters) and the view's own.
    Status PageSql(Query& query, const Position& from, bool backward, bool includeFrom, int count,
                   const QString& rule, const std::vector<SqlParameter>& ruleParameters, QString& sql) const;

    Table& table_;
    int key_ = -1;
    std::vector<Term> terms_; // the order, without the final row id
    ExpressionNames names_;
    SqlExpression filter_;
    QVariantList rangeLow_, rangeHigh_;
    bool readBlobs_ = false;
    std::function<QVariant()> privateViewer_;
    bool listPrimed_ = false;
    // The rows of a sort-expression order, by row id, read as far as reads have needed them: from the first
    // row on and from the last row back, so that a first screen served by an index costs a page. An order
    // that only a sort of every row gives is read likewise, each part by a sort that keeps only the rows it
    // gives (LIMIT) and starts after the values of the side's last row, a page from elsewhere by such a sort
    // from its position; after a few such sorts the order is read whole (ReadPlanner).
    RowOrder keyset_;
    // The ways pages are read, chosen per generation of the view.
    ReadPlanner planner_;
    // The stamp of an order read now.
    RowOrder::Stamp ReadStamp() const;
    // With after set (a sorted order's part): the row ids and the order's values, from the rows after it.
    // With rangeAt set: the rows of a part of the row ids, whose bounds are the values from *rangeAt on, in
    // no order (the part keeps the first of them itself).
    QString KeysetSql(bool fromEnd, bool limited, QVariantList& values, const Position* after = nullptr,
                      int* rangeAt = nullptr) const;
    Status EnsureKeyset();
    Status ExtendKeyset(bool back, qsizetype atLeast);
    ViewRow TakeRow(const Statement& statement) const;
    Status ReadByKeyset(const Position& from, bool backward, int count, std::vector<ViewRow>& rows,
                        bool includeFrom, bool& served);
    // A page of a key's (or the record) order read by SQL: the order's index walked from the position, the
    // filter tested on each row it finds. Under a budget, a walk that goes beyond it stops with no rows.
    Status ReadPage(const Position& from, bool backward, bool includeFrom, int count,
                    std::vector<ViewRow>& rows, StepBudget* budget);
    // A filtered page: walked as above while the filter passes rows often enough, else taken from the rows
    // it passes, read once (through an index of the filter's columns, or in one pass over the table).
    Status ReadFiltered(const Position& from, bool backward, bool includeFrom, int count,
                        std::vector<ViewRow>& rows);
    // With an index budget (> 0): only through an index, within so many steps; read is false otherwise.
    // With 0: a pass, in parts at once where the file is large (PartedRead); below 0: a pass on the table's
    // own connection.
    Status ReadFilteredRows(const RowOrder::Stamp& stamp, qint64 indexBudget, bool& read);
    Status TakeFilteredRows(const Position& from, bool backward, bool includeFrom, int count,
                            std::vector<ViewRow>& rows);
    FilteredRows filtered_;
    // The rows of these ids in their order, a row gone since the order was read left out.
    Status ReadRowsInOrder(const std::vector<qint64>& ids, std::vector<ViewRow>& rows) const;
    std::shared_ptr<const std::vector<qint64>> rowSet_;
    // A page out of the set of rows: in record order read from the set itself, else from its rows' places.
    Status ReadRowSet(const Position& from, bool backward, bool includeFrom, int count,
                      std::vector<ViewRow>& rows);
    Status ReadRowSetPlaces(const RowOrder::Stamp& stamp);
    // What reads rows by their ids: with placesOnly their row ids and order values alone, else the rows
    // (TakeRow); filtered, only those that the filter, the range and the rules pass.
    RowsById Fetcher(bool placesOnly, bool filtered) const;
    int generation_ = 0;
    int orderGeneration_ = 0;
    void Changed(bool order);
};

} // namespace jornix
