#pragma once

#include <QString>

class QWidget;

namespace jornix {

// The document component's windows keep their placement in the program's settings file (INIMgr), in the
// section named after their procedure, with keys of their own: "Maximize" ("Yes" or "No"), "XPosit",
// "YPosit", "Width" and "Height". Restoring places the window only when "XPosit" and "YPosit" are both set
// and not 0, and sizes it only when it is resizable and both sizes are set; then maximizes it when "Maximize"
// is "Yes". Saving writes nothing for a minimized window.
void RestorePlacement(const QString& section, QWidget* window, bool resizable);
void SavePlacement(const QString& section, const QWidget* window);

} // namespace jornix
