#include "app/file_wording.h"

#include <QDir>

namespace app {

QString QuotedPath(const QString& path) {
  return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

// The texts go in with one arg() call, so that a "%1" in a file name stays as it is.
// A load that stopped is never silent: a half-loaded window looks complete, and the next
// "Update" would send it to the reader.
QString SettingsLoadStoppedMessage(const QString& path, const keytext::SettingsReadStop& stop) {
  const QString reason = QString::fromStdString(stop.reason);
  if (stop.lineNumber <= 1) {
    return QStringLiteral(
               "The settings file %1 could not be loaded. %2 The window keeps all its "
               "previous settings.")
        .arg(QuotedPath(path), reason);
  }
  return QStringLiteral(
             "The settings file %1 was loaded only up to line %2. %3 The rest of the "
             "window keeps its previous settings: check the file, or load another "
             "one, before pressing \"Update\".")
      .arg(QuotedPath(path), QString::number(stop.lineNumber - 1), reason);
}

QString SettingsUnreadableMessage(const QString& reason) {
  return QStringLiteral(
             "The settings file could not be loaded. %1 The window keeps all its "
             "previous settings.")
      .arg(reason);
}

QString SettingsNotSavedMessage(const QString& path, const QString& reason) {
  return QStringLiteral(
             "The settings could not be saved to %1: %2. Nothing was written, and a file "
             "that already had this name is unchanged. Choose another folder or name and "
             "save again.")
      .arg(QuotedPath(path), reason);
}

QString KeyCodeFileNotRememberedMessage(const QString& storeFile) {
  return QStringLiteral(
             "The key code file is chosen for now, but it cannot be remembered for the "
             "next start: the settings file \"%1\" cannot be written. Make sure its "
             "folder exists and may be written to, then choose the file again.")
      .arg(QDir::toNativeSeparators(storeFile));
}

}  // namespace app
