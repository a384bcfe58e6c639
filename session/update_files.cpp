#include "session/update_files.h"

#include "keytext/key_code_file.h"
#include "keytext/language_tables.h"
#include "session/settings_file_io.h"
#include "session/utf8_path.h"

namespace session {

UpdateFiles CheckUpdateFiles(const std::filesystem::path& settingsFile,
                             const std::optional<std::string>& keyCodeFile) {
  UpdateFiles files;
  files.settings = StartupSettings();
  const SettingsFileLoad load = LoadSettingsFile(settingsFile, files.settings);
  if (load.readError) {
    files.result = UpdateFilesResult::SettingsUnreadable;
    files.settingsReadError = load.readError->reason;
    return files;
  }
  if (load.stop) {
    files.result = UpdateFilesResult::SettingsStopped;
    files.settingsStop = load.stop;
    return files;
  }
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(files.languageTable, alternate);
  if (files.settings.language != kLanguageOthers) return files;

  if (!keyCodeFile) {
    files.result = UpdateFilesResult::KeyCodeFileNotNamed;
    return files;
  }
  files.settings.keyCodeFile = *keyCodeFile;
  const keytext::KeyCodeFileResult read =
      keytext::ReadKeyCodeFile(PathFromUtf8(*keyCodeFile), alternate, {});
  if (read.outcome != keytext::KeyCodeFileOutcome::Read) {
    files.result = UpdateFilesResult::KeyCodeFileFailed;
    files.keyCodeFile = KeyCodeFileReport{*keyCodeFile, read};
    return files;
  }
  files.languageTable = alternate;
  return files;
}

}  // namespace session
