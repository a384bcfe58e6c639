// The commands of the reader tools window: reading the programmed data back and writing it to a
// reader again, programming key texts, and the display. The session runs them; the window shows
// the hourglass, the programmed-data window and the panels' answers, and phrases the outcomes.

#include <QAbstractButton>

#include "app/busy_cursor.h"
#include "app/main_window.h"
#include "app/outcome_wording.h"
#include "app/programmed_data_window.h"
#include "app/reader_tools_window.h"

namespace app {

void MainWindow::WireReaderToolsHandlers() {
  for (int key = 0; key < protocol::kKeyCount; ++key) {
    // Runs even while another handler is busy: it only mirrors the option, which has already
    // changed, into SelectedKey; a running command took its key number when it started.
    connect(keys_->KeyOption(key), &QAbstractButton::clicked, this,
            [this, key] { selectedKey_ = key; });
  }
  for (int index = 0; index < kSpecialKeyCount; ++index) {
    connect(keys_->SpecialKeyButton(index), &QAbstractButton::clicked, this,
            [this, index] { RunExclusive([this, index] { keys_->InsertSpecialKey(index); }); });
  }
  connect(keys_->ClearButton(), &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { keys_->ClearKeyTexts(); }); });
  connect(keys_->ProgramButton(), &QAbstractButton::clicked, this,
          [this] { RunToolsCommand([this] { ProgramKeys(); }); });
  connect(readBack_->ReadButton(), &QAbstractButton::clicked, this,
          [this] { RunToolsCommand([this] { ReadProgrammedData(); }); });
  connect(readBack_->WriteBackButton(), &QAbstractButton::clicked, this,
          [this] { RunToolsCommand([this] { DownloadAll(); }); });
  for (const DisplayButtonEntry& entry : kDisplayButtons) {
    const DisplayButton button = entry.button;
    connect(display_->ButtonOf(button), &QAbstractButton::clicked, this,
            [this, button] { RunToolsCommand([this, button] { SendDisplayCommand(button); }); });
  }
}

ProgrammedDataWindow& MainWindow::ProgrammedData() {
  if (!programmedData_) programmedData_ = new ProgrammedDataWindow(this);
  return *programmedData_;
}

void MainWindow::ReadProgrammedData() {
  session::ReadBackOutcome outcome;
  {
    const BusyCursor hourglass;
    SetInfo(QString());
    ProgrammedData().ClearReadBackBoxes();
    outcome = session_->ReadBack();
  }
  if (ReportedReaderBusy(outcome.readerBusy)) return;
  // The window shows what arrived, whatever failed, beside the main window.
  ProgrammedDataWindow& window = ProgrammedData();
  window.ShowReadBack(outcome);
  window.show();
  window.raise();
  // Only a complete read-back may be written back to a reader.
  readBack_->KeepStores(outcome.CompleteStores());
  ReportOutcome(DescribeReadBack(outcome), outcome.readerLost);
}

void MainWindow::DownloadAll() {
  const std::optional<protocol::ReadBackStores>& stores = readBack_->CompleteStores();
  if (!stores) return;
  session::ResendOutcome outcome;
  {
    const BusyCursor hourglass;
    SetInfo(QString());
    outcome = session_->Resend(*stores);
  }
  if (ReportedReaderBusy(outcome.readerBusy)) return;
  ReportOutcome(DescribeResend(outcome), false);
}

void MainWindow::ProgramKeys() {
  session::KeysOutcome outcome;
  {
    const BusyCursor hourglass;
    SetInfo(QString());
    outcome = session_->ProgramKeys(selectedKey_, keys_->TextToSend(protocol::KeyLayer::Upper),
                                    keys_->TextToSend(protocol::KeyLayer::Lower));
  }
  if (ReportedReaderBusy(outcome.readerBusy)) return;
  ReportOutcome(DescribeKeys(outcome), outcome.readerLost);
}

void MainWindow::SendDisplayCommand(DisplayPanel::Button button) {
  const DisplayPanel::Prepared prepared = display_->Prepare(button);
  if (!prepared.command) {
    ReportOutcome({prepared.refusal, true}, false);
    return;
  }
  session::DisplayOutcome outcome;
  {
    const BusyCursor hourglass;
    outcome = session_->Display(*prepared.command);
  }
  if (ReportedReaderBusy(outcome.readerBusy)) return;
  display_->ShowAnswer(outcome);
  // A command carried out writes nothing to the information line; the tools window's own
  // status line says it was done.
  if (outcome.AllAccepted()) {
    tools_->ShowStatus(QString::fromStdString(DescribeDisplayDone(*prepared.command)));
    return;
  }
  ReportOutcome(DescribeDisplay(outcome), outcome.readerLost);
}

}  // namespace app
