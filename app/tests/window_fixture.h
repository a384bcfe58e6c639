#pragma once

// A main window on a simulated HID bus, with message boxes answered by a script, the search's
// waits recorded instead of waited, a settings file of its own and the program's end recorded.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include "app/main_window.h"
#include "app/user_dialogs.h"
#include "hidhost/device_watch.h"
#include "hidhost/sim_bus.h"
#include "readersim/simulated_bus.h"

namespace apptest {

// Records every box and file dialog and answers it; `duringBox` runs while a box would be open.
class ScriptedDialogs : public app::UserDialogs {
 public:
  struct Call {
    QString kind;  // "Warning", "Message", "Confirm", "Open" or "Save"
    QString title;
    QString text;
    bool hourglassUp;
    // File dialogs only: the folder, the filter and the name offered.
    QString folder{};
    QString filter{};
    QString fileName{};
    // The window the box belongs to.
    QWidget* owner = nullptr;
  };

  void Warning(const QString& title, const QString& text) override;
  void Message(const QString& title, const QString& text) override;
  bool ConfirmOkCancel(const QString& title, const QString& text) override;
  std::optional<QString> OpenFileName(const QString& title, const QString& folder,
                                      const QString& qtFilter, const QString& fileName) override;
  std::optional<QString> SaveFileName(const QString& title, const QString& folder,
                                      const QString& qtFilter, const QString& fileName) override;

  std::vector<Call> calls;
  std::function<void()> duringBox;
  // The answers, taken in order: true for OK; a path, or nullopt for the dialog's cancel. When
  // a queue is empty the answer is Cancel.
  std::deque<bool> confirmAnswers;
  std::deque<std::optional<QString>> fileAnswers;

 private:
  std::optional<QString> FileDialog(const QString& kind, const QString& title,
                                    const QString& folder, const QString& qtFilter,
                                    const QString& fileName);
};

// A control of the window (or of its tools window) by object name; null when there is none.
QWidget* Control(const app::MainWindow& window, const QString& name);
template <typename T>
T* ControlAs(const app::MainWindow& window, const QString& name) {
  return qobject_cast<T*>(Control(window, name));
}
inline app::ClassicTextBox* TextBox(const app::MainWindow& window, const QString& name) {
  return ControlAs<app::ClassicTextBox>(window, name);
}
// The one-shot timer that starts the first connect step.
QTimer* Timer1(const app::MainWindow& window);
// The timer that waits for a burst of device changes to settle.
QTimer* DeviceChangeTimer(const app::MainWindow& window);

// True while the hourglass is over the program's windows.
bool HourglassUp();

// A device the reader search examines and rejects (another product).
hidhost::SimDeviceConfig ForeignDevice(const std::string& path);
// A device with the reader's identifiers and the given feature report length.
hidhost::SimDeviceConfig ReaderDevice(const std::string& path, std::uint16_t featureLength = 131);

class WindowFixture {
 public:
  WindowFixture();
  ~WindowFixture();

  // Builds the window on `bus` (and the settings written so far).
  app::MainWindow& Open();
  // Delivers Timer1's tick as the timer's own event.
  void FireTimer1();
  // Moves the clock to the time the device changes noted so far settle, and delivers the settle
  // timer's tick; false (and nothing happens) while the timer is not running.
  bool SettleDeviceChanges();
  // Opens the window and runs its first connect step.
  app::MainWindow& OpenAndConnect();

  std::shared_ptr<hidhost::SimHidBus> bus = std::make_shared<hidhost::SimHidBus>();
  // When set, the window uses this HID access instead of `bus` (e.g. the program's own choice).
  std::shared_ptr<hidhost::HidHost> host;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  QTemporaryDir folder;
  std::shared_ptr<QSettings> settings;
  QString programFolder = QStringLiteral("/opt/msr");
  // What the information line says at start-up (MainWindowServices::startupNotice).
  QString startupNotice;
  // What the window watches for devices plugged in and pulled out; none by default.
  std::shared_ptr<hidhost::DeviceWatch> deviceWatch;
  // The simulated reader the background's menu plugs and unplugs; none by default.
  std::optional<readersim::SimulatedReaderBus> simulatedReader;
  // What reads the reader's own keyboard in a swipe test; none: the platform's capture.
  std::function<std::unique_ptr<typing::KeyCapture>()> keyCapture;
  // The window's clock; it moves only when a test moves it.
  std::chrono::steady_clock::time_point now{};
  // The milliseconds of every wait the reader search asked for.
  std::vector<double> delays;
  // Runs inside each recorded wait, where events would be processed.
  std::function<void()> duringDelay;
  int endProgramCalls = 0;
  // How each connect step ended, in order.
  std::vector<session::ConnectResult> connectSteps;
  std::unique_ptr<app::MainWindow> window;
};

}  // namespace apptest
