/*
 * Makes journal files owner-only through POSIX umask, lstat and chmod.
 */
#include "platform/runtime/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace jornix {

void PrivateFiles::MakeNewOnesPrivate()
{
    // The umask is read only by setting it; the second call keeps the old bits and adds 077, so
    // 022 becomes 077.
    const mode_t previous = umask(077);
    umask(previous | 077);
}

bool PrivateFiles::Tighten(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // A symbolic link is refused, so chmod never follows one.
    if (lstat(name.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return false;
    if ((status.st_mode & 077) == 0)
        return true;
    // Mask 07700 keeps owner and special bits: 0644 becomes 0600.
    return chmod(name.constData(), status.st_mode & 07700) == 0;
}

void PrivateFiles::TightenFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    Tighten(folder);
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        Tighten(dir.filePath(name));
}

} // namespace jornix
