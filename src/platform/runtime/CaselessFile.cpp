/*
 * Prefers the path as spelled, then scans the sorted folder listing for a name equal without case.
 */
#include "platform/runtime/CaselessFile.h"

#include <QDir>
#include <QFileInfo>

namespace jornix {

QString CaselessFilePath(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString spelled = folder.isEmpty() ? name : dir.filePath(name);
    if (name.isEmpty() || QFileInfo::exists(spelled))
        return spelled;
    // Folders are not listed, so a folder never matches.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.isEmpty() ? entry : dir.filePath(entry);
    return spelled;
}

} // namespace jornix
