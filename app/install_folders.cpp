#include "app/install_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace app {

namespace {

// `folder` is `parent` or lies below it; compared as the file system compares names (Windows:
// either separator, any case).
bool IsWithin(const QString& folder, const QString& parent) {
  const QString cleanFolder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  QString cleanParent = QDir::cleanPath(QDir::fromNativeSeparators(parent));
  if (cleanParent.isEmpty()) return false;
  const Qt::CaseSensitivity sensitivity = FileNameCase();
  if (cleanFolder.compare(cleanParent, sensitivity) == 0) return true;
  if (!cleanParent.endsWith(QLatin1Char('/'))) cleanParent += QLatin1Char('/');
  return cleanFolder.startsWith(cleanParent, sensitivity);
}

}  // namespace

bool IsInstalledProgramFolder(const QString& programFolder, const QStringList& systemProgramFolders,
                              const std::function<bool(const QString&)>& canCreateFileIn) {
  for (const QString& system : systemProgramFolders) {
    if (IsWithin(programFolder, system)) return true;
  }
  return !canCreateFileIn(programFolder);
}

bool CanCreateFileIn(const QString& folder) {
  if (!QDir(folder).exists()) return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
  // Removed when `probe` goes.
  return probe.open();
}

InstallFolders ChooseInstallFolders(const QString& programFolder, bool installed,
                                    const QString& documentsFolder) {
  const QDir program(programFolder);
  InstallFolders folders;
  folders.dataFolder =
      program.exists(QStringLiteral("germany.key"))
          ? programFolder
          : QDir::cleanPath(program.filePath(QStringLiteral(MSR_DATA_DIR_FROM_BINDIR)));
  folders.dialogFolder = installed ? documentsFolder : programFolder;
  return folders;
}

InstallFolders RunningInstallFolders() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath();
  const bool installed =
      IsInstalledProgramFolder(programFolder, SystemProgramFolders(), CanCreateFileIn);
  return ChooseInstallFolders(programFolder, installed, documents);
}

}  // namespace app
