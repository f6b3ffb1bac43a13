#pragma once

#include "platform/store/StoreStatus.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace jornix {

class Table;

// One SELECT over a large table run in parts of its row ids at once, each part on a thread and a read-only
// connection of its own: a pass over an enciphered file costs its reading and deciphering spread over a few
// cores. The SELECT gives the row id first, then `columns` values; its text holds "rowid BETWEEN ? AND ?"
// (the part's bounds) at the parameters from `rangeAt` on. Every part agrees with one state of the file: a
// write by another copy of the program while the parts are read makes them read again.
class PartedRead
{
public:
    struct Row
    {
        qint64 rowId = 0;
        QVariantList values;
    };

    // Whether a pass over the table is worth reading in parts: its file is large, the table's connection
    // holds little of it deciphered, and the calling thread holds no transaction (which the other
    // connections would not see). A pass whose cost lies in the work on every row (a sort of every row)
    // rather than in the reading is worth it whatever the connection holds (`rowWork`).
    static bool Worth(Table& table, bool rowWork = false);
    // The size of file, in pages, from which a pass is read in parts; 0 reads every file so, whatever its
    // connection holds (for tests).
    static constexpr qint64 DefaultLeastPages = 2000;
    static void SetLeastPages(qint64 pages);
    // The parts read at once, each on an OS thread and a connection of its own: half the cores, two to four.
    static int Parts();

    // The first rows of an order (its values' terms, descending where told, then the row id) out of rows that
    // come in no order: each part keeps them as its rows come, comparing each with the last it keeps, instead
    // of a sort with LIMIT, whose bookkeeping costs more for each row than the row's reading.
    struct Top
    {
        std::vector<bool> descending;
        bool rowIdDescending = false;
        qsizetype limit = 0;
    };

    // The rows of every part, each part in the SELECT's own order, or with top set its first top->limit
    // rows in that order (the SELECT then orders nothing). ran is false (and the parts empty) when the parts
    // could not be read together; the caller then reads on the table's own connection.
    static Status Run(Table& table, const QString& sql, QVariantList values, int rangeAt, int columns,
                      std::vector<std::vector<Row>>& parts, bool& ran, const Top* top = nullptr);

    // SQLite's order of two values (NULL, numbers, texts by their UTF-8 bytes, BLOBs).
    static int Compare(const QVariant& a, const QVariant& b);
    // Merges parts that are each in the order of their values (descending[term] for each term, then the row
    // id, descending when rowIdDescending), keeping at most limit rows (< 0: all).
    static std::vector<Row> Merge(std::vector<std::vector<Row>>& parts, const std::vector<bool>& descending,
                                  bool rowIdDescending, qsizetype limit);
};

} // namespace jornix
