#pragma once

// The main window: the card-output panels bound to the settings model, the connect step, and the
// discipline every handler follows (one at a time, reader commands only once a reader was found).
// The reader itself is driven by the reader session; the window phrases what it reports.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "app/card_output_panel.h"
#include "app/decode_panel.h"
#include "app/display_panel.h"
#include "app/encryption_panel.h"
#include "app/key_programming_panel.h"
#include "app/language_panel.h"
#include "app/picker_outcome.h"
#include "app/read_back_panel.h"
#include "app/user_dialogs.h"
#include "hidhost/device_watch.h"
#include "hidhost/hid_host.h"
#include "readerlink/reader_connection.h"
#include "readersim/simulated_bus.h"
#include "session/reader_presence.h"
#include "session/reader_session.h"

class QAction;
class QPushButton;

namespace app {

class LiveRegion;
struct OutcomeText;
class DeviceChangeNotifier;
class ProgrammedDataWindow;
class ReaderToolsWindow;
class TypingWindow;

inline constexpr const char* kDesignCaption = "MagStripe Card Reader Configuration Utility";
inline constexpr const char* kDeviceNotFoundMessage =
    "Device not found. Please attach the device and then run the program again.";
// The keys that open the keypad, display and encryption tools.
inline constexpr const char* kReaderToolsShortcut = "Ctrl+K";
// In an edit box: the control-code picker on that box.
inline constexpr const char* kPickerShortcut = "F4";
// The buttons of the main window's button row.
inline constexpr const char* kRefreshShortcut = "F5";
inline constexpr const char* kLoadShortcut = "Ctrl+O";
inline constexpr const char* kSaveShortcut = "Ctrl+S";
inline constexpr const char* kUpdateShortcut = "Ctrl+U";

// What the window is built on; tests hand in their own.
struct MainWindowServices {
  std::shared_ptr<hidhost::HidHost> host;
  // The wait before each open attempt of the reader search; none: DelayWithEvents.
  readerlink::DelayFunction delay;
  std::shared_ptr<UserDialogs> dialogs;
  // The per-user settings store (AppSettings::OpenUserStore in the program).
  std::shared_ptr<QSettings> settings;
  // The folder that holds the delivered germany.key.
  QString dataFolder;
  // The folder the save and open dialogs start in.
  QString dialogFolder;
  // Ends the program; none: close every window and leave the event loop.
  std::function<void()> endProgram;
  // Told when a connect step (the first search or "Refresh") has ended; may be none.
  std::function<void(session::ConnectResult)> connectStepDone;
  // What the information line says at start-up, and after the first search's own words (such as
  // a trace file that cannot be written); empty for nothing.
  QString startupNotice;
  // Tells of HID devices plugged in or pulled out; none: only "Refresh" looks for the reader.
  std::shared_ptr<hidhost::DeviceWatch> deviceWatch;
  // The clock that times the settling of device changes; none: the steady clock.
  std::function<std::chrono::steady_clock::time_point()> clock;
  // The simulated reader, when the window runs on the simulated bus: the background's menu pulls
  // it out and plugs it in again.
  std::optional<readersim::SimulatedReaderBus> simulatedReader;
};

// The caption's version part: " V1.0R3" for 1, 0, 3.
QString VersionSuffix(int major, int minor, int revision);

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowServices services, QWidget* parent = nullptr);
  ~MainWindow() override;

  session::ReaderSession& Session() { return *session_; }

  // Window variables.
  int SelectedKey() const { return selectedKey_; }
  int EncryptEnabled() const { return encryption_->EncryptEnabled(); }
  ClassicTextBox* CurrentEditBox() const { return cardOutput_->CurrentEditBox(); }

  // Writes the information line.
  void SetInfo(const QString& text);

  // True while a handler runs; every other handler is refused meanwhile.
  bool IsBusy() const { return busy_; }
  // Runs an operator handler unless another one is running (or the program has ended); returns
  // whether it ran.
  bool RunExclusive(const std::function<void()>& handler);
  // Runs a reader command as RunExclusive does, but refuses it, with a note on the information
  // line and without touching the reader, while no reader was ever found.
  bool RunReaderCommand(const std::function<void()>& command);
  // A command of the reader tools window: run as RunReaderCommand, with what it writes to the
  // information line shown on the tools window's status line too and its boxes belonging to
  // that window.
  bool RunToolsCommand(const std::function<void()>& command);

  // The table of the frame "Language": 0 "English", 1 "Others".
  int LanguageSelection() const { return language_->Selection(); }
  void SelectLanguage(int index) { language_->Select(index); }

  // The control-code picker on CurrentEditBox: shows it modally and returns at once; when it
  // closes with "OK", that edit box receives the picker's whole text.
  void OpenControlCodePicker();
  // The same on `box`, as its context menu and kPickerShortcut open it; CurrentEditBox stays.
  void OpenControlCodePicker(ClassicTextBox* box);
  const PickerOutcome& LastPickerOutcome() const { return pickerOutcome_; }

  // The tool window with the keypad, display and encryption controls.
  void OpenReaderTools();
  ReaderToolsWindow& ReaderTools() const { return *tools_; }

  // The window "What the reader types", following the boxes of this window.
  void OpenTypingWindow();
  TypingWindow& Typing() const { return *typing_; }

  // Everything the controls hold, as the settings model.
  session::ReaderSettings CurrentSettings() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RunStartUp();
  void WireHandlers();
  void WireReaderToolsAccess();
  void WireTypingWindowAccess();
  // The row of buttons at the window's foot, in screen coordinates.
  QRect ButtonRowOnScreen() const;
  void OnTimer1Tick();
  // The connect step: reset, search, and report the result.
  void ConnectReader();
  void ReportReaderNotFound();
  // The reader is attached, but this user cannot use it: the same state as "not found", with
  // its own warning and information line.
  void ReportReaderNotAccessible(const readerlink::InaccessibleReader& reader);
  // Every control not tagged "X" follows `enabled` ("全部下載" only once a complete read-back
  // was kept); then the covering panel and "Refresh" are enabled whatever it was.
  void SetControlsEnabled(bool enabled);

  // "Select...": the key code file, remembered at once in the per-user settings.
  void SelectKeyCodeFile();
  // "Update" and the hidden language "Update" button: the session's command, then its outcome.
  void UpdateReaderSettings();
  void DownloadLanguage();
  // The reader tools window's commands: the read-back and its re-send, the key texts, the
  // display.
  void WireReaderToolsHandlers();
  void ReadProgrammedData();
  void DownloadAll();
  void ProgramKeys();
  void SendDisplayCommand(DisplayPanel::Button button);
  // The programmed-data window, created hidden when there is none.
  ProgrammedDataWindow& ProgrammedData();

  // The key code file's own box, shown while the download runs.
  void ReportKeyCodeFileProblem(const session::KeyCodeFileReport& report);
  // The information line and, when needed, one warning box; a lost reader also leaves the window
  // in its "reader not found" state.
  void ReportOutcome(const OutcomeText& outcome, bool readerLost);
  // Tells the operator, when `readerBusy`, that another command held the reader and nothing was
  // sent; returns `readerBusy`.
  bool ReportedReaderBusy(bool readerBusy);

  void SaveSettings();
  void LoadSettings();

  // Readers plugged in and pulled out (main_window_plug.cpp). The watch starts with the window;
  // a watch that cannot start is told on the information line with the start-up notice.
  void StartDeviceWatch();
  void OnDeviceChange(const hidhost::DeviceChange& change);
  // Runs the settle timer until the changes noted so far have settled.
  void ArmDeviceChangeTimer();
  void OnDeviceChangesSettled();
  void ReportReaderUnplugged();
  // The background menu's "Unplug the simulated reader" and "Plug in the simulated reader".
  void WireSimulatedReaderPlug();
  void ShowSimulatedReaderPlug();

  MainWindowServices services_;
  std::unique_ptr<session::ReaderSession> session_;
  std::unique_ptr<session::ReaderPresence> presence_;
  DeviceChangeNotifier* deviceChanges_ = nullptr;
  QTimer* deviceChangeTimer_ = nullptr;
  QAction* unplugSimulatedReader_ = nullptr;
  QAction* plugSimulatedReader_ = nullptr;
  // The connect step runs because a device came or went: it shows no box when it finds nothing.
  bool connectQuietly_ = false;
  std::vector<QWidget*> controls_;
  ReaderToolsWindow* tools_ = nullptr;
  TypingWindow* typing_ = nullptr;
  QTimer* connectTimer_ = nullptr;
  CardOutputPanel* cardOutput_ = nullptr;
  std::unique_ptr<LanguagePanel> language_;
  std::unique_ptr<DecodePanel> decode_;
  std::unique_ptr<EncryptionPanel> encryption_;
  KeyProgrammingPanel* keys_ = nullptr;
  std::unique_ptr<DisplayPanel> display_;
  std::unique_ptr<ReadBackPanel> readBack_;
  // Deleted when the operator closes it; the next read-back creates it again.
  QPointer<ProgrammedDataWindow> programmedData_;
  QWidget* coveringPanel_ = nullptr;
  // The information line's messages, announced to screen readers.
  LiveRegion* infoAnnouncer_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QPushButton* loadButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* updateButton_ = nullptr;
  QPushButton* asciiTableButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;

  int selectedKey_ = 0;
  PickerOutcome pickerOutcome_;

  bool busy_ = false;
  bool ended_ = false;
  bool connectStepStarted_ = false;
  // A command of the reader tools window is running.
  bool toolsCommandRunning_ = false;
  // The close box was pressed while a handler ran; the window closes once it is done.
  bool closeRequested_ = false;
};

}  // namespace app
