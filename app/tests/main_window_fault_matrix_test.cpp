// Every reader command of the window against every fault position: the n-th feature request
// refused, or the reader unplugged just before it. Each time the requests sent are the fault-free
// run's up to the fault (then, for a refusal, only the senders after the failed one), the failed
// request closes the connection, one warning says what happened and the information line says
// the same, the bus holds nothing beyond the one connection, and after "Refresh" (or at once,
// for a command that reopens the reader itself) the command works again. The connect step is
// run against each call of its search failing.

#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "emulated_reader_window.h"
#include "testsupport/fault_matrix.h"
#include "testsupport/programmed_reader.h"

using testsupport::Fault;
using testsupport::FeatureRequest;
using testsupport::RequestShape;

namespace {

constexpr const char* kRefresh = "Command14";

struct WindowCommand {
  const char* name;
  RequestShape shape;
  // Puts the window where the command's button can be pressed (tool window, typed texts, a
  // complete read-back); runs before the fault is armed.
  std::function<void(apptest::EmulatedReaderWindow&)> prepare;
  const char* button;
  // The information line after success; empty: the line stays as it was.
  QString success;
  // How the information line starts after a fault at request n.
  std::function<QString(int n)> failure;
  // False for the write-back: without an open check of its own, it needs "Refresh" first.
  bool reopensItself = true;
};

std::function<QString(int)> Says(const char* start) {
  return [start](int) { return QString(start); };
}

void OpenTools(apptest::EmulatedReaderWindow& rig) {
  rig.OpenTools();
}

WindowCommand Display(const char* name, const char* button, bool read,
                      std::function<void(apptest::EmulatedReaderWindow&)> typed = nullptr) {
  return {name,
          testsupport::DisplayShape(read),
          [typed](apptest::EmulatedReaderWindow& rig) {
            rig.OpenTools();
            if (typed) typed(rig);
          },
          button,
          QString(),
          Says("Display command not carried out: ")};
}

std::vector<WindowCommand> Commands() {
  return {
      {"Update", testsupport::UpdateShape(),
       [](apptest::EmulatedReaderWindow& rig) { rig.Type("tk1_prefix_01", "T1"); }, "Command_card",
       "MSR Updated.", Says("Not written: ")},
      {"ReadBack", testsupport::ReadBackShape(), OpenTools, "UpLoad_Button", "Data updated.",
       Says("Not read: ")},
      {"WriteBack", testsupport::ResendShape(),
       [](apptest::EmulatedReaderWindow& rig) {
         rig.OpenTools();
         rig.Click("UpLoad_Button");
       },
       "DownLoad_All", "Data updated.",
       [](int n) {
         return n == 1 ? QString("Nothing written: the reader refused the first of the 53")
                       : QString("Written: %1 of the 53 stored reports.").arg(n - 1);
       },
       false},
      {"Keys", testsupport::KeysShape(),
       [](apptest::EmulatedReaderWindow& rig) {
         rig.OpenTools();
         rig.Click("Option1_9");
         rig.Type("TextUp", "up");
         rig.Type("TextDown", "down");
       },
       "Command3", "Keyboard updated.", Says("Not written: ")},
      Display("DisplayClear", "Command1", false),
      Display("DisplaySetCursor", "Command4", false,
              [](apptest::EmulatedReaderWindow& rig) {
                rig.Type("Text_Row", "1");
                rig.Type("Text_Line", "7");
              }),
      Display("DisplayReadCursor", "Command6", true),
      Display("DisplayWriteText", "Command7", false,
              [](apptest::EmulatedReaderWindow& rig) { rig.Type("Text_Lcd_Data", "Ready"); }),
      Display("DisplayReadText", "Command8", true),
      Display("DisplayBacklight", "Command9", false),
  };
}

// A window on a programmed reader, prepared for the command; the log starts empty.
std::unique_ptr<apptest::EmulatedReaderWindow> PreparedWindow(const WindowCommand& command) {
  auto rig = std::make_unique<apptest::EmulatedReaderWindow>();
  testsupport::FillProgrammedData(rig->Reader());
  command.prepare(*rig);
  rig->sim.bus->ClearLog();
  rig->fixture.dialogs->calls.clear();
  return rig;
}

// The feature requests of command `index` run without a fault, taken once per command.
const std::vector<FeatureRequest>& FaultFreeRequests(int index) {
  static std::map<int, std::vector<FeatureRequest>> taken;
  if (!taken.contains(index)) {
    const WindowCommand command = Commands()[static_cast<std::size_t>(index)];
    auto rig = PreparedWindow(command);
    rig->Click(command.button);
    taken[index] = testsupport::FeatureRequests(*rig->sim.bus);
  }
  return taken[index];
}

void VerifyNothingHeldBeyondTheConnection(apptest::EmulatedReaderWindow& rig) {
  const int open = rig.Window().Session().Link().IsOpen() ? 1 : 0;
  QCOMPARE(rig.sim.bus->OpenHandles(), open);
  QCOMPARE(rig.sim.bus->HeldPreparsedData(), open);
  QCOMPARE(rig.sim.bus->OpenEvents(), 1);
  QCOMPARE(rig.sim.bus->OpenLists(), 0);
}

}  // namespace

class MainWindowFaultMatrixTest : public QObject {
  Q_OBJECT

 private slots:
  void eachCommandSendsItsCountOfRequests() {
    for (const WindowCommand& command : Commands()) {
      auto rig = PreparedWindow(command);
      const QString before = rig->Info();
      rig->Click(command.button);
      QVERIFY2(rig->fixture.dialogs->calls.empty(), command.name);
      QCOMPARE(rig->Info(), command.success.isEmpty() ? before : command.success);
      QCOMPARE(testsupport::FeatureRequests(*rig->sim.bus).size(),
               static_cast<std::size_t>(command.shape.requests));
    }
  }

  void aFaultStopsTheCommandCleanly_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("unplugged");
    const std::vector<WindowCommand> commands = Commands();
    for (std::size_t c = 0; c < commands.size(); ++c) {
      for (int n = 1; n <= commands[c].shape.requests; ++n) {
        QTest::addRow("%s refused at %d", commands[c].name, n) << static_cast<int>(c) << n << false;
        QTest::addRow("%s unplugged before %d", commands[c].name, n)
            << static_cast<int>(c) << n << true;
      }
    }
  }

  void aFaultStopsTheCommandCleanly() {
    QFETCH(int, command);
    QFETCH(int, n);
    QFETCH(bool, unplugged);
    const WindowCommand c = Commands()[static_cast<std::size_t>(command)];
    const Fault fault = unplugged ? Fault::Unplugged : Fault::Refused;

    const std::vector<FeatureRequest>& faultFree = FaultFreeRequests(command);
    QCOMPARE(faultFree.size(), static_cast<std::size_t>(c.shape.requests));

    auto rig = PreparedWindow(c);
    testsupport::ArmFault(rig->sim, faultFree, n, fault);
    rig->Click(c.button);
    rig->sim.bus->afterCall = nullptr;

    QCOMPARE(testsupport::FeatureRequests(*rig->sim.bus),
             testsupport::ExpectedRequests(faultFree, c.shape, n, fault));
    const std::size_t failedAt = testsupport::LogIndexOfRequest(*rig->sim.bus, n);
    QVERIFY(failedAt + 1 < rig->sim.bus->Log().size());
    QCOMPARE(rig->sim.bus->Log()[failedAt + 1].name, std::string("CloseDevice"));

    // One warning, and the information line says the same.
    QCOMPARE(rig->fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig->fixture.dialogs->calls[0].kind, QString("Warning"));
    QCOMPARE(rig->Info(), rig->fixture.dialogs->calls[0].text);
    QVERIFY2(rig->Info().startsWith(c.failure(n)), qPrintable(rig->Info()));
    // A display request the attached reader refuses is advised on itself; every other failure
    // names "Refresh".
    const bool refusedWhileAttached = !unplugged && QString(c.name).startsWith("Display");
    QVERIFY2(rig->Info().contains(refusedWhileAttached ? "The reader is attached but refused it"
                                                       : "Refresh"),
             qPrintable(rig->Info()));
    const bool lostNoticed = unplugged && c.shape.laterOpenCheck(n);
    QCOMPARE(rig->Info().contains("could not be found again"), lostNoticed);
    QCOMPARE(rig->Enabled(c.button), !lostNoticed);
    QVERIFY(rig->Enabled(kRefresh));
    QVERIFY(!apptest::HourglassUp());
    VerifyNothingHeldBeyondTheConnection(*rig);

    // The reader is back: the command reopens it itself, or after "Refresh", and works.
    testsupport::ClearFaults(rig->sim);
    rig->fixture.dialogs->calls.clear();
    const bool refresh = lostNoticed || !c.reopensItself;
    if (refresh) {
      rig->Click(kRefresh);
      QCOMPARE(rig->Info(), QString("Device Found"));
    }
    const bool wasOpen = rig->Window().Session().Link().IsOpen();
    rig->sim.bus->ClearLog();
    const QString before = rig->Info();
    rig->Click(c.button);
    QVERIFY(rig->fixture.dialogs->calls.empty());
    QCOMPARE(rig->Info(), c.success.isEmpty() ? before : c.success);
    QCOMPARE(rig->sim.bus->CountCalls("OpenDeviceList"), wasOpen ? 0 : 1);
    QCOMPARE(testsupport::FeatureRequests(*rig->sim.bus).size(), faultFree.size());
    VerifyNothingHeldBeyondTheConnection(*rig);

    std::shared_ptr<hidhost::SimHidBus> bus = rig->sim.bus;
    rig.reset();
    QVERIFY(testsupport::NothingHeld(*bus));
  }

  void theConnectStepGivesBackWhatItTookWhenACallFails_data() {
    QTest::addColumn<int>("fault");
    const char* const names[] = {"device list", "enumeration",    "path", "open",
                                 "attributes",  "preparsed data", "caps", "reader unplugged"};
    for (int fault = 0; fault < 8; ++fault) QTest::addRow("%s fails", names[fault]) << fault;
  }

  // A connection that cannot be prepared (no event) ends the step without a word: the line
  // keeps what it said and the controls stay as they were.
  void aConnectStepWithoutItsEventSaysNothing() {
    apptest::EmulatedReaderWindow rig;
    rig.sim.bus->Faults().createEventFails = true;
    rig.Click(kRefresh);
    QVERIFY(rig.fixture.dialogs->calls.empty());
    QCOMPARE(rig.Info(), QString("Device Found"));
    QCOMPARE(rig.fixture.connectSteps.back(), session::ConnectResult::SetupFailed);
    QCOMPARE(rig.sim.bus->OpenHandles(), rig.Window().Session().Link().IsOpen() ? 1 : 0);
    QCOMPARE(rig.sim.bus->OpenEvents(), 0);

    rig.sim.bus->Faults().createEventFails = false;
    rig.Click(kRefresh);
    rig.Click("Command_card");
    QCOMPARE(rig.Info(), QString("MSR Updated."));
    VerifyNothingHeldBeyondTheConnection(rig);
  }

  void theConnectStepGivesBackWhatItTookWhenACallFails() {
    QFETCH(int, fault);
    apptest::EmulatedReaderWindow rig;
    hidhost::SimFaults& bus = rig.sim.bus->Faults();
    hidhost::SimDeviceFaults& device = rig.sim.bus->DeviceFaults(rig.sim.place);
    const std::function<void()> inject[] = {[&] { bus.deviceListFails = true; },
                                            [&] { bus.enumerationFailsAt = {0}; },
                                            [&] { device.pathUnreadable = true; },
                                            [&] { device.openFails = true; },
                                            [&] { device.attributesFail = true; },
                                            [&] { device.preparsedDataFails = true; },
                                            [&] { device.capsFail = true; },
                                            [&] { rig.sim.bus->SetPresent(rig.sim.place, false); }};
    inject[fault]();
    rig.fixture.dialogs->calls.clear();
    rig.Click(kRefresh);

    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].kind, QString("Warning"));
    QVERIFY(rig.Info() != QString("Device Found"));
    QVERIFY(!rig.Enabled("Command_card"));
    QVERIFY(rig.Enabled(kRefresh));
    QCOMPARE(rig.sim.bus->OpenLists(), 0);
    QCOMPARE(rig.sim.bus->OpenHandles(), rig.Window().Session().Link().IsOpen() ? 1 : 0);
    QVERIFY(rig.sim.bus->OpenEvents() <= 1);

    bus = {};
    device = {};
    rig.sim.bus->SetPresent(rig.sim.place, true);
    rig.Click(kRefresh);
    QCOMPARE(rig.Info(), QString("Device Found"));
    rig.Click("Command_card");
    QCOMPARE(rig.Info(), QString("MSR Updated."));
    VerifyNothingHeldBeyondTheConnection(rig);
  }
};

QTEST_MAIN(MainWindowFaultMatrixTest)
#include "main_window_fault_matrix_test.moc"
