// The connect step, the not-found state, the open check inside a command, the busy guard, Exit.

#include <QAbstractButton>
#include <QtTest>

#include "app/form1_controls.h"
#include "window_fixture.h"

namespace {

// The names come in the order of the control table, so a result can be compared with a list
// written in that order. Qt's isEnabled() is also false for a control whose parent is disabled, so
// this is the state the user meets.
QStringList EnabledControls(app::Form1Selvor& window) {
  QStringList enabled;
  for (const app::ControlSpec& entry : app::Form1Controls()) {
    QWidget* control = window.Control(QString::fromStdString(entry.name));
    if (control->isEnabled()) enabled << control->objectName();
  }
  return enabled;
}

// Walks the same table as EnabledControls, so the two lists agree in order and can be compared
// directly. A control added to the table is then expected to be enabled without a change here.
QStringList AllControlsBut(const QStringList& excluded) {
  QStringList names;
  for (const app::ControlSpec& entry : app::Form1Controls()) {
    const QString name = QString::fromStdString(entry.name);
    if (!excluded.contains(name)) names << name;
  }
  return names;
}

QString Info(app::Form1Selvor& window) {
  return QString::fromStdString(window.TextBox("info")->Text());
}

// With no position given, Qt Test presses and releases at the centre of the control. The events go
// straight to that widget, whatever lies on top of it.
void Click(app::Form1Selvor& window, const char* name) {
  QTest::mouseClick(window.Control(name), Qt::LeftButton);
}

}  // namespace

// Each test builds its own fixture with a simulated bus, scripted dialogs and recorded waits.
// OpenAndConnect() brings a window past its connect step, while Open() followed by FireTimer1()
// lets a test look at or change things before the first tick.
class Form1ConnectTest : public QObject {
  Q_OBJECT

 private slots:
  void readerFoundOnTheFirstTick() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    bool hourglassDuringSearch = false;
    // The search gives control back to the test just during its waits, so this hook is the place
    // to see the hourglass while it is up. The flag starts as false, so a search without a wait
    // fails the test too.
    fixture.duringDelay = [&] { hourglassDuringSearch = apptest::HourglassUp(); };
    app::Form1Selvor& window = fixture.OpenAndConnect();

    QCOMPARE(Info(window), QString("Device Found"));
    // These two controls stay disabled even with a reader connected.
    QCOMPARE(EnabledControls(window), AllControlsBut({"txtKeyFile", "Command15"}));
    QVERIFY(window.CommandBuffer());
    QCOMPARE(*window.CommandBuffer(), std::vector<std::uint8_t>(131, 0));
    QVERIFY(fixture.dialogs->calls.empty());
    QVERIFY(!window.Timer1()->isActive());
    QVERIFY(hourglassDuringSearch);
    QVERIFY(!apptest::HourglassUp());
  }

  // Foreign interfaces cost a wait as well: hid:0 and hid:1 are examined and passed over, hid:2
  // matches and ends the search, which makes three waits of 1000.
  void oneRecordedWaitPerExaminedInterface() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ForeignDevice("hid:0"));
    fixture.bus->AddDevice(apptest::ForeignDevice("hid:1"));
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:2"));
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:3"));
    fixture.OpenAndConnect();
    // The second reader is never reached.
    QCOMPARE(fixture.delays, (std::vector<double>{1000, 1000, 1000}));
  }

  // A reader whose feature report length is 0 must end in the same state as an empty bus. In the
  // first row the length is not used, since no device is added.
  void noReader_data() {
    QTest::addColumn<bool>("attached");
    QTest::addColumn<int>("featureLength");
    QTest::newRow("nothing attached") << false << 0;
    QTest::newRow("a reader without feature reports") << true << 0;
  }

  void noReader() {
    QFETCH(bool, attached);
    QFETCH(int, featureLength);
    apptest::WindowFixture fixture;
    if (attached) {
      fixture.bus->AddDevice(
          apptest::ReaderDevice("hid:0", static_cast<std::uint16_t>(featureLength)));
    }
    app::Form1Selvor& window = fixture.OpenAndConnect();

    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    const apptest::ScriptedDialogs::Call& box = fixture.dialogs->calls[0];
    QCOMPARE(box.kind, QString("Warning"));
    QCOMPARE(box.title, QString("hid_msr_selvor"));
    QCOMPARE(box.text,
             QString("Device not found. Please attach the device and then run the program again."));
    // The hourglass is still up while the warning shows and is taken down afterwards, as the last
    // check of this test confirms.
    QVERIFY(box.hourglassUp);
    QCOMPARE(Info(window), QString("Device not found"));
    // Command14 is the Refresh button, the way to search again. Picture1 has to stay enabled with
    // it, because disabling a parent in Qt disables its children.
    QCOMPARE(EnabledControls(window), (QStringList{"Picture1", "Command14"}));
    QVERIFY(!window.CommandBuffer());
    QVERIFY(!apptest::HourglassUp());
  }

  void readerUnpluggedThenRefresh() {
    apptest::WindowFixture fixture;
    const std::size_t reader = fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.OpenAndConnect();
    fixture.bus->SetPresent(reader, false);

    Click(window, "Command14");
    // The count covers the whole test so far: connecting raised no warning, the failed refresh
    // raised one. It is still one after the second refresh, which finds the reader.
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(Info(window), QString("Device not found"));
    QCOMPARE(EnabledControls(window), (QStringList{"Picture1", "Command14"}));
    // The buffer of the last reader stays as it was.
    QCOMPARE(window.CommandBuffer()->size(), std::size_t{131});

    fixture.bus->SetPresent(reader, true);
    Click(window, "Command14");
    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), AllControlsBut({"txtKeyFile", "Command15"}));
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QVERIFY(!window.Timer1()->isActive());
  }

  // A search that kept the old connection would leave one more handle, preparsed data block and
  // event behind with each refresh. The three device lists, one from connecting and two from the
  // clicks, prove that the searches really ran.
  void refreshResetsTheConnectionBeforeSearching() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.OpenAndConnect();
    Click(window, "Command14");
    Click(window, "Command14");
    // One handle, one preparsed data and one event, however often the reader was searched.
    QCOMPARE(fixture.bus->OpenHandles(), 1);
    QCOMPARE(fixture.bus->HeldPreparsedData(), 1);
    QCOMPARE(fixture.bus->OpenEvents(), 1);
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 3);
  }

  // Losing the reader in the middle of a command must not cost the user any typed text: the boxes
  // are disabled but keep their contents, and a later refresh enables them again.
  void readerLostInsideACommandKeepsTheWindowAndTheTexts() {
    apptest::WindowFixture fixture;
    const std::size_t reader = fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.OpenAndConnect();
    QTest::keyClicks(window.TextBox("tk1_prefix_01"), "abc");
    QTest::keyClicks(window.TextBox("TextUp"), "layer");
    window.show();

    // A refused request closed the connection; then the reader went away.
    window.Link().CloseReader();
    fixture.bus->SetPresent(reader, false);
    fixture.bus->ClearLog();
    std::vector<bool> checks;
    // The command is accepted because a reader was found earlier, even though the connection is
    // closed by now. RunReaderCommand returns true for having run the body; the failed checks are
    // seen just inside it.
    QVERIFY(window.RunReaderCommand([&] {
      checks.push_back(window.EnsureReaderOpen());
      checks.push_back(window.EnsureReaderOpen());
    }));

    QCOMPARE(checks, (std::vector<bool>{false, false}));
    // The first check searches and warns. The second returns false without a new search or a
    // second warning, so a command that checks before several requests bothers the user once.
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(fixture.dialogs->calls[0].text,
             QString("Device not found. Please attach the device and then run the program again."));
    QVERIFY(window.isVisible());
    QCOMPARE(fixture.endProgramCalls, 0);
    QCOMPARE(Info(window), QString("Device not found"));
    QCOMPARE(EnabledControls(window), (QStringList{"Picture1", "Command14"}));
    QCOMPARE(window.TextBox("tk1_prefix_01")->Text(), std::string("abc"));
    QCOMPARE(window.TextBox("TextUp")->Text(), std::string("layer"));

    fixture.bus->SetPresent(reader, true);
    Click(window, "Command14");
    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), AllControlsBut({"txtKeyFile", "Command15"}));
    QCOMPARE(window.TextBox("tk1_prefix_01")->Text(), std::string("abc"));
  }

  // The log is cleared after connecting, so an empty log means that the check on an open reader
  // touched the bus in no way at all.
  void openCheckWithTheReaderOpenSearchesNothing() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.OpenAndConnect();
    fixture.bus->ClearLog();
    bool open = false;
    QVERIFY(window.RunReaderCommand([&] { open = window.EnsureReaderOpen(); }));
    QVERIFY(open);
    QVERIFY(fixture.bus->Log().empty());
  }

  // This failure differs from a missing reader: there is no warning, no text in the info box and
  // no change to the controls, and the timer is not started again.
  void createEventFailureEndsTheConnectStepSilently() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    fixture.bus->Faults().createEventFails = true;
    app::Form1Selvor& window = fixture.Open();
    // Taken before the tick, so the comparison below is with the window as it opened and needs no
    // list of names.
    const QStringList designState = EnabledControls(window);
    fixture.FireTimer1();

    QVERIFY(fixture.dialogs->calls.empty());
    QCOMPARE(Info(window), QString());
    QCOMPARE(EnabledControls(window), designState);
    QVERIFY(!window.CommandBuffer());
    QVERIFY(!apptest::HourglassUp());
    QVERIFY(!window.Timer1()->isActive());
  }

  // The window is open but its first tick has not come. The reader on the bus does not count until
  // a search has found it: the body is not run, the bus is not touched, and the user is told to
  // press Refresh.
  void commandBeforeAnyReaderWasFoundIsRefused() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.Open();
    bool ran = false;
    QVERIFY(!window.RunReaderCommand([&] { ran = true; }));
    QVERIFY(!ran);
    QVERIFY(fixture.bus->Log().empty());
    QCOMPARE(Info(window),
             QString("No reader connected yet. Attach the reader and press \"Refresh\"."));
  }

  // While the search waits, the window is busy. Refresh, Exit, an option click and a reader
  // command are all tried in that time, and none may take effect, or a second search could start
  // on a half-built connection.
  void noHandlerRunsInsideTheSearchWaits() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.Open();
    window.show();
    bool commandRan = false;
    bool refused = false;
    bool delivered = false;
    fixture.duringDelay = [&] {
      // The hook runs at each wait; the flag limits the clicks to the first one.
      if (delivered) return;
      delivered = true;
      // Clicks delivered while the search waits, the way processed events would arrive.
      Click(window, "Command14");
      Click(window, "Command13");
      window.ControlAs<QAbstractButton>("optDataEncription_0")->click();
      // The refusal is credited to the busy state only if IsBusy() is true at the same moment,
      // since a command before the first connection is refused too.
      refused = !window.RunReaderCommand([&] { commandRan = true; }) && window.IsBusy();
    };
    fixture.FireTimer1();

    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
    QCOMPARE(fixture.endProgramCalls, 0);
    // A click on optDataEncription_0 outside a search sets this to 0, so the unchanged 1 shows
    // that its handler did not run.
    QCOMPARE(window.EncryptEnabled(), 1);
    QVERIFY(refused);
    QVERIFY(!commandRan);
    QCOMPARE(Info(window), QString("Device Found"));
    QVERIFY(!window.IsBusy());
  }

  // A tick that finds the window busy is put off, not lost. The timer is running again after the
  // refused tick, and the next tick does the connect step.
  void aTickDuringAnotherHandlerComesAgainLater() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.Open();
    QVERIFY(window.RunExclusive([&] { fixture.FireTimer1(); }));
    QVERIFY(fixture.bus->Log().empty());
    QVERIFY(window.Timer1()->isActive());
    fixture.FireTimer1();
    QCOMPARE(Info(window), QString("Device Found"));
    QVERIFY(!window.Timer1()->isActive());
  }

  // Refresh has already done the search that the first tick was meant for, so the tick must not
  // start a second one: the device list is opened once in total.
  void aTickAfterRefreshHasNothingToDo() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.Open();
    window.show();
    Click(window, "Command14");
    fixture.FireTimer1();
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
  }

  // Ending the program is only counted by the fixture, so the window is still there afterwards.
  // That makes it possible to check that the connection was released and that later clicks do
  // nothing.
  void exitEndsTheProgramAndReleasesTheConnection() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.OpenAndConnect();
    window.show();
    Click(window, "Command13");

    QCOMPARE(fixture.endProgramCalls, 1);
    QCOMPARE(fixture.bus->OpenHandles(), 0);
    QCOMPARE(fixture.bus->HeldPreparsedData(), 0);
    QCOMPARE(fixture.bus->OpenEvents(), 0);
    // No further handler runs.
    fixture.bus->ClearLog();
    // click() calls the button directly and needs no mouse position. If the Refresh handler still
    // ran, its search would show up in the log.
    window.ControlAs<QAbstractButton>("Command14")->click();
    QVERIFY(fixture.bus->Log().empty());
  }

  void dataEncryptionOptionsSetEncryptEnabled() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.OpenAndConnect();
    window.ControlAs<QAbstractButton>("optDataEncription_1")->click();
    // The value is 1 from the start, so this check alone proves little. The step down to 0 and
    // back to 1 shows that both options act.
    QCOMPARE(window.EncryptEnabled(), 1);
    window.ControlAs<QAbstractButton>("optDataEncription_0")->click();
    QCOMPARE(window.EncryptEnabled(), 0);
    window.ControlAs<QAbstractButton>("optDataEncription_1")->click();
    QCOMPARE(window.EncryptEnabled(), 1);
  }

  void clickOnTheCoveringPanelDoesNothing() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::Form1Selvor& window = fixture.OpenAndConnect();
    window.show();
    fixture.bus->ClearLog();
    // The point lies on the panel itself, between the controls placed on it.
    QTest::mouseClick(window.Control("Picture1"), Qt::LeftButton, {}, QPoint(700, 300));
    QVERIFY(fixture.bus->Log().empty());
    QCOMPARE(Info(window), QString("Device Found"));
    QVERIFY(fixture.dialogs->calls.empty());
  }
};

QTEST_MAIN(Form1ConnectTest)
#include "form1_connect_test.moc"
