// The reader commands of the window: "Update", the language download on its own and "Select...".
// The session runs them; the window shows the hourglass and phrases what they did.

#include <QDir>

#include "app/app_settings.h"
#include "app/busy_cursor.h"
#include "app/file_dialogs.h"
#include "app/file_wording.h"
#include "app/main_window.h"
#include "app/outcome_wording.h"
#include "app/reader_tools_window.h"
#include "keytext/key_code_file.h"

namespace app {

namespace {
constexpr const char* kKeyCodeFileFilter = "(*.key)|*.key|(*.*)|*.*";
}  // namespace

void MainWindow::SelectKeyCodeFile() {
  const std::optional<QString> chosen =
      ShowOpenDialog(*services_.dialogs, {QStringLiteral("Open"), services_.dataFolder,
                                          QString::fromLatin1(kKeyCodeFileFilter), QString()});
  if (!chosen) return;
  const QString path = QDir::toNativeSeparators(*chosen);
  language_->SetKeyCodeFile(path);
  AppSettings settings(services_.settings);
  if (!settings.SetKeyCodeFile(path)) {
    services_.dialogs->Warning(kProgramTitle,
                               KeyCodeFileNotRememberedMessage(services_.settings->fileName()));
  }
}

void MainWindow::ReportKeyCodeFileProblem(const session::KeyCodeFileReport& report) {
  const QString path = QString::fromStdString(report.path);
  if (report.result.outcome == keytext::KeyCodeFileOutcome::InvalidLine) {
    services_.dialogs->Warning(
        kProgramTitle,
        QString::fromStdString(keytext::InvalidKeyCodeFileMessage(path.toStdString())));
    return;
  }
  // The download goes ahead with the table as it stands; the description says so.
  services_.dialogs->Message(QString::number(report.result.errorNumber),
                             QString::fromStdString(report.result.description));
}

void MainWindow::UpdateReaderSettings() {
  const session::ReaderSettings settings = CurrentSettings();
  cardOutput_->ShowRawTexts(session::RawTexts(settings));
  session::UpdateOutcome outcome;
  {
    const BusyCursor hourglass;
    SetInfo(QString());
    outcome = session_->Update(settings);
  }
  if (outcome.AnyAccepted()) {
    swipeSettings_ = settings;
    swipeSettingsFile_.clear();
  }
  if (ReportedReaderBusy(outcome.readerBusy)) return;
  ReportOutcome(DescribeUpdate(outcome), outcome.readerLost);
}

void MainWindow::DownloadLanguage() {
  session::LanguageOutcome outcome;
  {
    const BusyCursor hourglass;
    SetInfo(QString());
    outcome = session_->DownloadLanguage(CurrentSettings());
  }
  if (ReportedReaderBusy(outcome.readerBusy)) return;
  ReportOutcome(DescribeLanguageDownload(outcome), outcome.readerLost);
}

void MainWindow::ReportOutcome(const OutcomeText& outcome, bool readerLost) {
  const QString text = QString::fromStdString(outcome.infoText);
  SetInfo(text);
  if (outcome.warning) services_.dialogs->Warning(kProgramTitle, text);
  // Every text stays as typed; only "Refresh" is usable until the reader is found again.
  if (readerLost) {
    SetControlsEnabled(false);
    // The tools window goes grey too; its status line says what to do.
    tools_->ShowStatus(text);
  }
}

bool MainWindow::ReportedReaderBusy(bool readerBusy) {
  if (!readerBusy) return false;
  ReportOutcome({ReaderBusyMessage(session_->ReaderPath(), session_->ReaderWaitLimit()), true},
                false);
  return true;
}

}  // namespace app
