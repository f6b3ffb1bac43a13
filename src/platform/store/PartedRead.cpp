/*
 * Runs one SELECT split into row id ranges, each range read on its own connection and thread, so a
 * pass over a large file is spread over several cores. Worth decides whether splitting pays, given
 * the file's size, the cache and any open transaction. Run binds each part's bounds at rangeAt,
 * reads the parts through ReadPart, and accepts them only when the table's change count held
 * still, trying up to Attempts times. With a Top, KeepTop keeps each part's first rows in a
 * bounded heap. Merge joins the sorted parts using Compare, which orders QVariants the way
 * CompareViews orders raw column values.
 */
#include "platform/store/PartedRead.h"

#include "platform/runtime/BesideProgram.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace jornix {
namespace {

// Below this many pages (about 8 MB) one pass costs little enough on the table's own connection, whose
// cache is warm, while each part's connection starts with an empty cache and a thread.
qint64 leastPages = PartedRead::DefaultLeastPages;
// Caps Parts(), which takes half the cores clamped to 2..4: 12 cores give 6, capped to 4; 2 cores
// give 1, raised to 2.
constexpr int MostParts = 4;
// When the change count keeps moving through this many tries, Run gives up and leaves ran false.
constexpr int Attempts = 3;

// The first column of the first row as an integer, or -1 when the statement fails to prepare or
// yields no row; callers treat a negative result as failure.
qint64 Single(Table& table, const QString& sql)
{
    Status status;
    Statement statement = table.File()->Prepare(sql, status);
    return statement && statement.Step() == SQLITE_ROW ? statement.Int64(0) : -1;
}

// A value as SQLite orders it, without a copy: NULL, then numbers, then texts and BLOBs by their bytes.
struct ValueView
{
    // Kinds are numbered in SQLite's class order, so comparing kinds alone already orders values
    // of different classes.
    int kind = 0; // 0 NULL, 1 number, 2 text, 3 BLOB
    bool real = false;
    qint64 integer = 0;
    double number = 0;
    const char* bytes = nullptr;
    int size = 0;
};

ValueView ColumnView(sqlite3_stmt* statement, int column)
{
    ValueView value;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        value.kind = 1;
        value.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        value.kind = 1;
        value.real = true;
        value.number = sqlite3_column_double(statement, column);
        break;
    case SQLITE_TEXT:
        value.kind = 2;
        // These pointers stay valid only until the statement steps again; Keep copies the bytes
        // before that happens.
        value.bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        value.size = sqlite3_column_bytes(statement, column);
        break;
    case SQLITE_BLOB:
        value.kind = 3;
        value.bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        value.size = sqlite3_column_bytes(statement, column);
        break;
    default:
        break;
    }
    return value;
}

int CompareViews(const ValueView& a, const ValueView& b)
{
    // Values of different kinds are ordered by kind alone: any number comes before any text.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == 0)
        return 0;
    if (a.kind == 1) {
        // Two integers are compared exactly; a mix is compared as doubles, so 3 and 3.0 are equal.
        if (!a.real && !b.real)
            return a.integer == b.integer ? 0 : (a.integer < b.integer ? -1 : 1);
        const double x = a.real ? a.number : double(a.integer), y = b.real ? b.number : double(b.integer);
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    // memcmp is skipped when either size is 0, since the pointer may then be null. The shorter
    // common prefix sorts first: "ab" comes before "abc".
    const int common = a.size && b.size ? std::memcmp(a.bytes, b.bytes, size_t(std::min(a.size, b.size))) : 0;
    if (common != 0)
        return common < 0 ? -1 : 1;
    return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
}

// A kept row: its values' bytes held in one buffer, viewed by its terms.
struct KeptRow
{
    qint64 rowId = 0;
    std::vector<ValueView> values;
    QByteArray bytes;
};

// Appends every text and BLOB into one buffer and records its offset, with -1 marking values that
// have no bytes.
void Keep(sqlite3_stmt* statement, int columns, KeptRow& row)
{
    row.rowId = sqlite3_column_int64(statement, 0);
    row.values.resize(size_t(columns));
    row.bytes.clear();
    std::vector<qsizetype> offsets(size_t(columns), -1);
    for (int column = 0; column < columns; ++column) {
        ValueView value = ColumnView(statement, 1 + column);
        if (value.kind >= 2) {
            offsets[size_t(column)] = row.bytes.size();
            row.bytes.append(value.bytes, value.size);
        }
        row.values[size_t(column)] = value;
    }
    // Pointers are set only after every append, because an append can reallocate and move the
    // buffer.
    for (int column = 0; column < columns; ++column) {
        if (offsets[size_t(column)] >= 0)
            row.values[size_t(column)].bytes = row.bytes.constData() + offsets[size_t(column)];
    }
}

// Steps the statement, keeping its first top.limit rows in the order; they come out in that order.
bool KeepTop(sqlite3_stmt* statement, int columns, const PartedRead::Top& top,
             std::vector<PartedRead::Row>& rows)
{
    // Compares term by term, negating descending terms, then by row id. The accessor lambdas let a
    // candidate be compared straight from the statement without first copying it.
    const auto orderOf = [&](qint64 rowA, const auto& valueA, qint64 rowB, const auto& valueB) {
        for (int term = 0; term < columns; ++term) {
            if (const int order = CompareViews(valueA(term), valueB(term)))
                return top.descending[size_t(term)] ? -order : order;
        }
        // When rowIdDescending is set this flips the test, so the larger row id comes first.
        return rowA == rowB ? 0 : ((rowA < rowB) != top.rowIdDescending ? -1 : 1);
    };
    // With this comparator the heap is a max-heap: its front is the kept row that comes latest in
    // the order.
    const auto before = [&](const KeptRow& a, const KeptRow& b) {
        return orderOf(
                   a.rowId, [&](int term) { return a.values[size_t(term)]; }, b.rowId,
                   [&](int term) { return b.values[size_t(term)]; }) < 0;
    };
    // A heap whose front is the last row kept: a row after it is passed over without a copy.
    std::vector<KeptRow> kept;
    kept.reserve(size_t(top.limit) + 1);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        // With no limit, stepping still runs to the end so the result reports whether the
        // statement finished.
        if (top.limit <= 0)
            continue;
        // Once the heap is full, a candidate equal to or after the latest kept row is skipped.
        if (qsizetype(kept.size()) == top.limit) {
            const KeptRow& last = kept.front();
            if (orderOf(
                    sqlite3_column_int64(statement, 0),
                    [&](int term) { return ColumnView(statement, 1 + term); }, last.rowId,
                    [&](int term) { return last.values[size_t(term)]; }) >= 0)
                continue;
            // pop_heap moves the latest kept row to the back, where Keep overwrites it in place
            // and reuses its buffer; push_heap then restores the heap.
            std::pop_heap(kept.begin(), kept.end(), before);
            Keep(statement, columns, kept.back());
        } else {
            kept.emplace_back();
            Keep(statement, columns, kept.back());
        }
        std::push_heap(kept.begin(), kept.end(), before);
    }
    // Sorting the heap with the same comparator leaves the order's first row at the front.
    std::sort_heap(kept.begin(), kept.end(), before);
    for (const KeptRow& row : kept) {
        PartedRead::Row out{row.rowId, {}};
        out.values.reserve(columns);
        for (const ValueView& value : row.values) {
            switch (value.kind) {
            case 1:
                out.values << (value.real ? QVariant(value.number) : QVariant(value.integer));
                break;
            case 2:
                out.values << QVariant(QString::fromUtf8(value.bytes, value.size));
                break;
            case 3:
                out.values << QVariant(QByteArray(value.bytes, value.size));
                break;
            default:
                out.values << QVariant();
            }
        }
        rows.push_back(std::move(out));
    }
    // Returns true only when stepping ended in SQLITE_DONE; an error partway through gives false
    // even though some rows were kept.
    return result == SQLITE_DONE;
}

// One part on its own connection; false when it could not be read.
bool ReadPart(sqlite3* db, const QByteArray& sql, const QVariantList& values, int columns,
              std::vector<PartedRead::Row>& rows, const PartedRead::Top* top)
{
    sqlite3_stmt* statement = nullptr;
    bool read = false;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK) {
        // SQL parameters are numbered from 1.
        for (qsizetype index = 0; index < values.size(); ++index)
            BindValue(statement, int(index) + 1, values[index]);
        if (top) {
            read = KeepTop(statement, columns, *top, rows);
            sqlite3_finalize(statement);
            return read;
        }
        int result;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            PartedRead::Row row{sqlite3_column_int64(statement, 0), {}};
            row.values.reserve(columns);
            for (int column = 0; column < columns; ++column)
                row.values << ColumnValue(statement, 1 + column);
            rows.push_back(std::move(row));
        }
        read = result == SQLITE_DONE;
    }
    // Also reached when prepare failed; sqlite3_finalize on null does nothing.
    sqlite3_finalize(statement);
    return read;
}

} // namespace

bool PartedRead::Worth(Table& table, bool rowWork)
{
    // Refuses when there is no file, when a transaction is open (autocommit off), or when fewer
    // than two hardware threads are reported, which includes a report of 0.
    if (!table.File() || !sqlite3_get_autocommit(table.File()->Handle()) ||
        std::thread::hardware_concurrency() < 2)
        return false;
    // A failed page count (-1) is refused even when leastPages is 0.
    const qint64 pages = Single(table, QStringLiteral("PRAGMA page_count"));
    if (pages < leastPages)
        return false;
    if (rowWork)
        return true;
    // A file that the table's own connection holds deciphered in its cache (about half of it or more) is
    // read there faster than by connections that must read and decipher their parts first.
    int cached = 0, highest = 0;
    // Bytes the cache uses, compared with half the file's bytes: with 4000 pages of 4096 bytes,
    // splitting pays while the cache holds under 8,192,000 bytes.
    sqlite3_db_status(table.File()->Handle(), SQLITE_DBSTATUS_CACHE_USED, &cached, &highest, 0);
    const qint64 pageSize = Single(table, QStringLiteral("PRAGMA page_size"));
    return leastPages == 0 || qint64(cached) < pages * pageSize / 2;
}

void PartedRead::SetLeastPages(qint64 pages)
{
    leastPages = pages;
}

int PartedRead::Parts()
{
    return int(std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 2, MostParts));
}

Status PartedRead::Run(Table& table, const QString& sql, QVariantList values, int rangeAt, int columns,
                       std::vector<std::vector<Row>>& parts, bool& ran, const Top* top)
{
    ran = false;
    parts.clear();
    // The files' part connections serve one read in parts at a time; a read of another thread meanwhile
    // goes on its table's own connection.
    static std::mutex running;
    // A second concurrent caller does not wait for the lock; it returns at once with ran false.
    std::unique_lock<std::mutex> lock(running, std::try_to_lock);
    if (!lock || !table.File() || !sqlite3_get_autocommit(table.File()->Handle()))
        return {};
    const int count = Parts();
    const QByteArray text = sql.toUtf8();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // The change count is taken before the bounds are read, so any write made during the read
        // shows up afterwards.
        const quint64 changes = table.ChangeCount();
        const qint64 lowest =
            Single(table, QStringLiteral("SELECT ifnull(min(rowid), 0) FROM %1").arg(table.TableSql()));
        const qint64 highest =
            Single(table, QStringLiteral("SELECT ifnull(max(rowid), 0) FROM %1").arg(table.TableSql()));
        // ifnull makes an empty table give 0 and 0, so a negative value can only come from a
        // failed query.
        if (lowest < 0 || highest < 0)
            return {};
        std::vector<std::vector<Row>> read(static_cast<size_t>(count));
        std::vector<char> done(size_t(count), 0);
        std::vector<sqlite3*> connections;
        for (int part = 0; part < count; ++part) {
            Status status;
            connections.push_back(table.File()->PartConnection(part, status));
            if (!connections.back())
                return {};
        }
        // With lowest 1, highest 1000 and 4 parts, span is 999/4+1 = 250, giving parts min..250,
        // 251..500, 501..750 and 751..max. The open outer ends catch rows added after min and max
        // were read.
        const qint64 span = (highest - lowest) / count + 1;
        // Each part gets its own copy of the values; the parameters at rangeAt and rangeAt+1 must
        // exist.
        std::vector<QVariantList> bounded(size_t(count), values);
        for (int part = 0; part < count; ++part) {
            QVariantList& own = bounded[size_t(part)];
            own[rangeAt] = part == 0 ? std::numeric_limits<qint64>::min() : lowest + part * span;
            own[rangeAt + 1] =
                part + 1 == count ? std::numeric_limits<qint64>::max() : lowest + (part + 1) * span - 1;
        }
        // The calling thread joins the parts without giving way: a view's read never spans a wait, and the
        // lock on the part connections above is the GUI thread's, which every program thread shares.
        BesideProgram beside;
        // Each thread writes only its own slots of done and read, so the threads need no locking
        // among themselves.
        beside.Start(count, [&](int part) {
            done[size_t(part)] = ReadPart(connections[size_t(part)], text, bounded[size_t(part)], columns,
                                          read[size_t(part)], top);
        });
        beside.Join();
        // A single failed part ends the whole run without a retry.
        if (std::find(done.begin(), done.end(), 0) != done.end())
            return {};
        // The parts were read at about the same time, not at once: they agree when no write came between.
        if (table.ChangeCount() == changes) {
            parts = std::move(read);
            ran = true;
            return {};
        }
    }
    return {};
}

int PartedRead::Compare(const QVariant& a, const QVariant& b)
{
    // Uses the same kind numbering as ValueView; a null QVariant of any type counts as NULL.
    const auto kind = [](const QVariant& value) {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            return 0;
        case QMetaType::QString:
            return 2;
        case QMetaType::QByteArray:
            return 3;
        default:
            return value.isNull() ? 0 : 1;
        }
    };
    const int kindA = kind(a), kindB = kind(b);
    if (kindA != kindB)
        return kindA < kindB ? -1 : 1;
    if (kindA == 0)
        return 0;
    if (kindA >= 2) {
        // Texts are compared as UTF-8 bytes, so "Z" sorts before "a".
        const QByteArray x = kindA == 2 ? a.toString().toUtf8() : a.toByteArray();
        const QByteArray y = kindA == 2 ? b.toString().toUtf8() : b.toByteArray();
        const int common = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        if (common != 0)
            return common < 0 ? -1 : 1;
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    // Integers are compared exactly unless either side is a Double.
    if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x == y ? 0 : (x < y ? -1 : 1);
}

std::vector<PartedRead::Row> PartedRead::Merge(std::vector<std::vector<Row>>& parts,
                                               const std::vector<bool>& descending, bool rowIdDescending,
                                               qsizetype limit)
{
    const auto before = [&](const Row& a, const Row& b) {
        for (size_t term = 0; term < descending.size(); ++term) {
            if (const int order = Compare(a.values[qsizetype(term)], b.values[qsizetype(term)]))
                return descending[term] ? order > 0 : order < 0;
        }
        return rowIdDescending ? a.rowId > b.rowId : a.rowId < b.rowId;
    };
    std::vector<Row> merged;
    size_t total = 0;
    for (const std::vector<Row>& part : parts)
        total += part.size();
    // With limit 10 and 25 rows in all, 10 are merged; a limit of -1 merges all 25.
    const size_t wanted = limit < 0 ? total : std::min(total, size_t(limit));
    merged.reserve(wanted);
    std::vector<size_t> at(parts.size(), 0);
    while (merged.size() < wanted) {
        // Picks the earliest head by scanning every part. Because before is strict, a tie goes to
        // the lowest part index.
        size_t best = parts.size();
        for (size_t part = 0; part < parts.size(); ++part) {
            if (at[part] < parts[part].size() &&
                (best == parts.size() || before(parts[part][at[part]], parts[best][at[best]])))
                best = part;
        }
        // Rows are moved out, so the parts are left holding moved-from rows.
        merged.push_back(std::move(parts[best][at[best]++]));
    }
    return merged;
}

} // namespace jornix
