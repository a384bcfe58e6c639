// Program entry: reads the command line, picks the HID access (the machine's devices, or the
// simulated reader on request) and opens the main window.

#include <cstdio>
#include <cstdlib>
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
#include "hidhost/platform_device_watch.h"
#include "hidhost/sim_device_watch.h"
#include "readersim/host_choice.h"

namespace {

// The exit status of a command line the program cannot take.
constexpr int kExitUsage = 2;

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

// The options the window system takes out of the command line itself (Qt's own, for X11 and
// for every platform); they are known here so that they are not reported as unknown.
void AcceptWindowSystemOptions(QCommandLineParser& parser) {
  const QStringList withValue = {"platform",
                                 "platformpluginpath",
                                 "platformtheme",
                                 "plugin",
                                 "qwindowgeometry",
                                 "qwindowicon",
                                 "qwindowtitle",
                                 "session",
                                 "style",
                                 "stylesheet",
                                 "display",
                                 "geometry",
                                 "title",
                                 "name",
                                 "visual",
                                 "ncols",
                                 "cmap",
                                 "inputstyle",
                                 "qmljsdebugger",
                                 "fontengine",
                                 "dialogs",
                                 "im",
                                 "bg",
                                 "background",
                                 "fg",
                                 "foreground",
                                 "btn",
                                 "button",
                                 "font",
                                 "fn"};
  const QStringList flags = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
  for (const QString& name : withValue) {
    QCommandLineOption option(name, QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const QString& name : flags) {
    QCommandLineOption option(name);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// Reads the command line before any window system is needed: "--help" and "--version" print
// and end the program, and a mistake (an unknown option, say) is reported on standard error
// with exit status 2, also where no display could be opened.
void CheckCommandLine(int& argc, char* argv[]) {
  const QCoreApplication commandLine(argc, argv);
  NameTheProgram();
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  AcceptWindowSystemOptions(parser);
  const bool parsed = parser.parse(QCoreApplication::arguments());
  // The program takes no arguments besides its options.
  if (!parsed || !parser.positionalArguments().isEmpty()) {
    const QString error = parsed ? QStringLiteral("Unexpected argument '%1'.")
                                       .arg(parser.positionalArguments().constFirst())
                                 : parser.errorText();
    std::fprintf(stderr, "%s: %s\nRun \"%s --help\" to see the options.\n", app::kProgramTitle,
                 qPrintable(error), app::kProgramTitle);
    std::exit(kExitUsage);
  }
  if (parser.isSet("help")) parser.showHelp();
  if (parser.isSet("version")) parser.showVersion();
}

}  // namespace

int main(int argc, char* argv[]) {
  CheckCommandLine(argc, argv);
  QApplication application(argc, argv);
  NameTheProgram();
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.process(application);

  auto dialogs = std::make_shared<app::QtUserDialogs>();
  app::MainWindowServices services;
  QString traceNotice;
  readersim::HidHostChoice choice = readersim::ChooseHidHostAndBus(
      parser.isSet(kSimulatedReader),
      [&traceNotice](const std::filesystem::path& file, const std::string& reason) {
        std::fprintf(stderr, "%s\n",
                     app::TraceProblemConsoleMessage(file.string(), reason).c_str());
        // Told at start-up, the information line says it too; later only the console does.
        if (traceNotice.isNull())
          traceNotice = QString::fromStdString(app::TraceProblemInfo(reason));
      });
  services.host = choice.host;
  // The window notices a reader plugged in or pulled out: on the simulated bus, the bus tells
  // (and the background's menu plugs the reader); otherwise the system does.
  if (choice.simulated) {
    services.deviceWatch = std::make_shared<hidhost::SimDeviceWatch>(choice.simulated->bus);
  } else {
    services.deviceWatch = hidhost::CreatePlatformDeviceWatch();
  }
  services.simulatedReader = std::move(choice.simulated);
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
  window.show();
  return QApplication::exec();
}
