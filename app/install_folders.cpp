/*
 * Chooses where the program finds its data files and where its file dialogs start, from the
 * program folder, its write permission and the user's documents folder.
 */
#include "app/install_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

InstallFolders ChooseInstallFolders(const QString& programFolder, bool programFolderWritable,
                                    const QString& documentsFolder) {
  const QDir program(programFolder);
  InstallFolders folders;
  // A germany.key beside the program marks the data as lying there. Otherwise the build-time
  // relative path applies: /opt/bin with ../share would give /opt/share after cleanPath.
  folders.dataFolder =
      program.exists(QStringLiteral("germany.key"))
          ? programFolder
          : QDir::cleanPath(program.filePath(QStringLiteral(MSR_DATA_DIR_FROM_BINDIR)));
  folders.dialogFolder = programFolderWritable ? programFolder : documentsFolder;
  return folders;
}

InstallFolders RunningInstallFolders() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // An empty documents location would leave the dialogs without a folder.
  if (documents.isEmpty()) documents = QDir::homePath();
  return ChooseInstallFolders(programFolder, QFileInfo(programFolder).isWritable(), documents);
}

}  // namespace app
