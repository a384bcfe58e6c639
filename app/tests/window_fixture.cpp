/*
 * Puts the application's main window on simulated devices, scripted dialogs and a clock that moves
 * only by hand. Open copies the fixture's members into a service bundle and builds the window from
 * it, so optional services must be set before that call. The callbacks in the bundle capture the
 * fixture and write waits, connect results and the program's end back into members a test can
 * read. Timer ticks are sent to the window's timers directly instead of being waited for, so the
 * test decides when each step runs.
 */
#include "window_fixture.h"

#include "testsupport/recording_sim_device.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QTimerEvent>

#include "build_config.h"

namespace apptest {

void ScriptedDialogs::Warning(const QString& title, const QString& text) {
  // The call is recorded before the hook runs, so duringBox can already inspect this box as the
  // last entry of calls. The hourglass is sampled here, before the hook could change it.
  calls.push_back({"Warning", title, text, HourglassUp(), {}, {}, {}, Owner()});
  if (duringBox) duringBox();
}

void ScriptedDialogs::Message(const QString& title, const QString& text) {
  calls.push_back({"Message", title, text, HourglassUp(), {}, {}, {}, Owner()});
  if (duringBox) duringBox();
}

bool ScriptedDialogs::ConfirmOkCancel(const QString& title, const QString& text) {
  calls.push_back({"Confirm", title, text, HourglassUp(), {}, {}, {}, Owner()});
  if (duringBox) duringBox();
  // The queue is looked at only after duringBox has run, so the hook can still supply the answer
  // to this very box.
  if (confirmAnswers.empty()) return false;
  const bool ok = confirmAnswers.front();
  confirmAnswers.pop_front();
  return ok;
}

std::optional<QString> ScriptedDialogs::OpenFileName(const QString& title, const QString& folder,
                                                     const QString& qtFilter,
                                                     const QString& fileName) {
  return FileDialog("Open", title, folder, qtFilter, fileName);
}

std::optional<QString> ScriptedDialogs::SaveFileName(const QString& title, const QString& folder,
                                                     const QString& qtFilter,
                                                     const QString& fileName) {
  return FileDialog("Save", title, folder, qtFilter, fileName);
}

std::optional<QString> ScriptedDialogs::FileDialog(const QString& kind, const QString& title,
                                                   const QString& folder, const QString& qtFilter,
                                                   const QString& fileName) {
  // File dialogs have no message text, so that field stays empty, and duringBox is not run for
  // them.
  calls.push_back({kind, title, QString(), HourglassUp(), folder, qtFilter, fileName, Owner()});
  if (fileAnswers.empty()) return std::nullopt;
  // Taken apart rather than moved whole: GCC's optimiser misreads a moved optional QString.
  const bool chosen = fileAnswers.front().has_value();
  const QString name = chosen ? *fileAnswers.front() : QString();
  fileAnswers.pop_front();
  if (!chosen) return std::nullopt;
  return name;
}

QWidget* Control(const app::MainWindow& window, const QString& name) {
  return window.findChild<QWidget*>(name);
}

QTimer* Timer1(const app::MainWindow& window) {
  return window.findChild<QTimer*>("Timer1");
}

bool HourglassUp() {
  // Qt returns null here when no override cursor is set, and otherwise only the topmost one of its
  // stack.
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

hidhost::SimDeviceConfig ForeignDevice(const std::string& path) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.attributes.VendorID = buildconfig::READER_VENDOR_ID;
  // The cast keeps the sum in 16 bits; even a product of 0xFFFF would wrap to 0 and still differ
  // from the reader's.
  config.attributes.ProductID = static_cast<std::uint16_t>(buildconfig::READER_PRODUCT_ID + 1);
  config.caps.FeatureReportByteLength = 9;
  config.device = std::make_shared<testsupport::RecordingSimDevice>();
  return config;
}

hidhost::SimDeviceConfig ReaderDevice(const std::string& path, std::uint16_t featureLength) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.attributes.VendorID = buildconfig::READER_VENDOR_ID;
  config.attributes.ProductID = buildconfig::READER_PRODUCT_ID;
  config.caps.FeatureReportByteLength = featureLength;
  config.device = std::make_shared<testsupport::RecordingSimDevice>();
  return config;
}

// The settings path is built from folder, which is declared before settings and therefore exists
// by now.
WindowFixture::WindowFixture()
    : settings(std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat)) {
}

// The window is the last member declared and so the first destroyed; callbacks it makes while
// closing still find the members they write to.
WindowFixture::~WindowFixture() = default;

app::MainWindow& WindowFixture::Open() {
  app::MainWindowServices services;
  services.host = host ? host : std::shared_ptr<hidhost::HidHost>(bus);
  services.delay = [this](double milliseconds) {
    delays.push_back(milliseconds);
    if (duringDelay) duringDelay();
  };
  services.dialogs = dialogs;
  services.settings = settings;
  services.dataFolder = programFolder;
  services.dialogFolder = programFolder;
  services.startupNotice = startupNotice;
  services.deviceWatch = deviceWatch;
  services.simulatedReader = simulatedReader;
  services.keyCapture = keyCapture;
  services.clock = [this] { return now; };
  services.endProgram = [this] { ++endProgramCalls; };
  services.connectStepDone = [this](session::ConnectResult result) {
    connectSteps.push_back(result);
  };
  window = std::make_unique<app::MainWindow>(std::move(services));
  return *window;
}

QTimer* DeviceChangeTimer(const app::MainWindow& window) {
  return window.findChild<QTimer*>("deviceChangeTimer");
}

void WindowFixture::FireTimer1() {
  // QTimer reacts only to a timer event that carries its own id, so the tick is built with that
  // id. Open must have run first.
  QTimerEvent tick(Timer1(*window)->timerId());
  QCoreApplication::sendEvent(Timer1(*window), &tick);
}

bool WindowFixture::SettleDeviceChanges() {
  // The clock is moved before the tick is sent, so code that reads it in answer to the tick sees
  // the later time. An interval of 300 ms moves it by exactly 300 ms.
  QTimer* timer = DeviceChangeTimer(*window);
  if (!timer->isActive()) return false;
  // The clock stood still since the timer was started for the time the changes settle.
  now += std::chrono::milliseconds(timer->interval());
  QTimerEvent tick(timer->timerId());
  QCoreApplication::sendEvent(timer, &tick);
  return true;
}

app::MainWindow& WindowFixture::OpenAndConnect() {
  Open();
  FireTimer1();
  return *window;
}

}  // namespace apptest
