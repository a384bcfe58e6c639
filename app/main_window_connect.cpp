// The connect step, the enabling of the controls and the rules every handler follows.

#include "app/app_settings.h"
#include "app/busy_cursor.h"
#include "app/code_page_text.h"
#include "app/main_window.h"
#include "app/outcome_wording.h"
#include "app/reader_tools_window.h"

namespace app {

namespace {

// A guard that marks the window busy for as long as it lives.
class BusyFlag {
 public:
  explicit BusyFlag(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyFlag() { busy_ = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  bool& busy_;
};

}  // namespace

bool MainWindow::RunExclusive(const std::function<void()>& handler) {
  if (busy_ || ended_) return false;
  {
    const BusyFlag busy(busy_);
    handler();
  }
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
  return true;
}

bool MainWindow::RunReaderCommand(const std::function<void()>& command) {
  if (busy_ || ended_) return false;
  if (!session_->HasCommandBuffer()) {
    SetInfo(kNoReaderYetMessage);
    return false;
  }
  return RunExclusive(command);
}

bool MainWindow::RunToolsCommand(const std::function<void()>& command) {
  if (busy_ || ended_) return false;
  const DialogOwnerScope owner(*services_.dialogs, tools_);
  toolsCommandRunning_ = true;
  const bool ran = RunReaderCommand(command);
  toolsCommandRunning_ = false;
  return ran;
}

void MainWindow::OnTimer1Tick() {
  // Refresh may have run the first connect step already.
  if (connectStepStarted_) return;
  // Another handler is running: try again on a later tick.
  if (!RunExclusive([this] { ConnectReader(); })) connectTimer_->start();
}

void MainWindow::ConnectReader() {
  connectStepStarted_ = true;
  const BusyCursor hourglass;
  const session::ConnectOutcome outcome = session_->Connect();
  switch (outcome.result) {
    case session::ConnectResult::SetupFailed:
      break;
    case session::ConnectResult::Found:
      SetInfo("Device Found");
      tools_->ShowStatus(QStringLiteral("Device Found"));
      SetControlsEnabled(true);
      break;
    case session::ConnectResult::NotFound:
      ReportReaderNotFound();
      break;
    case session::ConnectResult::NotAccessible:
      ReportReaderNotAccessible(*outcome.inaccessible);
      break;
  }
  // The start-up notice stays in view after the first search's own words.
  if (!services_.startupNotice.isEmpty()) {
    const QString said = ToQString(cardOutput_->Info()->Text());
    SetInfo(said.isEmpty() ? services_.startupNotice : said + ". " + services_.startupNotice);
    services_.startupNotice.clear();
  }
  if (services_.connectStepDone) services_.connectStepDone(outcome.result);
}

void MainWindow::ReportReaderNotAccessible(const readerlink::InaccessibleReader& reader) {
  const QString message = QString::fromStdString(InaccessibleReaderMessage(reader));
  if (!connectQuietly_) services_.dialogs->Warning(kProgramTitle, message);
  SetInfo(kReaderNotAccessibleInfo);
  // The tools window's controls are grey too; its status line says why and what to do.
  tools_->ShowStatus(message);
  SetControlsEnabled(false);
}

void MainWindow::ReportReaderNotFound() {
  if (!connectQuietly_) services_.dialogs->Warning(kProgramTitle, kDeviceNotFoundMessage);
  SetInfo("Device not found");
  tools_->ShowStatus(kToolsNoReaderStatus);
  SetControlsEnabled(false);
}

void MainWindow::SetControlsEnabled(bool enabled) {
  for (QWidget* control : controls_) {
    if (control->property("tag").toString() != QStringLiteral("X")) control->setEnabled(enabled);
  }
  // "全部下載" only once a complete read-back has given it something to write.
  readBack_->FollowReader(enabled);
  coveringPanel_->setEnabled(true);
  refreshButton_->setEnabled(true);
}

}  // namespace app
