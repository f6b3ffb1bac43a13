#pragma once

#include "platform/store/Record.h"

#include <QtGlobal>

#include <unordered_map>

namespace jornix {

class Table;

// What one program thread holds of one table: its record buffer, the copy saved last, its current record and
// its open count.
struct TableThreadState
{
    Record buffer;
    Record saved;
    bool hasSaved = false;
    qint64 currentRow = 0;
    int openCount = 0;
};

// Every table's state on one thread, kept in the thread's context. A thread that ends with tables still
// open lets go of them, so their files close when no other thread holds them.
struct StoreThreadState
{
    std::unordered_map<quint64, TableThreadState> tables;
    ~StoreThreadState();

    // The tables that exist, by id, so that an ending thread lets go only of those still there.
    static void AddLiveTable(quint64 id, Table* table);
    static void RemoveLiveTable(quint64 id);
};

} // namespace jornix
