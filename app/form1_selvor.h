#pragma once

// The main window Form1_Selvor: the card-output settings, the connect step and the command
// discipline that every reader command of the window follows.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "app/classic_text_box.h"
#include "app/picker_outcome.h"
#include "app/user_dialogs.h"
#include "hidhost/hid_host.h"
#include "keytext/language_tables.h"
#include "keytext/settings_file.h"
#include "protocol/card_settings.h"
#include "protocol/update_outcome.h"
#include "readerlink/reader_connection.h"

namespace app {

inline constexpr const char* kDesignCaption = "MagStripe Card Reader Configuration Utility";
inline constexpr const char* kDeviceNotFoundMessage =
    "Device not found. Please attach the device and then run the program again.";

// What the window is built on; tests hand in their own.
struct Form1Services {
  std::shared_ptr<hidhost::HidHost> host;
  // The wait before each open attempt of the reader search; none: DelayWithEvents.
  readerlink::DelayFunction delay;
  std::shared_ptr<UserDialogs> dialogs;
  // The per-user settings store (AppSettings::OpenUserStore in the program).
  std::shared_ptr<QSettings> settings;
  // The folder that holds the program (and the delivered germany.key).
  QString programFolder;
  // Ends the program; none: close every window and leave the event loop.
  std::function<void()> endProgram;
};

// The caption's version part: " V1.0R3" for 1, 0, 3.
QString VersionSuffix(int major, int minor, int revision);

class Form1Selvor : public QWidget {
  Q_OBJECT

 public:
  explicit Form1Selvor(Form1Services services, QWidget* parent = nullptr);
  ~Form1Selvor() override;

  // A control by object name; an element of a control array is "Option1_5". Null when unknown.
  QWidget* Control(const QString& name) const;
  template <typename T>
  T* ControlAs(const QString& name) const {
    return qobject_cast<T*>(Control(name));
  }
  ClassicTextBox* TextBox(const QString& name) const { return ControlAs<ClassicTextBox>(name); }
  QTimer* Timer1() const { return timer1_; }

  // Window variables.
  int SelectedKey() const { return selectedKey_; }
  int EncryptEnabled() const { return encryptEnabled_; }
  ClassicTextBox* CurrentEditBox() const { return currentEditBox_; }
  const keytext::LanguageTable& EnglishTable() const { return englishTable_; }
  const keytext::LanguageTable& AlternateTable() const { return alternateTable_; }

  // Writes the information line.
  void SetInfo(const QString& text);

  // The reader connection; commands use it only inside RunReaderCommand.
  readerlink::ReaderLink& Link() { return *link_; }
  // The buffer every frame is built in: one feature report long, created each time the connect
  // step finds the reader. Null until then.
  std::vector<std::uint8_t>* CommandBuffer();

  // True while a handler runs; every other handler is refused meanwhile.
  bool IsBusy() const { return busy_; }
  // Runs an operator handler unless another one is running (or the program has ended); returns
  // whether it ran.
  bool RunExclusive(const std::function<void()>& handler);
  // Runs a reader command as RunExclusive does, but refuses it, with a note on the information
  // line and without touching the reader, while no CommandBuffer exists.
  bool RunReaderCommand(const std::function<void()>& command);
  // The open check that starts every reader command. When the reader cannot be found again,
  // OnReaderLost runs and every further check of the same command fails at once.
  bool EnsureReaderOpen();
  // What happens when the open check cannot find the reader again: the window stays open with
  // every text in place, one warning box, "Device not found", only "Refresh" usable. Hand it to
  // protocol senders as their onReaderLost.
  void OnReaderLost();

  // The table of the frame "Language": 0 "English", 1 "Others".
  int LanguageSelection() const;
  // Chooses the table as a click on its option does: "Others" enables "Select..." and
  // txtKeyFile, "English" disables them.
  void SelectLanguage(int index);

  // The control-code picker on CurrentEditBox: shows it modally and returns at once; when it
  // closes with "OK", that edit box receives the picker's whole text.
  void OpenControlCodePicker();
  // How the picker's last opening ended; readable after the picker has closed.
  const PickerOutcome& LastPickerOutcome() const { return pickerOutcome_; }

 private:
  void RunStartUp();
  void WireHandlers();
  void OnTimer1Tick();
  // The connect step: reset, search, and report the result.
  void ConnectReader();
  void ReportReaderNotFound();
  // Every control not tagged "X" follows `enabled`; then the covering panel and "Refresh" are
  // enabled whatever it was.
  void SetControlsEnabled(bool enabled);
  // Enter and Space in an edit box become "<CR>" and "<SP>" at the caret.
  bool InsertKeyToken(ClassicTextBox& box, int charCode);

  // The frame "Language" and the hidden language "Update" button (form1_language.cpp).
  void WireLanguageFrame();
  // "Select...": the key code file, remembered at once in the per-user settings.
  void SelectKeyCodeFile();
  // The hidden language "Update" button: the download on its own, with its outcome.
  void DownloadLanguage();
  // The language download inside a command: reads the key code file for "Others", sends the
  // selected table and writes "Language updated." when all of it was accepted. Failures of the
  // send are left to the caller; nullopt when an invalid key code file stopped the download.
  std::optional<protocol::SendResult> RunLanguageDownload();
  // The selected table, for "Others" read from the key code file first; null after an invalid
  // line.
  const keytext::LanguageTable* PrepareLanguageTable();
  // What the protocol senders work with; only inside RunReaderCommand.
  protocol::CommandContext ReaderCommandContext();
  // The information line, and a warning box when the outcome needs one.
  void ReportOutcome(const protocol::UpdateOutcome& outcome);

  // "Update" (form1_update.cpp): the edit boxes into the raw boxes, the language download, the
  // thirteen card texts and the decode settings.
  void WireUpdate();
  void UpdateReaderSettings();
  // Converts every edit box into its raw box; returns the raw boxes' texts in setting order.
  std::array<std::string, protocol::kCardTextCount> ConvertEditBoxes();
  protocol::DecodeSettings CurrentDecodeSettings() const;
  // "ASCII Table..." and a double-click on either delimiter edit box open the picker.
  void WireControlCodePicker();

  // "Save Settings..." and "Load Settings..." (form1_settings_files.cpp): the card-output
  // settings to and from a settings file; neither touches the reader.
  void WireSettingsFiles();
  void SaveSettings();
  void LoadSettings();
  // The window's items as a settings file holds them.
  keytext::WindowSettings SettingsFromWindow() const;
  // Puts one line read from a settings file into its control.
  void StoreSettingsLine(const keytext::SettingsLine& line);

  Form1Services services_;
  std::unique_ptr<readerlink::ReaderLink> link_;
  std::vector<QWidget*> controls_;
  QHash<QString, QWidget*> controlsByName_;
  QTimer* timer1_ = nullptr;

  int selectedKey_ = 0;
  int encryptEnabled_ = 1;
  ClassicTextBox* currentEditBox_ = nullptr;
  keytext::LanguageTable englishTable_{};
  keytext::LanguageTable alternateTable_{};
  std::optional<std::vector<std::uint8_t>> commandBuffer_;
  PickerOutcome pickerOutcome_;

  bool busy_ = false;
  bool ended_ = false;
  bool connectStepStarted_ = false;
  bool readerLostInCommand_ = false;
};

}  // namespace app
