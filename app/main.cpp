// Program entry: reads the command line, picks the HID access (the machine's devices, or the
// simulated reader on request) and opens the main window.

#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include "app/app_settings.h"
#include "app/install_folders.h"
#include "app/main_window.h"
#include "app/outcome_wording.h"
#include "app/qt_user_dialogs.h"
#include "build_config.h"
#include "readersim/host_choice.h"

namespace {

void NameTheProgram() {
  QCoreApplication::setApplicationName(app::kProgramTitle);
  QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                              .arg(buildconfig::VERSION_MAJOR)
                                              .arg(buildconfig::VERSION_MINOR)
                                              .arg(buildconfig::VERSION_REVISION));
}

const QCommandLineOption kSimulatedReader(
    "simulated-reader",
    "Work on a simulated HID bus with one emulated card reader instead of the devices attached "
    "to this machine (also chosen by the environment variable MSR_SIMULATED_READER=1).");

const QCommandLineOption kExitWhenConnected(
    "exit-when-connected",
    "End the program as soon as the first search for the reader has ended: exit status 0 when "
    "the reader was found, 1 otherwise (for timing the start-up).");

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(QString::fromLatin1(app::kDesignCaption));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(kSimulatedReader);
  parser.addOption(kExitWhenConnected);
}

// "--help" and "--version" print and end the program before any window system is needed. Other
// mistakes are reported once the window system has taken its own options (-platform, ...) out.
void AnswerHelpAndVersion(int& argc, char* argv[]) {
  const QCoreApplication commandLine(argc, argv);
  NameTheProgram();
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet("help")) parser.showHelp();
  if (parser.isSet("version")) parser.showVersion();
}

}  // namespace

int main(int argc, char* argv[]) {
  AnswerHelpAndVersion(argc, argv);
  QApplication application(argc, argv);
  NameTheProgram();
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.process(application);

  auto dialogs = std::make_shared<app::QtUserDialogs>();
  app::MainWindowServices services;
  QString traceNotice;
  services.host = readersim::ChooseHidHost(
      parser.isSet(kSimulatedReader),
      [&traceNotice](const std::filesystem::path& file, const std::string& reason) {
        std::fprintf(stderr, "%s\n",
                     app::TraceProblemConsoleMessage(file.string(), reason).c_str());
        // Told at start-up, the information line says it too; later only the console does.
        if (traceNotice.isNull())
          traceNotice = QString::fromStdString(app::TraceProblemInfo(reason));
      });
  services.startupNotice = traceNotice;
  services.dialogs = dialogs;
  services.settings = app::AppSettings::OpenUserStore();
  const app::InstallFolders folders = app::RunningInstallFolders();
  services.dataFolder = folders.dataFolder;
  services.dialogFolder = folders.dialogFolder;
  if (parser.isSet(kExitWhenConnected)) {
    services.connectStepDone = [](session::ConnectResult result) {
      QCoreApplication::exit(result == session::ConnectResult::Found ? 0 : 1);
    };
  }

  app::MainWindow window(std::move(services));
  dialogs->SetOwner(&window);
  window.show();
  return QApplication::exec();
}
