// "Save Settings..." and "Load Settings...": the window's card-output settings, the language
// choice and the data-encryption option and key, to and from a settings file.

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "app/app_settings.h"
#include "app/file_dialogs.h"
#include "app/form1_controls.h"
#include "app/form1_selvor.h"
#include "keytext/file_bytes.h"

namespace app {

namespace {

constexpr const char* kSettingsFileFilter = "(*.MAP)|*.map|(*.*)|*.*";

// What kind of control a line of a settings file belongs to.
enum class Item {
  Text,        // a text box: its bytes
  List,        // a drop-down list: its selected position, -1 for none
  Language,    // the option pair "English" / "Others"
  Encryption,  // the option pair optDataEncription and EncryptEnabled
};

struct LineControl {
  Item item;
  const char* name;
};

// The control of each line, in file order (the rows of the window, not the setting indices).
constexpr std::array<LineControl, keytext::kSettingsFileLines> kLineControls{{
    {Item::Text, "package_prefix_01"},
    {Item::Text, "package_suffix_01"},
    {Item::Text, "tk1_prefix_01"},
    {Item::Text, "tk1_suffix_01"},
    {Item::Text, "tk2_prefix_01"},
    {Item::Text, "tk2_suffix_01"},
    {Item::Text, "tk3_prefix_01"},
    {Item::Text, "tk3_suffix_01"},
    {Item::List, "tk1_mode"},
    {Item::List, "tk2_mode"},
    {Item::List, "tk3_mode"},
    {Item::List, "output_order"},
    {Item::Language, "language"},
    {Item::Text, "tk1_ss"},
    {Item::Text, "tk1_es"},
    {Item::Text, "tk2_ss"},
    {Item::Text, "tk2_es"},
    {Item::Text, "tk3_ss"},
    {Item::Text, "tk3_es"},
    {Item::Text, "txtTK1ErrMsg_01"},
    {Item::Text, "txtTK2ErrMsg_01"},
    {Item::Text, "txtTK3ErrMsg_01"},
    {Item::Text, "txtOKPrefix_01"},
    {Item::Text, "txtFailedPrefix_01"},
    {Item::Encryption, "optDataEncription"},
    {Item::Text, "txtEncryptionKey"},
}};

const LineControl& ControlOfLine(int lineNumber) { return kLineControls.at(lineNumber - 1); }

FileDialogRequest SettingsFileRequest(const QString& title, const QString& programFolder) {
  return {title, programFolder, QString::fromLatin1(kSettingsFileFilter), QString()};
}

QString Quoted(const QString& path) {
  return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

// The texts go in with one arg() call, so that a "%1" in a file name stays as it is.
// A load that stopped is never silent: a half-loaded window looks complete, and the next
// "Update" would send it to the reader.
QString LoadStoppedMessage(const QString& path, const keytext::SettingsReadStop& stop) {
  const QString reason = QString::fromStdString(stop.reason);
  if (stop.lineNumber <= 1) {
    return QStringLiteral(
               "The settings file %1 could not be loaded. %2 The window keeps all its "
               "previous settings.")
        .arg(Quoted(path), reason);
  }
  return QStringLiteral(
             "The settings file %1 was loaded only up to line %2. %3 The rest of the "
             "window keeps its previous settings: check the file, or load another "
             "one, before pressing \"Update\".")
      .arg(Quoted(path), QString::number(stop.lineNumber - 1), reason);
}

// Writes the file whole or not at all; the reason when it could not. QSaveFile writes a temporary
// file of its own beside the target, keeps the target's permissions and renames it over the
// target only once every byte is on disk, so a failed save leaves any earlier file untouched.
std::optional<QString> WriteSettingsFile(const QString& path, const std::string& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // The explicit flush matters: commit() does not check its own final flush, so a write that
  // stopped part-way (a full disk) would otherwise replace the file with a truncated one.
  errno = 0;
  const qint64 size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size || !file.flush()) {
    // A write that stops part-way leaves Qt without a reason; the system's is in errno.
    const int writeError = errno;
    return writeError != 0 ? QString::fromLocal8Bit(std::strerror(writeError)) : file.errorString();
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace

void Form1Selvor::WireSettingsFiles() {
  // Neither handler talks to the reader, so both work without a CommandBuffer.
  connect(ControlAs<QAbstractButton>("Command11"), &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { SaveSettings(); }); });
  connect(ControlAs<QAbstractButton>("Command12"), &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { LoadSettings(); }); });
}

keytext::WindowSettings Form1Selvor::SettingsFromWindow() const {
  keytext::WindowSettings settings;
  // Each control's value goes in as a read line would, so saving and loading share one table.
  for (int lineNumber = 1; lineNumber <= keytext::kSettingsFileLines; ++lineNumber) {
    const LineControl& control = ControlOfLine(lineNumber);
    keytext::SettingsLine line{lineNumber, std::string(), 0};
    switch (control.item) {
      case Item::Text:
        line.value = TextBox(control.name)->Text();
        break;
      case Item::List:
        line.number = ControlAs<QComboBox>(control.name)->currentIndex();
        break;
      case Item::Language:
        line.number = LanguageSelection();
        break;
      case Item::Encryption:
        line.number = encryptEnabled_;
        break;
    }
    keytext::ApplySettingsLine(line, settings);
  }
  return settings;
}

void Form1Selvor::StoreSettingsLine(const keytext::SettingsLine& line) {
  const LineControl& control = ControlOfLine(line.lineNumber);
  switch (control.item) {
    case Item::Text:
      // The box cuts the value to its limit (31, 1 or 16 characters).
      TextBox(control.name)->SetText(line.value);
      break;
    case Item::List:
      ControlAs<QComboBox>(control.name)->setCurrentIndex(line.number);
      break;
    case Item::Language:
      SelectLanguage(line.number);
      break;
    case Item::Encryption:
      encryptEnabled_ = line.number;
      ControlAs<QAbstractButton>(
          QString::fromStdString(ArrayElementName(control.name, line.number)))
          ->setChecked(true);
      break;
  }
}

void Form1Selvor::SaveSettings() {
  const std::optional<QString> chosen = ShowSaveDialog(
      *services_.dialogs, SettingsFileRequest(QStringLiteral("Save"), services_.programFolder));
  if (!chosen) return;

  const std::optional<QString> failure =
      WriteSettingsFile(*chosen, keytext::FormatSettingsFile(SettingsFromWindow()));
  if (!failure) return;
  services_.dialogs->Warning(
      kProgramTitle,
      QStringLiteral("The settings could not be saved to %1: %2. Nothing was written, and a file "
                     "that already had this name is unchanged. Choose another folder or name and "
                     "save again.")
          .arg(Quoted(*chosen), *failure));
}

void Form1Selvor::LoadSettings() {
  const std::optional<QString> chosen = ShowOpenDialog(
      *services_.dialogs, SettingsFileRequest(QStringLiteral("Open"), services_.programFolder));
  if (!chosen) return;

  std::string error;
  const std::optional<std::string> bytes = keytext::ReadLeadingLines(
      QFileInfo(*chosen).filesystemFilePath(), keytext::kSettingsFileLineBreak,
      keytext::kSettingsFileLines, keytext::kMaxLineLength, error);
  if (!bytes) {
    services_.dialogs->Warning(
        kProgramTitle,
        QStringLiteral("The settings file could not be loaded. %1 The window keeps all its "
                       "previous settings.")
            .arg(QString::fromStdString(error)));
    return;
  }
  // Every line read before a stop is stored, in file order, and stays stored.
  const keytext::SettingsReadResult result = keytext::ParseSettingsFile(*bytes);
  for (const keytext::SettingsLine& line : result.lines) StoreSettingsLine(line);
  if (result.stop) {
    services_.dialogs->Warning(kProgramTitle, LoadStoppedMessage(*chosen, *result.stop));
  }
}

}  // namespace app
