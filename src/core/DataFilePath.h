#pragma once

#include <QString>

namespace jornix {

// The path of a file of the data folder (GLO.DataPath) whose name comes from a record or is made by the
// program, trailing blanks of the name removed: empty when the name is not a bare file name or the data path
// is not absolute, and the caller then reads and writes nothing.
QString DataFilePath(const QString& name, const QString& extension = {});

} // namespace jornix
