#pragma once

namespace jornix {

class Table;

// The work that a program attaches to the open of a record file (Table::SetAnyFileOpened) to bring what
// other copies left behind up to date: the primed rows of copies that ended without closing their forms are
// removed, and the word indexes of the file's tables that are not whole are filled (WordIndex::CatchUp: a
// short fill at once, a longer one on a program thread of its own with its progress shown).
class CatchUpsAtOpen
{
public:
    static void Run(Table& table);
};

} // namespace jornix
