#pragma once

#include "platform/store/CatchUpsAtOpen.h"
#include "platform/store/Table.h"

// The catch-ups that the program attaches to every open of a record file (InitDataLayer), for the tests that
// open files without the data layer and look at what the catch-ups do: abandoned primed rows removed, word
// indexes filled.
namespace jornix::test {

inline void AttachCatchUpsAtOpen()
{
    Table::SetAnyFileOpened(&CatchUpsAtOpen::Run);
}

} // namespace jornix::test
