// The connect step, the not-found state, the open check inside a command, the busy guard, Exit.

#include <QAbstractButton>
#include <QtTest>

#include "app/main_window_controls.h"
#include "app/tests/access_advice_text.h"
#include "window_fixture.h"

namespace {

// Names come out in the order of MainWindowControls, the order AllControlsBut also uses, so the
// two lists can be compared directly. isEnabled is the effective state: a control inside a
// disabled parent counts as disabled even if it was never disabled itself.
QStringList EnabledControls(app::MainWindow& window) {
  QStringList enabled;
  for (const app::ControlSpec& entry : app::MainWindowControls()) {
    QWidget* control = apptest::Control(window, QString::fromStdString(entry.name));
    if (control->isEnabled()) enabled << control->objectName();
  }
  return enabled;
}

// Builds the expected list from the control table, not from the window, so a control added to the
// table is expected to be enabled until a test excludes it.
QStringList AllControlsBut(const QStringList& excluded) {
  QStringList names;
  for (const app::ControlSpec& entry : app::MainWindowControls()) {
    const QString name = QString::fromStdString(entry.name);
    if (!excluded.contains(name)) names << name;
  }
  return names;
}

// What the connect step leaves disabled: the key code file box and "Select..." (tagged "X"), and
// "全部下載", which waits for a read-back that received every report.
const QStringList kLeftDisabled = {"txtKeyFile", "Command15", "DownLoad_All"};

QString Info(app::MainWindow& window) {
  return QString::fromStdString(apptest::TextBox(window, "info")->Text());
}

// Sends a mouse press and release through Qt's event delivery. A disabled button ignores them, so
// clicking one also tests that it cannot start its handler.
void Click(app::MainWindow& window, const char* name) {
  QTest::mouseClick(apptest::Control(window, name), Qt::LeftButton);
}

}  // namespace

class MainWindowConnectTest : public QObject {
  Q_OBJECT

 private slots:
  void readerFoundOnTheFirstTick() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    bool hourglassDuringSearch = false;
    // The hourglass exists only while the search runs, so it has to be sampled from inside a wait.
    // After the connect step it must be gone again, which the last check covers.
    fixture.duringDelay = [&] { hourglassDuringSearch = apptest::HourglassUp(); };
    app::MainWindow& window = fixture.OpenAndConnect();

    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), AllControlsBut(kLeftDisabled));
    QVERIFY(window.Session().CommandBuffer());
    // The command buffer is created with the reader's report length, 131 bytes, and starts as
    // zeros. The display commands build on this, since offsets they do not set go out as the
    // buffer holds them.
    QCOMPARE(*window.Session().CommandBuffer(), std::vector<std::uint8_t>(131, 0));
    QVERIFY(fixture.dialogs->calls.empty());
    // One completed connect step stops the timer; otherwise each further tick would search again.
    QVERIFY(!apptest::Timer1(window)->isActive());
    QVERIFY(hourglassDuringSearch);
    QVERIFY(!apptest::HourglassUp());
  }

  // The close request arrives in the middle of a search. The window must stay until the search has
  // ended and its warning was shown, and only then go away. Hiding at once would take the window
  // from under a handler that is still running.
  void aCloseDuringASearchThatFindsNothingTakesEffectAfterItsBox() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ForeignDevice("hid:0"));
    app::MainWindow& window = fixture.Open();
    window.show();
    bool visibleAfterClose = false;
    fixture.duringDelay = [&] {
      window.close();
      // Sampled straight after close() returns, while the search is still waiting: the request is
      // remembered, not carried out.
      visibleAfterClose = window.isVisible();
    };
    fixture.FireTimer1();

    QVERIFY(visibleAfterClose);
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(fixture.dialogs->calls[0].text, QString(app::kDeviceNotFoundMessage));
    QVERIFY(!window.isVisible());
  }

  // Two foreign interfaces and the first reader are examined, which gives three waits. Comparing
  // the whole list checks both the number of waits and the length of each.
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

  // Both rows must end in the same state. The second device is a reader by its identity, but a
  // feature report length of 0 leaves nothing to send commands with, so it counts as not found.
  // The length in the first row is not used.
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
    app::MainWindow& window = fixture.OpenAndConnect();

    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    const apptest::ScriptedDialogs::Call& box = fixture.dialogs->calls[0];
    QCOMPARE(box.kind, QString("Warning"));
    QCOMPARE(box.title, QString("hid_msr_selvor"));
    QCOMPARE(box.text,
             QString("Device not found. Please attach the device and then run the program again."));
    // The box is shown while the hourglass is still up, and the check at the end of the test shows
    // that it is taken down once the box is answered.
    QVERIFY(box.hourglassUp);
    QCOMPARE(Info(window), QString("Device not found"));
    // "Refresh" must stay enabled, because it is the way to search again once a reader is
    // attached.
    QCOMPARE(EnabledControls(window), (QStringList{"Picture1", "Command14"}));
    // No reader was ever found, so there is no buffer at all. This differs from a reader lost
    // later, where the buffer of the earlier connection remains.
    QVERIFY(!window.Session().CommandBuffer());
    QVERIFY(!apptest::HourglassUp());
  }

  // The two faults differ in where access ends: in the first the device cannot be opened, in the
  // second it opens for queries but its reports are refused. The user sees a different reason,
  // followed by the same advice.
  void readerAttachedButNotAccessible_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("why");
    QTest::newRow("open refused for permission") << "permission"
                                                 << "this user may not open it.";
    QTest::newRow("query-only open whose reports are refused")
        << "query-only"
        << "this user may only read it, and configuring it needs writing.";
  }

  void readerAttachedButNotAccessible() {
    QFETCH(QString, fault);
    QFETCH(QString, why);
    apptest::WindowFixture fixture;
    // The foreign device takes hid:0, so the hid:1 in the warning proves that the message names
    // the reader and not simply the first interface.
    fixture.bus->AddDevice(apptest::ForeignDevice("hid:0"));
    const std::size_t reader = fixture.bus->AddDevice(apptest::ReaderDevice("hid:1"));
    // A reference, not a copy: the assignment near the end of the test clears the faults on the
    // device that is already on the bus.
    hidhost::SimDeviceFaults& faults = fixture.bus->DeviceFaults(reader);
    (fault == "permission" ? faults.permissionDenied : faults.onlyQueryOnly) = true;
    app::MainWindow& window = fixture.OpenAndConnect();

    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    const apptest::ScriptedDialogs::Call& box = fixture.dialogs->calls[0];
    QCOMPARE(box.kind, QString("Warning"));
    QCOMPARE(box.text, "The card reader is attached (hid:1), but " + why +
                           QString::fromLatin1(apptest::kAccessAdviceText));
    QCOMPARE(Info(window), QString("Reader found but not accessible"));
    QCOMPARE(EnabledControls(window), (QStringList{"Picture1", "Command14"}));
    QVERIFY(!window.Session().CommandBuffer());

    // One search with one wait per interface; no frame, nothing held open.
    QCOMPARE(fixture.delays, (std::vector<double>{1000, 1000}));
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
    // Neither kind of report may go out, because the reader was found unusable before any command.
    // The two zero counts below show that whatever the search opened to examine the devices was
    // given back.
    QCOMPARE(fixture.bus->CountCalls("SetFeature") + fixture.bus->CountCalls("GetFeature"), 0);
    QCOMPARE(fixture.bus->OpenHandles(), 0);
    QCOMPARE(fixture.bus->HeldPreparsedData(), 0);

    // "Update" cannot start a search of its own.
    window.show();
    Click(window, "Command_card");
    // "Update" is disabled in this state, so the count still stands at the one search of the
    // connect step, and no second box appears.
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});

    // Access given: "Refresh" finds the reader.
    faults = hidhost::SimDeviceFaults{};
    Click(window, "Command14");
    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), AllControlsBut(kLeftDisabled));
  }

  void aReaderThatCouldNotBeOpenedIsNamedWithTheSystemsReason_data() {
    QTest::addColumn<bool>("reasonGiven");
    QTest::addColumn<QString>("why");
    QTest::newRow("the system gave a reason")
        << true << "it could not be opened (Device or resource busy, error 16).";
    QTest::newRow("the system gave none") << false << "it could not be opened.";
  }

  void aReaderThatCouldNotBeOpenedIsNamedWithTheSystemsReason() {
    QFETCH(bool, reasonGiven);
    QFETCH(QString, why);
    apptest::WindowFixture fixture;
    hidhost::SimDeviceFaults& faults =
        fixture.bus->DeviceFaults(fixture.bus->AddDevice(apptest::ReaderDevice("hid:0")));
    faults.openFails = true;
    if (reasonGiven) faults.openReason = hidhost::SystemReason{16, "Device or resource busy"};
    const QString message = "The card reader is attached (hid:0), but " + why +
                            " Close any program that holds it, or unplug the reader, plug it in "
                            "again and press \"Refresh\".";
    app::MainWindow& window = fixture.OpenAndConnect();

    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(fixture.dialogs->calls[0].kind, QString("Warning"));
    QCOMPARE(fixture.dialogs->calls[0].text, message);
    QCOMPARE(Info(window), QString("Reader found but not accessible"));
  }

  // Such a node has to be opened by the query-only path, yet its reports go through. It must
  // therefore count as a normal reader, unlike the "query-only" fault above, where the open
  // succeeds but the reports are refused.
  void aReadOnlyNodeThatCarriesReportsIsConfigured() {
    apptest::WindowFixture fixture;
    fixture.bus->DeviceFaults(fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"))).readOnlyNode =
        true;
    app::MainWindow& window = fixture.OpenAndConnect();
    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), AllControlsBut(kLeftDisabled));
    QCOMPARE(fixture.bus->CountCalls("OpenPathQueryOnly"), 1);

    window.show();
    fixture.bus->ClearLog();
    Click(window, "Command_card");
    QCOMPARE(Info(window), QString("MSR Updated."));
    QVERIFY(fixture.dialogs->calls.empty());
    // The same 18 reports as for a reader opened normally, so no part of the update is dropped on
    // this path. No new search is needed either, since the connection from the connect step is
    // still open.
    QCOMPARE(fixture.bus->CountCalls("SetFeature"), 18);
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 0);
  }

  void readerUnpluggedThenRefresh() {
    apptest::WindowFixture fixture;
    const std::size_t reader = fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    // The device keeps its place on the bus and only becomes absent, so the same index can bring
    // it back later.
    fixture.bus->SetPresent(reader, false);

    Click(window, "Command14");
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(Info(window), QString("Device not found"));
    QCOMPARE(EnabledControls(window), (QStringList{"Picture1", "Command14"}));
    // The buffer of the last reader stays as it was.
    QCOMPARE(window.Session().CommandBuffer()->size(), std::size_t{131});

    fixture.bus->SetPresent(reader, true);
    Click(window, "Command14");
    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), AllControlsBut(kLeftDisabled));
    // Still the one box from the failed search: finding the reader again is reported in the
    // information line alone.
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QVERIFY(!apptest::Timer1(window)->isActive());
    // Each connect step told how it ended, for a caller that waits for the reader.
    QCOMPARE(fixture.connectSteps,
             (std::vector<session::ConnectResult>{session::ConnectResult::Found,
                                                  session::ConnectResult::NotFound,
                                                  session::ConnectResult::Found}));
  }

  // Three searches are made, one by the connect step and one by each "Refresh". The resource
  // counts stay at one because the earlier connection is released first; without that, each search
  // would leave another handle, preparsed data and event behind.
  void refreshResetsTheConnectionBeforeSearching() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    Click(window, "Command14");
    Click(window, "Command14");
    // One handle, one preparsed data and one event, however often the reader was searched.
    QCOMPARE(fixture.bus->OpenHandles(), 1);
    QCOMPARE(fixture.bus->HeldPreparsedData(), 1);
    QCOMPARE(fixture.bus->OpenEvents(), 1);
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 3);
  }

  // The user's typed settings must survive the loss of the reader, so that they can be sent after
  // a "Refresh" without typing them again.
  void readerLostInsideACommandKeepsTheWindowAndTheTexts() {
    apptest::WindowFixture fixture;
    const std::size_t reader = fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    QTest::keyClicks(apptest::TextBox(window, "tk1_prefix_01"), "abc");
    QTest::keyClicks(apptest::TextBox(window, "TextUp"), "layer");
    window.show();

    // A refused request closed the connection; then the reader went away.
    window.Session().Link().CloseReader();
    fixture.bus->SetPresent(reader, false);
    // Clearing the log here makes the search count below cover the command alone and not the
    // connect step before it.
    fixture.bus->ClearLog();
    // The link is closed before the command starts, so nothing is written and the warning has to
    // list all fifteen items. The command searches once for the reader, fails, and then leaves
    // only the panel and "Refresh" enabled.
    Click(window, "Command_card");

    // One search; the warning names what was not written and says how to go on.
    const QString expected =
        "Not written: language table, package prefix, package suffix, track 1 prefix, track 1 "
        "suffix, track 2 prefix, track 2 suffix, track 3 prefix, track 3 suffix, delimiter after a "
        "good read, delimiter after a failed read, track 1 error message, track 2 error message, "
        "track 3 error message, decode settings. The reader could not be found again. Attach the "
        "reader, press \"Refresh\" and press \"Update\" again.";
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(fixture.dialogs->calls[0].kind, QString("Warning"));
    QCOMPARE(fixture.dialogs->calls[0].text, expected);
    QVERIFY(window.isVisible());
    QCOMPARE(fixture.endProgramCalls, 0);
    QCOMPARE(Info(window), expected);
    QCOMPARE(EnabledControls(window), (QStringList{"Picture1", "Command14"}));
    // One text from a card edit box and one from another box, so that both kinds are shown to be
    // kept.
    QCOMPARE(apptest::TextBox(window, "tk1_prefix_01")->Text(), std::string("abc"));
    QCOMPARE(apptest::TextBox(window, "TextUp")->Text(), std::string("layer"));

    // The reader is back and "Refresh" connects it; the text typed before the loss is still in the
    // box afterwards.
    fixture.bus->SetPresent(reader, true);
    Click(window, "Command14");
    QCOMPARE(Info(window), QString("Device Found"));
    QCOMPARE(EnabledControls(window), AllControlsBut(kLeftDisabled));
    QCOMPARE(apptest::TextBox(window, "tk1_prefix_01")->Text(), std::string("abc"));
  }

  // The open check in front of a command searches only when the link is closed. With it open, the
  // command goes straight to its 18 reports.
  void aCommandWithTheReaderOpenSearchesNothing() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    window.show();
    fixture.bus->ClearLog();
    Click(window, "Command_card");
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 0);
    QCOMPARE(fixture.bus->CountCalls("SetFeature"), 18);
  }

  void createEventFailureEndsTheConnectStepSilently() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    // Set before the window is opened, so the first connect step already meets it.
    fixture.bus->Faults().createEventFails = true;
    app::MainWindow& window = fixture.Open();
    // Taken before the tick, because this outcome is neither found nor not found: the step must
    // leave the controls exactly as the window first had them. The timer still stops, so the
    // failure is not repeated on every tick.
    const QStringList designState = EnabledControls(window);
    fixture.FireTimer1();

    QVERIFY(fixture.dialogs->calls.empty());
    QCOMPARE(Info(window), QString());
    QCOMPARE(EnabledControls(window), designState);
    QVERIFY(!window.Session().CommandBuffer());
    QVERIFY(!apptest::HourglassUp());
    QVERIFY(!apptest::Timer1(window)->isActive());
  }

  // The reader is attached, but no tick has run yet. The command must not search by itself: it is
  // refused, its body does not run, the bus sees no call, and the information line tells the user
  // what to do.
  void commandBeforeAnyReaderWasFoundIsRefused() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.Open();
    bool ran = false;
    QVERIFY(!window.RunReaderCommand([&] { ran = true; }));
    QVERIFY(!ran);
    QVERIFY(fixture.bus->Log().empty());
    QCOMPARE(Info(window),
             QString("No reader connected yet. Attach the reader and press \"Refresh\"."));
  }

  // Handlers are exclusive: while one runs, the others are turned away, not queued. Without this,
  // a "Refresh" during a wait would start a search inside the search, and Exit would release a
  // connection that is still being made.
  void noHandlerRunsInsideTheSearchWaits() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.Open();
    window.show();
    bool commandRan = false;
    bool refused = false;
    bool delivered = false;
    fixture.duringDelay = [&] {
      // Delivers the clicks once. If one of them did start a nested search, its waits would call
      // this hook again, and without the guard that would recurse.
      if (delivered) return;
      delivered = true;
      // Clicks delivered while the search waits, the way processed events would arrive.
      Click(window, "Command14");
      Click(window, "Command13");
      apptest::ControlAs<QAbstractButton>(window, "optDataEncription_0")->click();
      // Both parts are needed: the command is turned down, and it is turned down while the window
      // reports itself busy.
      refused = !window.RunReaderCommand([&] { commandRan = true; }) && window.IsBusy();
    };
    fixture.FireTimer1();

    // A "Refresh" that got through would have made this 2.
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
    QCOMPARE(fixture.endProgramCalls, 0);
    // The option for 0 was clicked during the wait, so a value of 1 shows that its handler did not
    // run.
    QCOMPARE(window.EncryptEnabled(), 1);
    QVERIFY(refused);
    QVERIFY(!commandRan);
    QCOMPARE(Info(window), QString("Device Found"));
    // The busy state must be lifted when the connect step ends, or every later command would be
    // refused.
    QVERIFY(!window.IsBusy());
  }

  // A tick that meets a running handler does nothing but must not be lost. The timer stays active,
  // so the next tick does the connect step and only then stops it.
  void aTickDuringAnotherHandlerComesAgainLater() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.Open();
    // RunExclusive stands for any other handler: it returns true because its own body ran, even
    // though the tick inside it was turned away.
    QVERIFY(window.RunExclusive([&] { fixture.FireTimer1(); }));
    QVERIFY(fixture.bus->Log().empty());
    QVERIFY(apptest::Timer1(window)->isActive());
    fixture.FireTimer1();
    QCOMPARE(Info(window), QString("Device Found"));
    QVERIFY(!apptest::Timer1(window)->isActive());
  }

  // "Refresh" came before the first tick and already did the connect step. The tick must not
  // repeat it, so the search count stays at 1.
  void aTickAfterRefreshHasNothingToDo() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.Open();
    window.show();
    Click(window, "Command14");
    fixture.FireTimer1();
    QCOMPARE(fixture.bus->CountCalls("OpenDeviceList"), 1);
  }

  // The handle, the preparsed data and the event must all be given back, not only the handle.
  void exitEndsTheProgramAndReleasesTheConnection() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    window.show();
    Click(window, "Command13");

    // The fixture only counts the end of the program, so the process lives on and the test can
    // check what a late click would do.
    QCOMPARE(fixture.endProgramCalls, 1);
    QCOMPARE(fixture.bus->OpenHandles(), 0);
    QCOMPARE(fixture.bus->HeldPreparsedData(), 0);
    QCOMPARE(fixture.bus->OpenEvents(), 0);
    // No further handler runs.
    fixture.bus->ClearLog();
    // click() acts on the button without a mouse event; even so the handler must not touch the bus
    // after Exit.
    apptest::ControlAs<QAbstractButton>(window, "Command14")->click();
    QVERIFY(fixture.bus->Log().empty());
  }

  // The value is already 1 before any click, so the first check alone would prove little. Going to
  // 0 and back to 1 shows that both options set it.
  void dataEncryptionOptionsSetEncryptEnabled() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    apptest::ControlAs<QAbstractButton>(window, "optDataEncription_1")->click();
    QCOMPARE(window.EncryptEnabled(), 1);
    apptest::ControlAs<QAbstractButton>(window, "optDataEncription_0")->click();
    QCOMPARE(window.EncryptEnabled(), 0);
    apptest::ControlAs<QAbstractButton>(window, "optDataEncription_1")->click();
    QCOMPARE(window.EncryptEnabled(), 1);
  }

  void clickOnTheCoveringPanelDoesNothing() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    app::MainWindow& window = fixture.OpenAndConnect();
    window.show();
    // Cleared so that an empty log means this click caused no bus call.
    fixture.bus->ClearLog();
    QTest::mouseClick(apptest::Control(window, "Picture1"), Qt::LeftButton, {}, QPoint(700, 300));
    QVERIFY(fixture.bus->Log().empty());
    QCOMPARE(Info(window), QString("Device Found"));
    QVERIFY(fixture.dialogs->calls.empty());
  }
};

QTEST_MAIN(MainWindowConnectTest)
#include "main_window_connect_test.moc"
