/*
 * Reads a record file from start to end on a worker thread, over its own read-only connection, so
 * that damage SQLite reports only when a page is read comes to light. Run lists the tables and
 * indexes from the schema, then walks each one a slice per turn: tables by row id, indexes by
 * offset through the index. Between slices Pause rests and looks for a stop, and each statement is
 * reset so no read stays open. A corrupt or not-a-database result ends the walk and is told
 * through damaged_; other failures move on to the next object.
 */
#include "platform/store/FileCheck.h"

#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <QStringList>

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace jornix {
namespace {

// Only these two results count as damage; busy, locked or schema errors end a slice or an object
// without a report.
bool IsDamage(int result)
{
    return result == SQLITE_CORRUPT || result == SQLITE_NOTADB;
}

struct Object
{
    QString name, table, where;
    bool index = false;
};

} // namespace

// path_, encrypted_ and damaged_ are already set when Run starts, since beside_ is declared after
// them.
FileCheck::FileCheck(QString path, bool encrypted, Damaged damaged)
    : path_(std::move(path)), encrypted_(encrypted), damaged_(std::move(damaged))
{
    beside_.Start(1, [this](int) { Run(); });
}

// Cancel only asks; Join waits for Run to return, so after Stop the worker calls nothing more.
void FileCheck::Stop()
{
    beside_.Cancel();
    beside_.Join();
}

bool FileCheck::Pause()
{
    // A short rest between turns leaves the file to the program's own reads and writes.
    if (beside_.Cancelled())
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Checked again after the sleep, so a Stop during the rest ends the check without one more
    // slice.
    return !beside_.Cancelled();
}

void FileCheck::Run()
{
    sqlite3* db = nullptr;
    int result = SQLITE_OK;
    // Steps to the end and resets the statement so its read ends between turns; result keeps the
    // last step's code, which is SQLITE_DONE only when every row was read.
    const auto step = [&](sqlite3_stmt* statement, const std::function<void()>& row) {
        while ((result = sqlite3_step(statement)) == SQLITE_ROW)
            if (row)
                row();
        sqlite3_reset(statement);
        return result == SQLITE_DONE;
    };
    const auto prepare = [&](const QString& sql) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        result = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
        return statement;
    };
    bool stopped = false;
    // Once a pause says stop, stopped stays true and every later turn fails at once without
    // sleeping, so the row, entry and object loops all unwind.
    const auto turn = [&] { return !stopped && (stopped = !Pause()) == false; };
    // The message is taken before the connection closes, since it comes from it; finished_ is true
    // for damage or for any end that was not a stop.
    const auto finish = [&] {
        const bool damage = IsDamage(result);
        if (damage)
            damaged_(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        finished_ = damage || !stopped;
    };
    // A file that cannot be opened ends with no report and finished_ left false.
    if (!RecordFile::OpenConnection(path_, encrypted_, SQLITE_OPEN_READONLY, db)) {
        sqlite3_close(db);
        return;
    }

    // The tables and indexes that hold pages of their own, with the condition of a partial index.
    std::vector<Object> objects;
    // rootpage > 0 leaves out views and virtual tables, which have no pages; type DESC puts tables
    // before indexes.
    if (sqlite3_stmt* schema = prepare(QStringLiteral(
            "SELECT name, tbl_name, type, sql FROM sqlite_master WHERE rootpage > 0 AND type IN ('table', "
            "'index') ORDER BY type DESC, name"))) {
        step(schema, [&] {
            Object object;
            object.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(schema, 0)));
            object.table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(schema, 1)));
            object.index =
                qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(schema, 2)), "index") == 0;
            const QString sql =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(schema, 3)));
            // Eight is the length of ") WHERE ": for an index made ON t(a) WHERE a > 0 the
            // condition kept is "a > 0".
            if (const qsizetype where = sql.indexOf(QStringLiteral(") WHERE ")); object.index && where >= 0)
                object.where = sql.mid(where + 8);
            objects.push_back(object);
        });
        sqlite3_finalize(schema);
    }
    // A schema that cannot be read ends the check here; finish tells of it only if it is damage.
    if (result != SQLITE_DONE)
        return finish();

    for (const Object& object : objects) {
        if (!turn())
            return finish();
        if (!object.index) {
            // The rows in order of their ids, every column read (long values from their overflow pages too).
            sqlite3_stmt* rows =
                prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid "
                                       "LIMIT %2")
                            .arg(Table::QuotedName(object.name))
                            .arg(RowsPerTurn));
            if (!rows) {
                if (IsDamage(result))
                    return finish();
                continue; // a table without row ids: its pages are read through its index
            }
            // The smallest id, so the first slice starts at the first row; each later slice
            // resumes after the last id read.
            qint64 last = std::numeric_limits<qint64>::min();
            // A short slice means the table's end: 600 rows are read as 256, 256 and 88; 512 rows
            // take a third, empty slice.
            for (int read = RowsPerTurn; read == RowsPerTurn && turn();) {
                read = 0;
                sqlite3_bind_int64(rows, 1, last);
                if (!step(rows, [&] {
                        last = sqlite3_column_int64(rows, 0);
                        ++read;
                    }))
                    break;
            }
            sqlite3_finalize(rows);
        } else {
            // The entries in the index's order, through the index alone, a part at a time.
            QStringList columns;
            // Column 2 of index_info is the column's name, NULL for an expression, kept as an
            // empty entry for the test below.
            if (sqlite3_stmt* info =
                    prepare(QStringLiteral("PRAGMA index_info(%1)").arg(Table::QuotedName(object.name)))) {
                step(info, [&] {
                    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
                    columns << (name ? Table::QuotedName(QString::fromUtf8(name)) : QString());
                });
                sqlite3_finalize(info);
            }
            if (IsDamage(result))
                return finish();
            if (columns.isEmpty() || columns.contains(QString()))
                continue; // an index over expressions: not ours
            // INDEXED BY makes SQLite read this index, and a partial index's condition is repeated
            // so it can be used; the count tells how many entries the slice held.
            sqlite3_stmt* entries = prepare(
                QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 INDEXED BY %2 %3 ORDER BY %4 LIMIT %5 "
                               "OFFSET ?)")
                    .arg(Table::QuotedName(object.table), Table::QuotedName(object.name),
                         object.where.isEmpty() ? QString() : QStringLiteral("WHERE ") + object.where,
                         columns.join(QStringLiteral(", ")))
                    .arg(EntriesPerTurn));
            if (!entries) {
                if (IsDamage(result))
                    return finish();
                continue;
            }
            qint64 read = EntriesPerTurn;
            // The offset grows by each slice's count: 10000 entries are read as 4096, 4096 and
            // 1808, and the short last one ends the loop.
            for (qint64 offset = 0; read == EntriesPerTurn && turn(); offset += read) {
                sqlite3_bind_int64(entries, 1, offset);
                if (!step(entries, [&] { read = sqlite3_column_int64(entries, 0); }))
                    break;
            }
            sqlite3_finalize(entries);
        }
        // result is still SQLITE_OK when the loop ended on a stop before any step; that too goes
        // on to the next object, whose turn then fails at once.
        if (result != SQLITE_DONE && result != SQLITE_ROW) {
            if (IsDamage(result))
                return finish();
            result = SQLITE_DONE; // locked for long or changed meanwhile: the next object
        }
    }
    // Resetting result keeps a last non-damage code from being read as damage; finished_ then
    // follows stopped.
    result = SQLITE_DONE;
    finish();
}

} // namespace jornix
