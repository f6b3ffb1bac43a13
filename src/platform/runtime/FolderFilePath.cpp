#include "platform/runtime/FolderFilePath.h"

#include "platform/runtime/CaselessFile.h"

#include <QDir>

namespace jornix {

bool IsBareFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString FolderFilePath(const QString& folder, const QString& name, const QString& extension)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !IsBareFileName(name) ||
        !IsBareFileName(name + extension))
        return {};
    // The data folder's names are matched without regard to case, as on the system its files come from.
    return CaselessFilePath(folder, name + extension);
}

} // namespace jornix
