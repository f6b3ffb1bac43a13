/*
 * Keeps each table's buffer, saved copy, current row and open count per program thread in that
 * thread's context, made on first use. A process-wide registry of live tables by id lets a thread
 * whose context ends with tables still open release its hold only on tables that still exist.
 */
#include "platform/store/TableThreadState.h"

#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Table.h"

namespace jornix {
namespace {

std::unordered_map<quint64, Table*>& LiveTables()
{
    // Allocated and never deleted, so it can still be reached when thread contexts are torn down
    // late.
    static auto* tables = new std::unordered_map<quint64, Table*>; // outlives every thread context
    return *tables;
}

} // namespace

void StoreThreadState::AddLiveTable(quint64 id, Table* table)
{
    LiveTables()[id] = table;
}

void StoreThreadState::RemoveLiveTable(quint64 id)
{
    LiveTables().erase(id);
}

StoreThreadState::~StoreThreadState()
{
    for (auto& [id, state] : tables) {
        auto table = LiveTables().find(id);
        // One release per table the thread had open, however high its open count.
        if (state.openCount > 0 && table != LiveTables().end())
            table->second->ReleaseThreadHold();
    }
}

TableThreadState& Table::State() const
{
    auto& tables = CurrentContext().Slot<StoreThreadState>().tables;
    auto state = tables.find(id_);
    if (state == tables.end())
        state = tables.emplace(id_, TableThreadState{Record(*this), Record(*this)}).first;
    return state->second;
}

int Table::OpenCount() const
{
    return State().openCount;
}

Record& Table::Buffer()
{
    return State().buffer;
}

void Table::ClearBuffer()
{
    State().buffer.Clear();
}

void Table::SaveBuffer()
{
    TableThreadState& state = State();
    state.saved = state.buffer;
    state.hasSaved = true;
}

bool Table::BufferUnchanged() const
{
    const TableThreadState& state = State();
    // True when nothing has been saved yet.
    return !state.hasSaved || state.buffer == state.saved;
}

qint64 Table::CurrentRow() const
{
    return State().currentRow;
}

} // namespace jornix
