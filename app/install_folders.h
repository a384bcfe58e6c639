#pragma once

// Where the program finds its delivered files and where its file dialogs start, whether it runs
// from the build tree (files beside the program) or installed (data below share/).

#include <QString>

namespace app {

struct InstallFolders {
  QString dataFolder;    // holds germany.key
  QString dialogFolder;  // where the save and open dialogs start
};

// `programFolder` holds the program. The data folder is the program's own when germany.key lies
// beside it, otherwise the installation's data folder. The dialogs start in the program's folder
// when the operator may write there (a build tree, a portable copy), otherwise in
// `documentsFolder`.
InstallFolders ChooseInstallFolders(const QString& programFolder, bool programFolderWritable,
                                    const QString& documentsFolder);

// The same for the running program.
InstallFolders RunningInstallFolders();

}  // namespace app
