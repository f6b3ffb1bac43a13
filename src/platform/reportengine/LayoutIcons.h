#pragma once

#include "platform/reportengine/ReportLayout.h"

#include <QIcon>

namespace jornix {

// The pictures of the designer's object commands and of its object list, drawn so that they match at any
// size.
QIcon LayoutObjectIcon(ObjectKind kind);
// Two overlapping sheets, the front or the back one highlighted: Bring to Front and Send to Back.
QIcon LayoutOrderIcon(bool front);

} // namespace jornix
