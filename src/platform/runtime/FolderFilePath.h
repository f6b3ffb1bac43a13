#pragma once

#include <QString>

namespace jornix {

// Whether a name is a bare file name: not empty, not "." or "..", without "/" and without a NUL.
bool IsBareFileName(const QString& name);

// The path of the file `name` (with `extension` added, for example ".rpt") in `folder`, for every file whose
// name comes from a record or the settings. Empty, so that nothing is read or written, unless the folder is
// an absolute path and the name a bare file name: a name "../x" or "/x" never reaches a file outside the
// folder, and an empty or relative folder never puts files into the program's current folder. An existing
// file whose name differs only in case is the one named, as the data folder's names are matched.
QString FolderFilePath(const QString& folder, const QString& name, const QString& extension = {});

} // namespace jornix
