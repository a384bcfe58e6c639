// "Update" through the window on the emulated reader: the eighteen frames, the raw boxes, the
// honest outcome when a frame is refused, and a reader unplugged in the middle.

#include <QAbstractButton>
#include <QComboBox>
#include <QtTest>

#include "emulated_reader_window.h"
#include "protocol/language_download.h"
#include "session/outcome_names.h"
#include "session/setting_table.h"

namespace {

using apptest::Bytes;
using apptest::Frame131;

const QString kReaderAdvice =
    QStringLiteral("Attach the reader, press \"Refresh\" and press \"Update\" again.");

// What each set-feature of an "Update" writes, by the names the window gives them: the language
// chunks, the card texts in send order, the decode settings.
std::vector<QString> SettingsOfFrames() {
  std::vector<QString> names(
      protocol::kLanguageChunkCount,
      QString::fromUtf8(session::ReadStoreOf(protocol::ReadStore::Language).name));
  for (const session::SettingEntry& entry : session::CardTextTable()) {
    names.push_back(QString::fromUtf8(entry.name));
  }
  names.push_back(QString::fromUtf8(session::ReadStoreOf(protocol::ReadStore::CardDecode).name));
  return names;
}

using testsupport::LanguageFrame;

}  // namespace

class MainWindowUpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void updateRightAfterStartUpSendsEighteenFrames() {
    apptest::EmulatedReaderWindow rig;
    std::vector<bool> hourglassAtEachFrame;
    rig.sim.bus->afterCall = [&](const hidhost::SimCall& call) {
      if (call.name == "SetFeature") hourglassAtEachFrame.push_back(apptest::HourglassUp());
    };
    rig.Click("Command_card");

    const std::vector<Bytes> sent = rig.Sent();
    QCOMPARE(sent.size(), std::size_t{18});
    // The English table: carriage return (code 13) is usage 40, "#" (35) shift and usage 32,
    // "Z" (90) shift and usage 29; codes 128 and up are never filled.
    QCOMPARE(sent[0][1], std::uint8_t{0x30});
    QCOMPARE((Bytes{sent[0][29], sent[0][30]}), (Bytes{0, 40}));
    QCOMPARE((Bytes{sent[0][73], sent[0][74]}), (Bytes{1, 32}));
    QCOMPARE((Bytes{sent[1][55], sent[1][56]}), (Bytes{1, 29}));
    QCOMPARE(sent[0], LanguageFrame(rig.Window().Session().EnglishTable(), 0));
    QCOMPARE(sent[1], LanguageFrame(rig.Window().Session().EnglishTable(), 1));
    QCOMPARE(sent[2], Frame131({0, 0x30, 2}));
    QCOMPARE(sent[3], Frame131({0, 0x30, 3}));
    for (std::uint8_t index = 0; index < 13; ++index) {
      QCOMPARE(sent[4 + index], Frame131({0, 0x40, index, 0}));
    }
    QCOMPARE(sent[17], Frame131({0, 0x50, 0, 2, 2, 2, 37, 63, 59, 63, 43, 63, 0}));

    QCOMPARE(rig.Info(), QString("MSR Updated."));
    QVERIFY(rig.fixture.dialogs->calls.empty());
    QCOMPARE(hourglassAtEachFrame, std::vector<bool>(18, true));
    QVERIFY(!apptest::HourglassUp());
    QVERIFY(rig.fixture.delays.empty());
  }

  void theReaderHoldsTheWindowsSettings() {
    apptest::EmulatedReaderWindow rig;
    app::MainWindow& window = rig.Window();
    // Enter in an edit box is written "<CR>", which goes as CR LF.
    QTest::keyClick(apptest::TextBox(window, "package_suffix_01"), Qt::Key_Return);
    rig.Type("package_prefix_01", "<STX>");
    rig.Type("tk2_suffix_01", "A<SP>B");
    rig.Type("txtOKPrefix_01", "ok<CR>");
    rig.Type("txtTK3ErrMsg_01", "E3");
    apptest::ControlAs<QComboBox>(window, "tk1_mode")->setCurrentIndex(0);
    apptest::ControlAs<QComboBox>(window, "tk3_mode")->setCurrentIndex(1);
    apptest::ControlAs<QComboBox>(window, "output_order")->setCurrentIndex(5);
    apptest::TextBox(window, "tk2_ss")->SetText("");
    apptest::TextBox(window, "tk3_es")->SetText("!");
    rig.Click("Command_card");

    const std::vector<Bytes> sent = rig.Sent();
    QCOMPARE(sent.size(), std::size_t{18});
    QCOMPARE(sent[5], Frame131({0, 0x40, 1, 2, 13, 10}));
    QCOMPARE(sent[17], Frame131({0, 0x50, 0, 0, 2, 1, 37, 63, 0, 63, 43, 33, 5}));
    QCOMPARE(apptest::TextBox(window, "package_suffix")->Text(), std::string("\r\n"));

    const std::vector<std::string> expected = {"<STX>", "\r\n",   "", "", "", "A B", "",
                                               "",      "ok\r\n", "", "", "", "E3"};
    for (int index = 0; index < 13; ++index) {
      QCOMPARE(rig.Reader().CardText(index), expected[static_cast<std::size_t>(index)]);
    }
    QCOMPARE(rig.Reader().DecodeSettings(),
             (std::array<std::uint8_t, 10>{0, 2, 1, 37, 63, 0, 63, 43, 33, 5}));
    const keytext::LanguageTable& english = window.Session().EnglishTable();
    QVERIFY(
        std::equal(english.begin(), english.begin() + 512, rig.Reader().LanguageTable().begin()));
    QCOMPARE(rig.Info(), QString("MSR Updated."));
  }

  void aRefusedFrameIsNamedAndTheNextSenderReopens_data() {
    QTest::addColumn<int>("refused");
    const std::vector<QString> names = SettingsOfFrames();
    QCOMPARE(names.size(), std::size_t{18});
    for (int n = 1; n <= 18; ++n) {
      QTest::addRow("set-feature %d, %s", n, qPrintable(names[n - 1])) << n;
    }
  }

  void aRefusedFrameIsNamedAndTheNextSenderReopens() {
    QFETCH(int, refused);
    apptest::EmulatedReaderWindow rig;
    rig.Type("tk1_prefix_01", "T1");
    rig.sim.bus->Faults().refuseSetFeature = {refused};
    rig.Click("Command_card");

    // A refused language chunk takes the chunks after it along; nothing else is skipped.
    const std::size_t frames = refused <= 4 ? static_cast<std::size_t>(refused) + 14 : 18;
    QCOMPARE(rig.Sent().size(), frames);
    const QString expected =
        QStringLiteral("Not written: %1. ").arg(SettingsOfFrames()[refused - 1]) + kReaderAdvice;
    QCOMPARE(rig.Info(), expected);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    const apptest::ScriptedDialogs::Call& box = rig.fixture.dialogs->calls[0];
    QCOMPARE(box.kind, QString("Warning"));
    QCOMPARE(box.title, QString("hid_msr_selvor"));
    QCOMPARE(box.text, expected);
    QVERIFY(!box.hourglassUp);
    if (refused < 18) {
      // The refusal closed the connection; the next sender searched once and reopened it.
      QCOMPARE(rig.fixture.delays, std::vector<double>{1000});
      QCOMPARE(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
      QVERIFY(rig.Window().Session().Link().IsOpen());
    } else {
      QVERIFY(rig.fixture.delays.empty());
      QVERIFY(!rig.Window().Session().Link().IsOpen());
    }
    QCOMPARE(rig.Reader().CardText(2), std::string(refused == 7 ? "" : "T1"));
    QVERIFY(!apptest::HourglassUp());
  }

  void aRefusedSecondChunkStopsTheLanguageTableOnly() {
    apptest::EmulatedReaderWindow rig;
    rig.sim.bus->Faults().refuseSetFeature = {2};
    rig.Click("Command_card");

    const std::vector<Bytes> sent = rig.Sent();
    QCOMPARE(sent.size(), std::size_t{16});
    QCOMPARE(sent[0], LanguageFrame(rig.Window().Session().EnglishTable(), 0));
    QCOMPARE(sent[1], LanguageFrame(rig.Window().Session().EnglishTable(), 1));
    QCOMPARE(sent[2], Frame131({0, 0x40, 0, 0}));
    QCOMPARE(sent[15], Frame131({0, 0x50, 0, 2, 2, 2, 37, 63, 59, 63, 43, 63, 0}));
  }

  void theSharedFixtureTypedIntoTheWindowGivesItsFrames() {
    apptest::EmulatedReaderWindow rig;
    app::MainWindow& window = rig.Window();
    const session::ReaderSettings settings = testsupport::SampleUpdateSettings();
    // The operator types each text; a box refuses what goes past its limit.
    for (const session::SettingEntry& entry : session::CardTextTable()) {
      QTest::keyClicks(
          apptest::TextBox(window, entry.control.data()),
          QString::fromStdString(settings.texts[static_cast<std::size_t>(entry.index)]));
    }
    const char* const lists[] = {"tk1_mode", "tk2_mode", "tk3_mode"};
    const char* const starts[] = {"tk1_ss", "tk2_ss", "tk3_ss"};
    const char* const ends[] = {"tk1_es", "tk2_es", "tk3_es"};
    for (std::size_t track = 0; track < 3; ++track) {
      apptest::ControlAs<QComboBox>(window, lists[track])
          ->setCurrentIndex(settings.trackModes[track]);
      apptest::TextBox(window, starts[track])->SetText(settings.startSentinels[track]);
      apptest::TextBox(window, ends[track])->SetText(settings.endSentinels[track]);
    }
    apptest::ControlAs<QComboBox>(window, "output_order")->setCurrentIndex(settings.outputOrder);
    rig.Click("Command_card");

    QCOMPARE(rig.Sent(), testsupport::SampleUpdateFrames());
    QCOMPARE(rig.Info(), QString("MSR Updated."));
  }

  void readerUnpluggedInTheMiddle() {
    apptest::EmulatedReaderWindow rig;
    rig.Type("tk1_prefix_01", "abc");
    rig.Type("txtFailedPrefix_01", "<BEL>");
    // Unplugged right after the third card text went out.
    rig.sim.bus->afterCall = [&rig](const hidhost::SimCall& call) {
      if (call.name == "SetFeature" && rig.sim.bus->CountCalls("SetFeature") == 7) {
        rig.sim.bus->SetPresent(rig.sim.place, false);
      }
    };
    rig.Click("Command_card");

    // The fourth card text is refused; the next sender finds no reader and nothing more goes out.
    // One warning names what was not written and what to do; the line says the same.
    const QString expected =
        "Not written: track 1 suffix, track 2 prefix, track 2 suffix, track 3 prefix, track 3 "
        "suffix, delimiter after a good read, delimiter after a failed read, track 1 error "
        "message, track 2 error message, track 3 error message, decode settings. The reader could "
        "not be found again. " +
        kReaderAdvice;
    QCOMPARE(rig.Sent().size(), std::size_t{8});
    QCOMPARE(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].kind, QString("Warning"));
    QCOMPARE(rig.fixture.dialogs->calls[0].text, expected);
    QCOMPARE(rig.Info(), expected);
    QVERIFY(!apptest::Control(rig.Window(), "Command_card")->isEnabled());
    QCOMPARE(apptest::TextBox(rig.Window(), "tk1_prefix_01")->Text(), std::string("abc"));
    QCOMPARE(apptest::TextBox(rig.Window(), "txtFailedPrefix_01")->Text(), std::string("<BEL>"));
    QVERIFY(!apptest::HourglassUp());
  }

  void aReaderGoneBeforeTheFirstFrameEndsTheUpdateAtOnce() {
    apptest::EmulatedReaderWindow rig;
    // An earlier refusal closed the connection; then the reader went away.
    rig.Window().Session().Link().CloseReader();
    rig.sim.bus->SetPresent(rig.sim.place, false);
    rig.Click("Command_card");

    QVERIFY(rig.Sent().empty());
    QCOMPARE(rig.sim.bus->CountCalls("OpenDeviceList"), 1);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QVERIFY(rig.Info().startsWith("Not written: language table, package prefix, "));
    QVERIFY(rig.Info().endsWith("decode settings. The reader could not be found again. " +
                                kReaderAdvice));
    QVERIFY(!apptest::Control(rig.Window(), "Command_card")->isEnabled());
    QVERIFY(apptest::Control(rig.Window(), "Command14")->isEnabled());
    QVERIFY(!apptest::HourglassUp());
  }

  // Another command holds the reader all through the wait: under the hourglass the window waits
  // (the wait keeps it painted, in the delay it is handed), then sends nothing and warns with the
  // reader's path. The reader stays usable for the next command.
  void aReaderHeldByAnotherCommandGetsNothingAndAWarning() {
    apptest::EmulatedReaderWindow rig;
    rig.sim.bus->DeviceFaults(rig.sim.place).lockBusyAttempts = 100000;
    bool hourglassWhileWaiting = false;
    rig.fixture.duringDelay = [&] { hourglassWhileWaiting = apptest::HourglassUp(); };
    rig.Click("Command_card");

    QVERIFY(rig.Sent().empty());
    QVERIFY(hourglassWhileWaiting);
    // 10 s in steps of 50 ms.
    QCOMPARE(rig.fixture.delays, std::vector<double>(200, 50));
    const QString expected = QStringLiteral(
        "The reader at \"sim:reader0\" is in use by another command, which did not finish within "
        "10 s. Nothing was sent to the reader. Try again once the other one has finished.");
    QCOMPARE(rig.Info(), expected);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].kind, QString("Warning"));
    QCOMPARE(rig.fixture.dialogs->calls[0].text, expected);
    QVERIFY(!rig.fixture.dialogs->calls[0].hourglassUp);
    QVERIFY(apptest::Control(rig.Window(), "Command_card")->isEnabled());
    QCOMPARE(rig.sim.bus->HeldLocks(), 0);

    // Once the other command lets go, "Update" writes everything.
    rig.sim.bus->DeviceFaults(rig.sim.place).lockBusyAttempts = 0;
    rig.Click("Command_card");
    QCOMPARE(rig.Sent().size(), std::size_t{18});
    QCOMPARE(rig.Info(), QString("MSR Updated."));
  }
};

QTEST_MAIN(MainWindowUpdateTest)
#include "main_window_update_test.moc"
