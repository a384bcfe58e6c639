#include <QProcessEnvironment>

#include "app/install_folders.h"

namespace app {

// Program Files for 64-bit and for 32-bit programs, as the system names them for this process.
QStringList SystemProgramFolders() {
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QStringList folders;
  for (const char* name : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
    const QString folder = environment.value(QString::fromLatin1(name));
    if (!folder.isEmpty() && !folders.contains(folder, Qt::CaseInsensitive)) folders << folder;
  }
  return folders;
}

Qt::CaseSensitivity FileNameCase() {
  return Qt::CaseInsensitive;
}

}  // namespace app
