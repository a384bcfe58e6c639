// The window's buttons on the simulated reader, offscreen: "Update" (18 frames), "讀取編程數據"
// (the read-back, 58 requests) and "全部下載" (53 reports), per frame end to end, widget work
// included; and the memory the process holds after 10 000 "Update"s.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/user_dialogs.h"
#include "readersim/simulated_bus.h"

namespace {

// Any box or file dialog means the command did not simply work: the figure would be wrong.
class NoDialogs : public app::UserDialogs {
 public:
  void Warning(const QString&, const QString&) override { ++shown; }
  void Message(const QString&, const QString&) override { ++shown; }
  // The comma counts the box first and then answers Cancel, so no modal loop can hold up the run.
  bool ConfirmOkCancel(const QString&, const QString&) override { return ++shown, false; }
  std::optional<QString> OpenFileName(const QString&, const QString&, const QString&,
                                      const QString&) override {
    return ++shown, std::nullopt;
  }
  std::optional<QString> SaveFileName(const QString&, const QString&, const QString&,
                                      const QString&) override {
    return ++shown, std::nullopt;
  }
  int shown = 0;
};

// A shown window on its own simulated reader, with its tools opened. The callback given to the
// window captures `this`, so the object must stay where it was built.
struct Window {
  Window() {
    sim.bus->SetLogLimit(0);
    app::MainWindowServices services;
    services.host = sim.bus;
    // Waits return at once, so connecting costs no real time.
    services.delay = [](double) {};
    services.dialogs = dialogs;
    // An INI file in the temporary folder keeps the run away from the user's own settings.
    services.settings =
        std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    services.dataFolder = folder.path();
    services.dialogFolder = folder.path();
    services.connectStepDone = [this](session::ConnectResult result) {
      // Each connect step overwrites the flag, so it tells how the latest one ended.
      found = result == session::ConnectResult::Found;
    };
    window = std::make_unique<app::MainWindow>(std::move(services));
    window->show();
    // ClickPerFrame tests `found` straight after construction without running an event loop, so it
    // relies on this click having delivered the connect result by then.
    window->findChild<QAbstractButton*>("Command14")->click();
    window->OpenReaderTools();
  }

  // The button by its object name, in the window or its tool windows.
  QAbstractButton* Button(const char* name) {
    // Tool windows can be top-level widgets of their own, so a search from the main window alone
    // could miss their buttons. The first match wins, and null means no window has the name.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* button = top->findChild<QAbstractButton*>(name)) return button;
    }
    return nullptr;
  }

  readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
  std::shared_ptr<NoDialogs> dialogs = std::make_shared<NoDialogs>();
  QTemporaryDir folder;
  bool found = false;
  // Declared last and so destroyed first, while the folder, the dialogs and the `found` flag its
  // callback writes still exist.
  std::unique_ptr<app::MainWindow> window;
};

// Builds the window and clicks `prepare`, if given, once before timing starts; only the clicks on
// `button` are timed.
void ClickPerFrame(benchmark::State& state, const char* prepare, const char* button, int frames) {
  Window rig;
  if (prepare) rig.Button(prepare)->click();
  QAbstractButton* target = rig.Button(button);
  if (!rig.found || !target) {
    state.SkipWithError("the simulated reader or the button was not found");
    return;
  }
  for (auto _ : state) target->click();
  // Tested after the loop to keep it out of the timing; the count also covers boxes shown during
  // set-up and `prepare`.
  if (rig.dialogs->shown > 0) state.SkipWithError("a command showed a box");
  state.counters["per_frame"] = benchmark::Counter(
      frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void WindowUpdate(benchmark::State& state) {
  ClickPerFrame(state, nullptr, "Command_card", 18);
}
BENCHMARK(WindowUpdate)->Unit(benchmark::kMicrosecond);

void WindowReadBack(benchmark::State& state) {
  ClickPerFrame(state, nullptr, "UpLoad_Button", 5 + 53);
}
BENCHMARK(WindowReadBack)->Unit(benchmark::kMicrosecond);

void WindowWriteBack(benchmark::State& state) {
  // The read-back is clicked first so that the window has data from the reader to write back.
  ClickPerFrame(state, "UpLoad_Button", "DownLoad_All", 53);
}
BENCHMARK(WindowWriteBack)->Unit(benchmark::kMicrosecond);

// Resident memory of the process in KiB.
double ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Dropping the six characters of "VmRSS:" leaves the padded number and its unit; stod skips
    // the blanks and stops at the unit, so "VmRSS:  5120 kB" gives 5120.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  }
  // Reached when the file cannot be opened or has no such line.
  return 0;
}

// After a warm-up of 100 "Update"s, what 10 000 more add to the resident memory.
void WindowMemoryAfter10000Updates(benchmark::State& state) {
  Window rig;
  QAbstractButton* update = rig.Button("Command_card");
  // Memory taken on first use is allocated here, before the starting figure is read.
  for (int i = 0; i < 100; ++i) update->click();
  const double before = ResidentKiB();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) update->click();
  }
  state.counters["rss_before_KiB"] = before;
  state.counters["rss_growth_KiB"] = ResidentKiB() - before;
  if (rig.dialogs->shown > 0) state.SkipWithError("a command showed a box");
}
// One iteration fixes the total at 10 000 clicks; with more, the growth would cover a multiple of
// that.
BENCHMARK(WindowMemoryAfter10000Updates)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, because its constructor picks the platform; a value already
  // in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Widgets need this object first, which is why main is written out here. It also removes Qt's
  // own options from argv before the benchmark library reads the rest.
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
