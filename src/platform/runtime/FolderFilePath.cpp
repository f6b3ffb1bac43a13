#include "platform/runtime/FolderFilePath.h"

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
    return folder.endsWith(QLatin1Char('/')) ? folder + name + extension
                                             : folder + QLatin1Char('/') + name + extension;
}

} // namespace jornix
