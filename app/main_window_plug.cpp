// Readers plugged in and pulled out: the device watch on the event loop, the settle timer, and
// what the window does with what the session makes of a settled burst of changes.

#include <algorithm>
#include <chrono>

#include <QAction>

#include "app/device_change_notifier.h"
#include "app/main_window.h"
#include "app/plug_wording.h"
#include "app/reader_tools_window.h"

namespace app {

namespace {

std::chrono::steady_clock::time_point SteadyNow() {
  return std::chrono::steady_clock::now();
}

}  // namespace

void MainWindow::StartDeviceWatch() {
  if (!services_.clock) services_.clock = SteadyNow;
  presence_ = std::make_unique<session::ReaderPresence>(*session_);
  deviceChangeTimer_ = new QTimer(this);
  deviceChangeTimer_->setObjectName("deviceChangeTimer");
  deviceChangeTimer_->setSingleShot(true);
  connect(deviceChangeTimer_, &QTimer::timeout, this, &MainWindow::OnDeviceChangesSettled);
  if (!services_.deviceWatch) return;
  deviceChanges_ = new DeviceChangeNotifier(
      services_.deviceWatch,
      [this](const hidhost::DeviceChange& change) { OnDeviceChange(change); }, this);
  if (const std::optional<fileio::Failure> failure = deviceChanges_->Start()) {
    const QString notice =
        QString::fromLatin1(kNoDeviceWatchNotice).arg(QString::fromStdString(failure->reason));
    services_.startupNotice =
        services_.startupNotice.isEmpty() ? notice : services_.startupNotice + ". " + notice;
  }
}

void MainWindow::OnDeviceChange(const hidhost::DeviceChange& change) {
  // The first connect step looks for the reader anyway.
  if (services_.simulatedReader) ShowSimulatedReaderPlug();
  if (!connectStepStarted_ || ended_) return;
  presence_->Note(change, services_.clock());
  ArmDeviceChangeTimer();
}

void MainWindow::ArmDeviceChangeTimer() {
  const std::optional<std::chrono::steady_clock::time_point> settles = presence_->SettlesAt();
  if (!settles) {
    deviceChangeTimer_->stop();
    return;
  }
  const auto remaining =
      std::chrono::ceil<std::chrono::milliseconds>(*settles - services_.clock()).count();
  deviceChangeTimer_->start(static_cast<int>(std::max<decltype(remaining)>(remaining, 0)));
}

void MainWindow::OnDeviceChangesSettled() {
  if (ended_) return;
  // Another handler runs (a search waits, a box is open): the changes wait for its end.
  const bool ran = RunExclusive([this] {
    switch (presence_->Settle(services_.clock())) {
      case session::PresenceStep::None:
        break;
      case session::PresenceStep::Connect:
        connectQuietly_ = true;
        ConnectReader();
        connectQuietly_ = false;
        break;
      case session::PresenceStep::ReaderGone:
        ReportReaderUnplugged();
        break;
    }
  });
  if (ran) {
    // Changes that came during the handler (the search pumps events) have their own time.
    ArmDeviceChangeTimer();
  } else if (!ended_) {
    deviceChangeTimer_->start(static_cast<int>(session::SettleTimes().quiet.count()));
  }
}

void MainWindow::ReportReaderUnplugged() {
  // Every text stays as typed; the state is the one a failed "Refresh" leaves, without its box.
  SetInfo(kReaderUnpluggedInfo);
  tools_->ShowStatus(kReaderUnpluggedInfo);
  SetControlsEnabled(false);
}

void MainWindow::WireSimulatedReaderPlug() {
  if (!services_.simulatedReader) return;
  unplugSimulatedReader_ = new QAction(QString::fromLatin1(kUnplugSimulatedReader), this);
  unplugSimulatedReader_->setObjectName("actUnplugSimulatedReader");
  plugSimulatedReader_ = new QAction(QString::fromLatin1(kPlugInSimulatedReader), this);
  plugSimulatedReader_->setObjectName("actPlugSimulatedReader");
  // A cable is pulled whatever the window is doing: these are not the program's handlers.
  for (QAction* action : {unplugSimulatedReader_, plugSimulatedReader_}) {
    const bool present = action == plugSimulatedReader_;
    connect(action, &QAction::triggered, this, [this, present] {
      services_.simulatedReader->bus->SetPresent(services_.simulatedReader->place, present);
      ShowSimulatedReaderPlug();
    });
    coveringPanel_->addAction(action);
  }
  ShowSimulatedReaderPlug();
}

void MainWindow::ShowSimulatedReaderPlug() {
  const bool present = services_.simulatedReader->bus->IsPresent(services_.simulatedReader->place);
  unplugSimulatedReader_->setVisible(present);
  plugSimulatedReader_->setVisible(!present);
}

}  // namespace app
