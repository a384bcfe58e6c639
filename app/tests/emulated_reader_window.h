#pragma once

// The main window connected to the emulated reader of the simulated bus, for the tests of the
// commands that write to the reader. Once connected, the bus log and the recorded waits start
// empty.

#include <vector>

#include <QtTest>

#include "readersim/simulated_bus.h"
#include "testsupport/reader_rig.h"
#include "testsupport/update_fixture.h"
#include "window_fixture.h"

namespace apptest {

// Frames written as literals, as the sender tests write them.
using testsupport::Bytes;
using testsupport::Frame131;

struct EmulatedReaderWindow {
  // `keyCodeFile`: the remembered key code file the window starts with; empty for none.
  explicit EmulatedReaderWindow(const QString& keyCodeFile = QString()) {
    fixture.bus = sim.bus;
    if (!keyCodeFile.isEmpty()) fixture.settings->setValue("KeyCode/File", keyCodeFile);
    fixture.OpenAndConnect();
    fixture.window->show();
    sim.bus->ClearLog();
    fixture.delays.clear();
  }

  app::MainWindow& Window() { return *fixture.window; }
  readersim::EmulatedReader& Reader() { return *sim.reader; }
  // Every set-feature request since the window connected, accepted or not.
  std::vector<Bytes> Sent() const { return sim.bus->SetFeatureReports(); }
  QString Info() { return QString::fromStdString(apptest::TextBox(Window(), "info")->Text()); }
  void Click(const char* name) {
    QTest::mouseClick(apptest::Control(Window(), name), Qt::LeftButton);
  }
  void Type(const char* box, const char* text) {
    QTest::keyClicks(apptest::TextBox(Window(), box), text);
  }
  // Opens the tool window with the keypad, read-back and display controls, as Ctrl+K does.
  void OpenTools() { Window().OpenReaderTools(); }
  bool Enabled(const char* name) { return apptest::Control(Window(), name)->isEnabled(); }

  readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
  WindowFixture fixture;
};

}  // namespace apptest
