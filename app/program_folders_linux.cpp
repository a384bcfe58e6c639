#include "app/install_folders.h"

namespace app {

// An installed program's folder (/usr/bin) is not this user's to write: the probe finds it.
QStringList SystemProgramFolders() {
  return {};
}

Qt::CaseSensitivity FileNameCase() {
  return Qt::CaseSensitive;
}

}  // namespace app
