#pragma once

#include <QString>

namespace jornix {

// The path of the file of a folder whose name is `name` without regard to case, as the names of the data
// folder are matched ("default.TX" is the template "default.tx"): the file as spelled when it is there, else
// the first one, in the order of their names, whose name differs only in case, else the path as spelled (a
// file still to be made). The folder may end with "/" or not.
QString CaselessFilePath(const QString& folder, const QString& name);

} // namespace jornix
