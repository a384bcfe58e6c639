// "Save Settings..." and "Load Settings...": the window's card-output settings, the language
// choice and the data-encryption option and key, to and from a settings file.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include "app/app_settings.h"
#include "app/file_dialogs.h"
#include "app/file_wording.h"
#include "app/main_window.h"
#include "fileio/safe_write.h"
#include "session/setting_table.h"
#include "session/settings_file_io.h"

namespace app {

namespace {

constexpr const char* kSettingsFileFilter = "(*.MAP)|*.map|(*.*)|*.*";

FileDialogRequest SettingsFileRequest(const QString& title, const QString& programFolder) {
  return {title, programFolder, QString::fromLatin1(kSettingsFileFilter), QString()};
}

// A path as the session gets it: with the system's separators, so that a message quoting it
// reads as the file dialog showed it.
std::filesystem::path SystemPath(const QString& path) {
  return QFileInfo(path).filesystemFilePath().make_preferred();
}

// Writes the file whole or not at all (fileio::WriteFileSafely: the mode of the file it replaces
// is kept, a symlink is written through); the reason when it could not.
std::optional<QString> WriteSettingsFile(const QString& path, const std::string& bytes) {
  if (const auto problem = fileio::WriteFileSafely(SystemPath(path), bytes)) {
    return QString::fromLocal8Bit(problem->reason.c_str());
  }
  return std::nullopt;
}

}  // namespace

void MainWindow::SaveSettings() {
  const std::optional<QString> chosen = ShowSaveDialog(
      *services_.dialogs, SettingsFileRequest(QStringLiteral("Save"), services_.dialogFolder));
  if (!chosen) return;

  const std::optional<QString> failure =
      WriteSettingsFile(*chosen, session::FormatSettingsFile(CurrentSettings()));
  if (!failure) return;
  services_.dialogs->Warning(kProgramTitle, SettingsNotSavedMessage(*chosen, *failure));
}

void MainWindow::LoadSettings() {
  const std::optional<QString> chosen = ShowOpenDialog(
      *services_.dialogs, SettingsFileRequest(QStringLiteral("Open"), services_.dialogFolder));
  if (!chosen) return;

  // Every line read before a stop is stored, in file order, and stays stored.
  session::ReaderSettings settings = CurrentSettings();
  const session::SettingsFileLoad load = session::LoadSettingsFile(SystemPath(*chosen), settings);
  if (load.readError) {
    services_.dialogs->Warning(
        kProgramTitle, SettingsUnreadableMessage(QString::fromStdString(load.readError->reason)));
    return;
  }
  cardOutput_->Show(settings);
  decode_->Show(settings);
  language_->Show(settings);
  // The option follows the file only once its line was read.
  const int encryptEnabledLine =
      session::SettingOf(session::SettingKind::EncryptEnabled, 0).fileLine;
  const bool encryptionLineRead = !load.stop || load.stop->lineNumber > encryptEnabledLine;
  encryption_->Show(settings, encryptionLineRead);
  swipeSettings_ = CurrentSettings();
  swipeSettingsFile_ = *chosen;
  if (load.stop) {
    services_.dialogs->Warning(kProgramTitle, SettingsLoadStoppedMessage(*chosen, *load.stop));
  }
}

}  // namespace app
