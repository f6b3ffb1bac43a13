/*
 * Joins the data folder with a file name, removing the name's trailing blanks first.
 */
#include "core/DataFilePath.h"

#include "core/PreservedSettings.h"
#include "platform/runtime/FolderFilePath.h"
#include "platform/runtime/TrailingBlanks.h"

namespace jornix {

QString DataFilePath(const QString& name, const QString& extension)
{
    return FolderFilePath(GLO.DataPath, StripTrailingBlanks(name), extension);
}

} // namespace jornix
