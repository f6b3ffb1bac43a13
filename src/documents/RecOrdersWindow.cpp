/*
 * Ties the saved-expression table to a window's lifetime. Init opens it and remembers that in
 * tableOpen_, and Kill closes it only then, first saving the placement if the window was opened.
 * ShowPlaced shows the window and then restores its saved placement.
 */
#include "documents/RecOrdersWindow.h"

#include "documents/DocumentPlacement.h"
#include "documents/RecOrders.h"

namespace jornix {

int RecOrdersWindow::Init()
{
    if (const int level = WindowController::Init())
        return level;
    // If the open fails, OpenRecOrders has already shown the warning; Stop ends the window, and
    // tableOpen_ stays false.
    if (!OpenRecOrders())
        return Level::Stop;
    tableOpen_ = true;
    return Level::GoOn;
}

int RecOrdersWindow::Kill()
{
    if (const int level = WindowController::Kill())
        return level;
    if (OPENED)
        SavePlacement(ProcedureName(), window.Root());
    if (tableOpen_)
        CloseRecOrders();
    // Resetting tableOpen_ keeps a second Kill from closing the table again.
    tableOpen_ = false;
    return Level::GoOn;
}

void RecOrdersWindow::ShowPlaced()
{
    ShowWindow();
    RestorePlacement(ProcedureName(), window.Root(), true);
}

} // namespace jornix
