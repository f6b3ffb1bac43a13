/*
 * Registers seven journal procedures through RegisterProcedure, each under a name spelled the same
 * as the function bound to it.
 */
#include "journal/JournalProcedures.h"

#include "core/Procedures.h"
#include "journal/AllView.h"
#include "journal/DateView.h"
#include "journal/MigrateData.h"
#include "journal/Search.h"
#include "journal/SelectLogEvent.h"
#include "journal/UpdateLogTX.h"
#include "journal/UpdateMiscFields.h"

namespace jornix {

void RegisterJournalProcedures()
{
    // The string is the name each procedure is registered under, so renaming a function leaves its
    // registered name unchanged unless the string changes with it.
    RegisterProcedure(QStringLiteral("AllView"), AllView);
    RegisterProcedure(QStringLiteral("DateView"), DateView);
    RegisterProcedure(QStringLiteral("MigrateData"), MigrateData);
    RegisterProcedure(QStringLiteral("UpdateLogTX"), UpdateLogTX);
    RegisterProcedure(QStringLiteral("Search"), Search);
    RegisterProcedure(QStringLiteral("SelectLogEvent"), SelectLogEvent);
    RegisterProcedure(QStringLiteral("UpdateMiscFields"), UpdateMiscFields);
}

} // namespace jornix
