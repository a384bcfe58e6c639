// A reader plugged in or pulled out while the window runs, on the simulated bus and its watch:
// the background's menu, the settling of a burst, the states the window moves between, and the
// texts kept.

#include <QAction>
#include <QtTest>

#include "app/main_window_controls.h"
#include "app/plug_wording.h"
#include "hidhost/sim_device_watch.h"
#include "window_fixture.h"

namespace {

// Names of the controls in the window's control table that are enabled, in the table's order, so
// two results can be compared directly. isEnabled also answers false for a control whose parent is
// disabled, so the list shows what the operator can really use.
QStringList EnabledControls(app::MainWindow& window) {
  QStringList enabled;
  for (const app::ControlSpec& entry : app::MainWindowControls()) {
    QWidget* control = apptest::Control(window, QString::fromStdString(entry.name));
    if (control->isEnabled()) enabled << control->objectName();
  }
  return enabled;
}

QString Info(app::MainWindow& window) {
  return QString::fromStdString(apptest::TextBox(window, "info")->Text());
}

// The entries the background's context menu shows, by caption.
QStringList BackgroundMenu(app::MainWindow& window) {
  QStringList captions;
  for (const QAction* action : apptest::Control(window, "Picture1")->actions()) {
    if (action->isVisible()) captions << action->text();
  }
  return captions;
}

// Looks only among the visible actions, as BackgroundMenu does, and returns null when the caption
// is absent or its action is hidden. A test therefore cannot trigger an entry the operator would
// not see.
QAction* MenuEntry(app::MainWindow& window, const QString& caption) {
  for (QAction* action : apptest::Control(window, "Picture1")->actions()) {
    if (action->isVisible() && action->text() == caption) return action;
  }
  return nullptr;
}

// The window on the simulated reader, watching its bus as the program does.
struct PluggableReader {
  // Everything must be in the fixture before OpenAndConnect, which opens the window and runs the
  // first search. With plugged false the reader leaves the bus before that, so the first connect
  // step is NotFound and no change is pending from it when a test begins.
  explicit PluggableReader(bool plugged = true) {
    fixture.bus = sim.bus;
    fixture.simulatedReader = sim;
    // The watch reports on the same bus the window searches, so one SetPresent both changes what a
    // search finds and gives the watch a change to pass on.
    fixture.deviceWatch = std::make_shared<hidhost::SimDeviceWatch>(sim.bus);
    if (!plugged) sim.bus->SetPresent(sim.place, false);
    fixture.OpenAndConnect();
    fixture.window->show();
  }
  app::MainWindow& Window() { return *fixture.window; }
  // A QVERIFY2 that fails here returns from Choose alone: the test is marked as failed but its
  // next lines still run.
  void Choose(const char* caption) {
    QAction* entry = MenuEntry(Window(), QString::fromLatin1(caption));
    QVERIFY2(entry != nullptr, caption);
    entry->trigger();
  }

  // Declared before the fixture, so it is constructed first and destroyed last: the window is gone
  // before this copy of the bus is released.
  readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
  apptest::WindowFixture fixture;
};

// In the table's order, because QCOMPARE of two lists also compares their order.
const QStringList kOnlyRefresh = {"Picture1", "Command14"};

}  // namespace

// Each test builds its own window and bus, so connect steps and dialog calls count from zero. A
// change on the bus has no effect on the window until SettleDeviceChanges lets the burst run out;
// that call returns a bool, which the tests check so that a burst that never settled cannot pass
// unnoticed.
class MainWindowPlugTest : public QObject {
  Q_OBJECT

 private slots:
  void theReaderPulledOutAndPluggedInAgainFromTheBackgroundMenu() {
    PluggableReader reader;
    app::MainWindow& window = reader.Window();
    QCOMPARE(Info(window), QString("Device Found"));
    QVERIFY(BackgroundMenu(window).contains(app::kUnplugSimulatedReader));
    QVERIFY(!BackgroundMenu(window).contains(app::kPlugInSimulatedReader));
    QTest::keyClicks(apptest::TextBox(window, "tk1_prefix_01"), "typed");
    // Taken before the reader goes, as the measure for the state after it comes back.
    const QStringList enabledWithReader = EnabledControls(window);

    reader.Choose(app::kUnplugSimulatedReader);
    QVERIFY(!reader.sim.bus->IsPresent(reader.sim.place));
    QVERIFY(BackgroundMenu(window).contains(app::kPlugInSimulatedReader));
    QVERIFY(!BackgroundMenu(window).contains(app::kUnplugSimulatedReader));
    // Until the burst has settled the window stays as it was.
    QCOMPARE(Info(window), QString("Device Found"));
    QVERIFY(reader.fixture.SettleDeviceChanges());

    QCOMPARE(Info(window), QString(app::kReaderUnpluggedInfo));
    QCOMPARE(EnabledControls(window), kOnlyRefresh);
    QVERIFY(reader.fixture.dialogs->calls.empty());
    QCOMPARE(apptest::TextBox(window, "tk1_prefix_01")->Text(), std::string("typed"));
    // Pulling the reader out must also close the session's link. The handle count on the bus
    // confirms it from the other side, since a handle left open would belong to a device that is
    // gone.
    QVERIFY(!window.Session().Link().IsOpen());
    QCOMPARE(reader.sim.bus->OpenHandles(), 0);

    reader.Choose(app::kPlugInSimulatedReader);
    QVERIFY(reader.fixture.SettleDeviceChanges());
    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), enabledWithReader);
    QVERIFY(reader.fixture.dialogs->calls.empty());
    QCOMPARE(apptest::TextBox(window, "tk1_prefix_01")->Text(), std::string("typed"));
    // Two searches in all: the one at start and the one after the replug. The unplug adds none,
    // because a lost reader is handled without searching.
    QCOMPARE(reader.fixture.connectSteps,
             (std::vector{session::ConnectResult::Found, session::ConnectResult::Found}));
    QVERIFY(BackgroundMenu(window).contains(app::kUnplugSimulatedReader));
  }

  void theReaderPluggedInWhileNotFoundIsConnectedOnceForABurst() {
    PluggableReader reader(false);
    app::MainWindow& window = reader.Window();
    QCOMPARE(Info(window), QString("Device not found"));
    // Drops what the failed first search recorded, so that the check for no dialogs below concerns
    // the plug alone.
    reader.fixture.dialogs->calls.clear();
    // A replug gives several changes; the clock stands still between them.
    reader.sim.bus->SetPresent(reader.sim.place, true);
    // Three changes, in, out and in again, end with the reader present. A search for each would
    // leave more than one step after the first NotFound; the settled burst leaves one.
    reader.sim.bus->SetPresent(reader.sim.place, false);
    reader.sim.bus->SetPresent(reader.sim.place, true);
    QVERIFY(reader.fixture.SettleDeviceChanges());

    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(reader.fixture.connectSteps,
             (std::vector{session::ConnectResult::NotFound, session::ConnectResult::Found}));
    QVERIFY(reader.fixture.dialogs->calls.empty());
    // An idle timer shows that the burst was used up and no further search is waiting.
    QVERIFY(!apptest::DeviceChangeTimer(window)->isActive());
  }

  void aTickBeforeTheBurstHasSettledWaitsForIt() {
    PluggableReader reader(false);
    app::MainWindow& window = reader.Window();
    reader.sim.bus->SetPresent(reader.sim.place, true);
    QTimer* timer = apptest::DeviceChangeTimer(window);
    // The timer must be running here, since timerId names a real timer only while it is active and
    // the event below is built from it.
    QVERIFY(timer->isActive());
    // The tick comes before the clock has moved (a timer may fire early).
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
    // The single step is the search at start. The early tick started none, and the timer still
    // runs afterwards, so the burst is postponed and not lost.
    QCOMPARE(reader.fixture.connectSteps.size(), std::size_t{1});
    QVERIFY(timer->isActive());
    QVERIFY(reader.fixture.SettleDeviceChanges());
    QCOMPARE(reader.fixture.connectSteps.back(), session::ConnectResult::Found);
  }

  void changesThatSettleDuringAnotherHandlerWaitForItsEnd() {
    PluggableReader reader(false);
    app::MainWindow& window = reader.Window();
    // Another device, so that "Refresh" has an interface to wait for.
    reader.sim.bus->AddDevice(apptest::ForeignDevice("sim:keyboard"));
    // Settles the keyboard's own arrival first, so the burst made during the search holds the
    // reader's change alone.
    QVERIFY(reader.fixture.SettleDeviceChanges());
    reader.fixture.dialogs->calls.clear();
    // The reader comes while "Refresh" waits, after its search took the list of interfaces, and
    // the burst settles in that wait.
    bool settledDuringTheSearch = false;
    bool plugged = false;
    apptest::WindowFixture* fixture = &reader.fixture;
    hidhost::SimHidBus* bus = reader.sim.bus.get();
    const std::size_t place = reader.sim.place;
    fixture->duringDelay = [&settledDuringTheSearch, &plugged, fixture, bus, place] {
      // The hook can run at more than one wait. The flag is set before the bus is touched, so the
      // reader is plugged in once, even if settling leads back into the hook.
      if (plugged) return;
      plugged = true;
      bus->SetPresent(place, true);
      settledDuringTheSearch = fixture->SettleDeviceChanges();
    };
    QTest::mouseClick(apptest::Control(window, "Command14"), Qt::LeftButton);
    // Shows that the hook ran at all and that the burst ran out inside the search; without this
    // the next checks could pass for the wrong reason.
    QVERIFY(settledDuringTheSearch);
    // The search missed the reader; the changes waited for it to end.
    QCOMPARE(reader.fixture.connectSteps,
             (std::vector{session::ConnectResult::NotFound, session::ConnectResult::NotFound}));
    QCOMPARE(reader.fixture.dialogs->calls.size(), std::size_t{1});
    QVERIFY(reader.fixture.SettleDeviceChanges());
    QCOMPARE(reader.fixture.connectSteps.back(), session::ConnectResult::Found);
    QCOMPARE(Info(window), QString("Device Found"));
    // Still the one box that Refresh showed: the search that followed the waiting changes
    // succeeded and added none.
    QCOMPARE(reader.fixture.dialogs->calls.size(), std::size_t{1});
  }

  void anotherDeviceComingAndGoingStartsNoSearch() {
    PluggableReader reader(false);
    const std::size_t keyboard = reader.sim.bus->AddDevice(apptest::ForeignDevice("sim:keyboard"));
    QVERIFY(reader.fixture.SettleDeviceChanges());
    reader.sim.bus->SetPresent(keyboard, false);
    QVERIFY(reader.fixture.SettleDeviceChanges());
    // Both the arrival and the departure settle, yet the count stays at the one search made at
    // start.
    QCOMPARE(reader.fixture.connectSteps.size(), std::size_t{1});
    QCOMPARE(Info(reader.Window()), QString("Device not found"));
  }

  void aSearchStartedByADeviceThatIsNoReaderShowsNoBox() {
    PluggableReader reader(false);
    reader.fixture.dialogs->calls.clear();
    // The reader's identifiers, but its feature reports are empty: no reader to use.
    reader.sim.bus->AddDevice(apptest::ReaderDevice("sim:broken", 0));
    QVERIFY(reader.fixture.SettleDeviceChanges());
    // The second NotFound proves that a search did run: matching identifiers are enough to start
    // one, and the device is turned down only during it.
    QCOMPARE(reader.fixture.connectSteps,
             (std::vector{session::ConnectResult::NotFound, session::ConnectResult::NotFound}));
    QCOMPARE(Info(reader.Window()), QString("Device not found"));
    QCOMPARE(EnabledControls(reader.Window()), kOnlyRefresh);
    QVERIFY(reader.fixture.dialogs->calls.empty());
  }

  void refreshStaysAndSaysWhatItAlwaysSaid() {
    PluggableReader reader;
    reader.Choose(app::kUnplugSimulatedReader);
    QVERIFY(reader.fixture.SettleDeviceChanges());
    QTest::mouseClick(apptest::Control(reader.Window(), "Command14"), Qt::LeftButton);
    QCOMPARE(Info(reader.Window()), QString("Device not found"));
    // The one box comes from Refresh. The unplug before it showed none, so the operator gets a
    // message box only for a search he asked for.
    QCOMPARE(reader.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(reader.fixture.dialogs->calls[0].text, QString(app::kDeviceNotFoundMessage));
  }

  void withoutTheSimulatedReaderTheMenuOffersNoPlug() {
    // This fixture has a reader on its bus but no simulatedReader set, and that is what decides
    // whether the plug entries appear.
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    QVERIFY(!BackgroundMenu(window).contains(app::kUnplugSimulatedReader));
    QVERIFY(!BackgroundMenu(window).contains(app::kPlugInSimulatedReader));
  }

  void aWatchThatCannotStartIsToldOnTheInformationLine() {
    struct RefusedWatch : hidhost::DeviceWatch {
      // A returned Failure means the watch did not start; nullopt would mean that it did. The
      // other two overrides have nothing to offer, as suits a watch that never runs.
      std::optional<fileio::Failure> Start(ChangesWaiting) override {
        return fileio::Failure("the uevent socket cannot be opened: Permission denied");
      }
      std::optional<int> Descriptor() const override { return std::nullopt; }
      std::vector<hidhost::DeviceChange> TakeChanges() override { return {}; }
    };
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    fixture.deviceWatch = std::make_shared<RefusedWatch>();
    app::MainWindow& window = fixture.OpenAndConnect();
    // The search result comes first, so a refused watch does not hide that the reader was found.
    // The watch's own text is carried unchanged between the parentheses.
    QCOMPARE(
        Info(window),
        QString("Device Found. A reader plugged in is not noticed (the uevent socket cannot be "
                "opened: Permission denied): press \"Refresh\" once it is attached"));
  }
};

// Supplies main with a QApplication and runs the private slots one after another. The include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(MainWindowPlugTest)
#include "main_window_plug_test.moc"
