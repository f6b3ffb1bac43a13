#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves a picture of a window as "<name>.png" into the folder that JORNIX_PICTURES names, to look at how it
// appears; nothing when the variable is not set. The folder is made when missing.
namespace jornix::test {

inline void SavePicture(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("JORNIX_PICTURES");
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    if (!window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))))
        qWarning("The picture %s could not be saved in %s", qPrintable(name), qPrintable(folder));
}

} // namespace jornix::test
