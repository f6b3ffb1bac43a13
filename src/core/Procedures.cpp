/*
 * Keeps one process-wide table of window procedures, keyed by name, which callers fill, test and
 * clear, and from which they start or call a procedure. StartProcedure hands the found body to
 * StartProcedureThread and returns 0 when no name matches. CallProcedure runs a copy of the body
 * on the calling thread and returns the response code that the body left in the current context.
 */
#include "core/Procedures.h"

#include "platform/framework/WindowController.h"
#include "platform/runtime/CaselessName.h"

#include <QHash>
#include <QtDebug>

namespace jornix {
namespace {

// Names are compared without regard to case, as procedure names are everywhere else.
CaselessHash<ProcedureBody>& Table()
{
    static CaselessHash<ProcedureBody> table;
    return table;
}

const ProcedureBody* Find(const QString& name)
{
    // The table is looked up twice, once to search and once for its end, so both must be the same
    // static instance.
    const auto found = Table().constFind(name);
    return found == Table().cend() ? nullptr : &found.value();
}

} // namespace

void RegisterProcedure(const QString& name, ProcedureBody body)
{
    Table().insert(name, std::move(body));
}

bool HasProcedure(const QString& name)
{
    return Find(name) != nullptr;
}

void ClearProcedures()
{
    Table().clear();
}

ThreadNumber StartProcedure(const QString& name)
{
    const ProcedureBody* body = Find(name);
    if (!body) {
        qWarning("No window procedure is named %s", qPrintable(name));
        return 0;
    }
    return StartProcedureThread(*body);
}

int CallProcedure(const QString& name)
{
    // A copy: the procedure may register another while it runs.
    const ProcedureBody* found = Find(name);
    if (!found) {
        qWarning("No window procedure is named %s", qPrintable(name));
        // An unknown name leaves the context as a cancelled call would, so a caller that reads
        // GlobalResponseCode later sees Cancelled, as it does in the return value.
        CurrentContext().GlobalRequestCode = 0;
        CurrentContext().GlobalResponseCode = Response::Cancelled;
        return Response::Cancelled;
    }
    const ProcedureBody body = *found;
    body();
    return CurrentContext().GlobalResponseCode;
}

} // namespace jornix
