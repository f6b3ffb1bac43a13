#pragma once

#include <QString>

namespace jornix {

// Files of one user's journal are that user's alone, whatever the umask the program was started with.
class PrivateFiles
{
public:
    // Every file and folder the process makes from now on can be read, written and entered by its owner
    // only (the process's umask then clears the group's and others' bits as well).
    static void MakeNewOnesPrivate();
    // Takes the group's and others' permissions away from a file or folder that has any; false when its mode
    // could not be changed.
    static bool Tighten(const QString& path);
    // The same for a folder and every file in it (not below), for a folder made by an earlier version or with
    // another umask. The work follows the number of files, not their size.
    static void TightenFolder(const QString& folder);
};

} // namespace jornix
