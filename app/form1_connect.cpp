// The connect step, the enabling of the controls and the rules every reader command follows.

#include "app/app_settings.h"
#include "app/busy_cursor.h"
#include "app/form1_selvor.h"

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

std::vector<std::uint8_t>* Form1Selvor::CommandBuffer() {
  return commandBuffer_ ? &*commandBuffer_ : nullptr;
}

bool Form1Selvor::RunExclusive(const std::function<void()>& handler) {
  if (busy_ || ended_) return false;
  const BusyFlag busy(busy_);
  readerLostInCommand_ = false;
  handler();
  return true;
}

bool Form1Selvor::RunReaderCommand(const std::function<void()>& command) {
  if (busy_ || ended_) return false;
  if (!commandBuffer_) {
    SetInfo("No reader connected yet. Attach the reader and press \"Refresh\".");
    return false;
  }
  return RunExclusive(command);
}

bool Form1Selvor::EnsureReaderOpen() {
  // Once the reader was lost, the rest of the command is not attempted: no second search.
  if (readerLostInCommand_) return false;
  return link_->EnsureReaderOpen([this] { OnReaderLost(); });
}

void Form1Selvor::OnReaderLost() {
  if (readerLostInCommand_) return;
  readerLostInCommand_ = true;
  ReportReaderNotFound();
}

void Form1Selvor::OnTimer1Tick() {
  // Refresh may have run the first connect step already.
  if (connectStepStarted_) return;
  // Another handler is running: try again on a later tick.
  if (!RunExclusive([this] { ConnectReader(); })) timer1_->start();
}

void Form1Selvor::ConnectReader() {
  connectStepStarted_ = true;
  const BusyCursor hourglass;
  link_->ResetReaderConnection();
  link_->OpenReader();
  if (!link_->Connection().ErrorText.empty()) return;
  if (link_->IsOpen() && link_->FeatureReportLength() > 0) {
    commandBuffer_.emplace(link_->FeatureReportLength(), std::uint8_t{0});
    SetInfo("Device Found");
    SetControlsEnabled(true);
  } else {
    ReportReaderNotFound();
  }
}

void Form1Selvor::ReportReaderNotFound() {
  services_.dialogs->Warning(kProgramTitle, kDeviceNotFoundMessage);
  SetInfo("Device not found");
  SetControlsEnabled(false);
}

void Form1Selvor::SetControlsEnabled(bool enabled) {
  for (QWidget* control : controls_) {
    if (control->property("tag").toString() != QStringLiteral("X")) control->setEnabled(enabled);
  }
  Control("Picture1")->setEnabled(true);
  Control("Command14")->setEnabled(true);
}

}  // namespace app
