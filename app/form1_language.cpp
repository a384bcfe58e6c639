// The frame "Language": the choice of table, the key code file and the language table download.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>

#include "app/app_settings.h"
#include "app/busy_cursor.h"
#include "app/file_dialogs.h"
#include "app/form1_controls.h"
#include "app/form1_selvor.h"
#include "keytext/key_code_file.h"
#include "protocol/language_download.h"

namespace app {

namespace {

constexpr const char* kKeyCodeFileFilter = "(*.key)|*.key|(*.*)|*.*";

QString LanguageOption(int index) {
  return QString::fromStdString(ArrayElementName("language", index));
}

}  // namespace

void Form1Selvor::WireLanguageFrame() {
  for (int index : {0, 1}) {
    // Runs even while another handler is busy: it only mirrors the option, which has already
    // changed, into the two controls; refusing it would leave them out of step.
    connect(ControlAs<QAbstractButton>(LanguageOption(index)), &QAbstractButton::clicked, this,
            [this, index] { SelectLanguage(index); });
  }
  connect(ControlAs<QAbstractButton>("Command15"), &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { SelectKeyCodeFile(); }); });
  connect(ControlAs<QAbstractButton>("DownLanguage"), &QAbstractButton::clicked, this,
          [this] { RunReaderCommand([this] { DownloadLanguage(); }); });
}

int Form1Selvor::LanguageSelection() const {
  return ControlAs<QAbstractButton>(LanguageOption(1))->isChecked() ? 1 : 0;
}

void Form1Selvor::SelectLanguage(int index) {
  QAbstractButton* option = ControlAs<QAbstractButton>(LanguageOption(index));
  if (!option) return;  // only 0 and 1 exist
  option->setChecked(true);
  const bool others = index != 0;
  Control("Command15")->setEnabled(others);
  Control("txtKeyFile")->setEnabled(others);
}

void Form1Selvor::SelectKeyCodeFile() {
  const std::optional<QString> chosen = ShowOpenDialog(
      *services_.dialogs, {QStringLiteral("Open"), services_.programFolder,
                           QString::fromLatin1(kKeyCodeFileFilter), QString()});
  if (!chosen) return;
  const QString path = QDir::toNativeSeparators(*chosen);
  ControlAs<QLineEdit>("txtKeyFile")->setText(path);
  AppSettings settings(services_.settings);
  if (!settings.SetKeyCodeFile(path)) {
    services_.dialogs->Warning(
        kProgramTitle,
        QStringLiteral("The key code file is chosen for now, but it cannot be remembered for the "
                       "next start: the settings file \"%1\" cannot be written. Make sure its "
                       "folder exists and may be written to, then choose the file again.")
            .arg(QDir::toNativeSeparators(services_.settings->fileName())));
  }
}

const keytext::LanguageTable* Form1Selvor::PrepareLanguageTable() {
  if (LanguageSelection() == 0) return &englishTable_;

  const QString path = ControlAs<QLineEdit>("txtKeyFile")->text();
  // The window repaints between the lines; operator input waits, as the busy guard is on.
  const keytext::KeyCodeFileResult result =
      keytext::ReadKeyCodeFile(QFileInfo(path).filesystemFilePath(), alternateTable_, [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
  switch (result.outcome) {
    case keytext::KeyCodeFileOutcome::Read:
      break;
    case keytext::KeyCodeFileOutcome::InvalidLine:
      services_.dialogs->Warning(
          kProgramTitle,
          QString::fromStdString(keytext::InvalidKeyCodeFileMessage(path.toStdString())));
      return nullptr;
    case keytext::KeyCodeFileOutcome::Failed:
      // The download goes ahead with the table as it stands; the description says so.
      services_.dialogs->Message(QString::number(result.errorNumber),
                                 QString::fromStdString(result.description));
      break;
  }
  return &alternateTable_;
}

std::optional<protocol::SendResult> Form1Selvor::RunLanguageDownload() {
  const BusyCursor hourglass;
  const keytext::LanguageTable* table = PrepareLanguageTable();
  if (!table) return std::nullopt;
  SetInfo(QString());
  protocol::CommandContext context = ReaderCommandContext();
  const protocol::SendResult result = protocol::SendLanguageTable(context, *table);
  if (result == protocol::SendResult::Sent) SetInfo(QStringLiteral("Language updated."));
  return result;
}

void Form1Selvor::DownloadLanguage() {
  const std::optional<protocol::SendResult> result = RunLanguageDownload();
  // An invalid key code file has had its own message, and a lost reader has been reported.
  if (!result || *result == protocol::SendResult::ReaderLost) return;
  ReportOutcome(protocol::DescribeLanguageDownload(*result, link_->FeatureReportLength()));
}

protocol::CommandContext Form1Selvor::ReaderCommandContext() {
  return {*link_, *commandBuffer_, [this] { OnReaderLost(); }};
}

void Form1Selvor::ReportOutcome(const protocol::UpdateOutcome& outcome) {
  const QString text = QString::fromStdString(outcome.infoText);
  SetInfo(text);
  if (outcome.warning) services_.dialogs->Warning(kProgramTitle, text);
}

}  // namespace app
