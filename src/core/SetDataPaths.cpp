/*
 * Settles the data folder from GLO.DataPath, or from Data/ under the program folder when the
 * setting is blank, and makes sure it ends in a slash. It creates the folder when it is missing,
 * points the table file names at it, and returns whether the folder exists.
 */
#include "core/SetDataPaths.h"
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "core/SetTableFileNames.h"

#include "platform/runtime/PrivateFiles.h"
#include "platform/runtime/TrailingBlanks.h"

#include <QDir>
#include <QFileInfo>

namespace jornix {

bool SetDataPaths()
{
    QString folder = StripTrailingBlanks(GLO.DataPath);
    if (folder.isEmpty())
        folder = ProgramFolder + QStringLiteral("Data/");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    const bool exists = QFileInfo(folder).isDir() || QDir().mkpath(folder);
    if (exists)
        PrivateFiles::TightenFolder(folder); // a folder made by an earlier version, or with a looser umask
    // For example, "Data " becomes "Data/", which differs from the setting, so the setting takes
    // the new form; the file is written only when the folder could be found or made.
    if (folder != GLO.DataPath) {
        GLO.DataPath = folder;
        if (exists)
            INIMgr.WriteValue(PreservedSection, QStringLiteral("GLO:DataPath"), GLO.DataPath);
    }

    SetTableFileNames(GLO.DataPath);
    DataPathText = GLO.DataPath;
    return exists;
}

} // namespace jornix
