#include "documents/DocumentPlacement.h"

#include "core/ProgramGlobals.h"
#include "platform/framework/IniSettings.h"
#include "platform/runtime/ProgramWindow.h"

#include <QWidget>

namespace jornix {

void RestorePlacement(const QString& section, QWidget* window, bool resizable)
{
    if (!window)
        return;
    int x = 0, y = 0, width = 0, height = 0;
    INIMgr.ReadInto(section, QStringLiteral("XPosit"), x);
    if (x != 0 && !window->isMaximized()) {
        INIMgr.ReadInto(section, QStringLiteral("YPosit"), y);
        if (y != 0)
            window->move(x, y);
        INIMgr.ReadInto(section, QStringLiteral("Width"), width);
        INIMgr.ReadInto(section, QStringLiteral("Height"), height);
        if (resizable && width > 0 && height > 0)
            window->resize(width, height);
        // A placement kept on a larger screen comes back where it can be seen.
        KeepInsideVisibleArea(window);
    }
    if (INIMgr.ReadValue(section, QStringLiteral("Maximize"))
            .trimmed()
            .compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void SavePlacement(const QString& section, const QWidget* window)
{
    if (!window || window->isMinimized())
        return;
    // A maximized window keeps the placement it returns to.
    const bool maximized = window->isMaximized();
    // The position as move() takes it, the frame included, so that a restored window stands where it stood.
    const QRect placement = maximized && window->normalGeometry().isValid()
                                ? window->normalGeometry()
                                : QRect(window->pos(), window->size());
    INIMgr.WriteValue(section, QStringLiteral("Maximize"),
                      maximized ? QStringLiteral("Yes") : QStringLiteral("No"));
    INIMgr.WriteValue(section, QStringLiteral("XPosit"), placement.x());
    INIMgr.WriteValue(section, QStringLiteral("YPosit"), placement.y());
    INIMgr.WriteValue(section, QStringLiteral("Width"), placement.width());
    INIMgr.WriteValue(section, QStringLiteral("Height"), placement.height());
}

} // namespace jornix
