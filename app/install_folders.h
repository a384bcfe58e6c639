#pragma once

// Where the program finds its delivered files and where its file dialogs start, whether it runs
// from the build tree or a portable copy (files beside the program, dialogs there) or installed
// (data below share/ on Linux, dialogs in the user's documents).

#include <functional>

#include <QString>
#include <QStringList>

namespace app {

struct InstallFolders {
  QString dataFolder;    // holds germany.key
  QString dialogFolder;  // where the save and open dialogs start
};

// Whether the program in `programFolder` is installed: it lies in one of the system's program
// folders (Program Files, which only an administrator changes, whatever a file's attributes
// say), or else in a folder where `canCreateFileIn` finds this user cannot create a file.
bool IsInstalledProgramFolder(const QString& programFolder, const QStringList& systemProgramFolders,
                              const std::function<bool(const QString&)>& canCreateFileIn);

// Tries for real whether this user can create a file in `folder`: creates a new file there and
// removes it again. Permission bits and attributes do not tell (NTFS permissions, read-only
// mounts).
bool CanCreateFileIn(const QString& folder);

// The system's program folders (Program Files and its 32-bit twin on Windows; none on Linux,
// where an installed program's folder is not this user's to write).
QStringList SystemProgramFolders();

// Whether the file system tells names apart by case (not on Windows).
Qt::CaseSensitivity FileNameCase();

// The data folder is the program's own when germany.key lies beside it, otherwise the
// installation's data folder. The dialogs start in `documentsFolder` for an installed program,
// otherwise in the program's folder.
InstallFolders ChooseInstallFolders(const QString& programFolder, bool installed,
                                    const QString& documentsFolder);

// The same for the running program.
InstallFolders RunningInstallFolders();

}  // namespace app
