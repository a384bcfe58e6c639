// Key programming through the reader tools window on the emulated reader: the key number, the
// insertion target, the special-key tokens, "清空", and "鍵盤編程" with its honest outcome.

#include <QAbstractButton>
#include <QCheckBox>
#include <QtTest>

#include "emulated_reader_window.h"

namespace {

using apptest::Bytes;
using apptest::Frame131;
using readersim::KeyLayer;

// The click goes to the viewport because that child widget receives the mouse in a Qt scroll area.
// It also makes this box the target of later special keys.
void ClickInto(app::MainWindow& window, const char* box) {
  QTest::mouseClick(apptest::TextBox(window, box)->viewport(), Qt::LeftButton);
}

// Clicks only a checked box, so a second call cannot switch it on again. A failing QVERIFY returns
// from this helper alone: the test is marked failed, but the caller runs on.
void Uncheck(app::MainWindow& window, const char* name) {
  auto* check = apptest::ControlAs<QCheckBox>(window, name);
  if (check->isChecked()) QTest::mouseClick(check, Qt::LeftButton);
  QVERIFY(!check->isChecked());
}

std::string Text(app::MainWindow& window, const char* box) {
  return apptest::TextBox(window, box)->Text();
}

}  // namespace

// Each test builds its own window and reader, so the key number, insertion target and texts never
// carry over from one test to the next.
class MainWindowKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void key5SendsTheUpperLayerThenTheLower() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Option1_5");
    QCOMPARE(rig.Window().SelectedKey(), 5);
    rig.Type("TextUp", "ab");
    rig.Type("TextDown", "x");
    // Return goes in as two characters, CR and LF, which count towards the length sent below.
    QTest::keyClick(apptest::TextBox(rig.Window(), "TextDown"), Qt::Key_Return);
    rig.Type("TextDown", "<F1>");
    rig.Click("Command3");

    // After the leading zero come the layer (0x20 upper, 0x10 lower), the key number, the text
    // length and the text. The lower text is "x", CR LF and "<F1>", so 1 + 2 + 4 = 7. A token
    // travels as its plain characters.
    QCOMPARE(rig.Sent(),
             (std::vector<Bytes>{Frame131({0x00, 0x20, 0x05, 0x02, 0x61, 0x62}),
                                 Frame131({0x00, 0x10, 0x05, 0x07, 'x', 0x0D, 0x0A}, "<F1>")}));
    // Reads back what the emulated reader stored, which shows that the frames were understood and
    // not merely sent.
    QCOMPARE(rig.Reader().KeyText(KeyLayer::Upper, 5), std::string("ab"));
    QCOMPARE(rig.Reader().KeyText(KeyLayer::Lower, 5), std::string("x\r\n<F1>"));
    QCOMPARE(rig.Info(), QString("Keyboard updated."));
    QVERIFY(rig.fixture.dialogs->calls.empty());
    // Sending keeps the key number and the texts.
    QCOMPARE(rig.Window().SelectedKey(), 5);
    QCOMPARE(Text(rig.Window(), "TextUp"), std::string("ab"));
  }

  void onlyCheckedLayersAreSent() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Option1_127");
    rig.Type("TextUp", "up");
    rig.Type("TextDown", "down");
    Uncheck(rig.Window(), "Checkup");
    rig.Click("Command3");
    // Key 127 goes out as 0x7F, the length of "down" as 4. The text typed for the cleared upper
    // layer stays behind in its box.
    QCOMPARE(rig.Sent(), (std::vector<Bytes>{Frame131({0x00, 0x10, 0x7F, 0x04}, "down")}));

    // With both cleared nothing goes out, and the line still says the keyboard was updated.
    Uncheck(rig.Window(), "Checkdown");
    // Without this, Sent() would still return the frame of the first click.
    rig.sim.bus->ClearLog();
    rig.Click("Command3");
    QVERIFY(rig.Sent().empty());
    QCOMPARE(rig.Info(), QString("Keyboard updated."));
    QVERIFY(rig.fixture.dialogs->calls.empty());
  }

  void aRefusedLayerIsNamedAndTheOtherOneStillGoes() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Option1_9");
    rig.Type("TextUp", "up");
    rig.Type("TextDown", "down");
    // Requests count from 1 and the upper layer goes first, so this refuses the upper layer only.
    rig.sim.bus->Faults().refuseSetFeature = {1};
    rig.Click("Command3");

    // The log keeps the refused request too, hence two frames although only the lower layer
    // reached the key.
    QCOMPARE(rig.Sent().size(), std::size_t{2});
    QCOMPARE(rig.Reader().KeyText(KeyLayer::Lower, 9), std::string("down"));
    const QString expected =
        "Not written: upper layer of key 9. Attach the reader, press "
        "\"Refresh\" and program the key again.";
    QCOMPARE(rig.Info(), expected);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].text, expected);
    QCOMPARE(rig.fixture.delays, std::vector<double>{1000});
  }

  void aSpecialKeyGoesToTheLowerBoxBeforeAnyClick() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Command2_0");
    QCOMPARE(Text(rig.Window(), "TextDown"), std::string("<F1>"));
    QCOMPARE(Text(rig.Window(), "TextUp"), std::string());
  }

  void aSpecialKeyIsAppendedAtTheEndOfTheClickedBoxWhereverTheCaretIs() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    ClickInto(rig.Window(), "TextUp");
    rig.Type("TextUp", "abc");
    // The caret now stands inside "abc"; inserting at the caret would split the text instead of
    // giving "abc<F1>".
    apptest::TextBox(rig.Window(), "TextUp")->SetSelection(1, 0);
    rig.Click("Command2_0");
    QCOMPARE(Text(rig.Window(), "TextUp"), std::string("abc<F1>"));

    ClickInto(rig.Window(), "TextDown");
    rig.Click("Command2_56");
    QCOMPARE(Text(rig.Window(), "TextDown"), std::string("<LayerLock>"));
    QCOMPARE(Text(rig.Window(), "TextUp"), std::string("abc<F1>"));
  }

  void specialKeyTokens_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("token");
    // The indices do not follow the digits throughout: 54 is "<Pad0>" and 55 is "<Pad9>", so the
    // token cannot be computed from the index alone.
    const std::pair<int, const char*> tokens[] = {{11, "<F12>"},       {12, "<PrintScreenSysRq>"},
                                                  {28, "<BackSpace>"}, {39, "<SpaceBar>"},
                                                  {40, "<Pad/>"},      {41, "<Pad*>"},
                                                  {42, "<Pad->"},      {44, "<PadEnter>"},
                                                  {45, "<Pad.>"},      {46, "<Pad1>"},
                                                  {54, "<Pad0>"},      {55, "<Pad9>"}};
    for (const auto& [index, token] : tokens) {
      QTest::addRow("Command2_%d", index) << index << QString(token);
    }
  }

  void specialKeyTokens() {
    QFETCH(int, index);
    QFETCH(QString, token);
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click(qPrintable(QString("Command2_%1").arg(index)));
    QCOMPARE(QString::fromStdString(Text(rig.Window(), "TextDown")), token);
  }

  void aTokenIsCutAtTheBoxLimitAndSentSo() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    // The box holds 127 characters. With 125 filled, only two of the four in "<F1>" fit, which
    // leaves "<F".
    apptest::TextBox(rig.Window(), "TextDown")->SetText(std::string(125, 'k'));
    rig.Click("Command2_0");
    QCOMPARE(Text(rig.Window(), "TextDown"), std::string(125, 'k') + "<F");
    Uncheck(rig.Window(), "Checkup");
    rig.Click("Command3");
    const std::string cut = std::string(125, 'k') + "<F";
    // The cut token is sent as ordinary text with length 0x7F, 127. The key number is 0 because no
    // key was chosen.
    QCOMPARE(rig.Sent(), (std::vector<Bytes>{Frame131({0x00, 0x10, 0x00, 0x7F}, cut)}));
  }

  void clearEmptiesBothBoxesAndKeepsKeyAndTarget() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Option1_77");
    ClickInto(rig.Window(), "TextUp");
    rig.Type("TextUp", "up");
    rig.Type("TextDown", "down");
    rig.Click("Command5");
    QCOMPARE(Text(rig.Window(), "TextUp"), std::string());
    QCOMPARE(Text(rig.Window(), "TextDown"), std::string());
    QCOMPARE(rig.Window().SelectedKey(), 77);
    // The target cannot be read directly, so a further special key shows it: the token lands in
    // the upper box, clicked before the clearing.
    rig.Click("Command2_25");
    QCOMPARE(Text(rig.Window(), "TextUp"), std::string("<Esc>"));
    QVERIFY(rig.Sent().empty());
  }
};

// The class is declared in this source file, so its moc output has to be included here for
// Q_OBJECT to link.
QTEST_MAIN(MainWindowKeysTest)
#include "main_window_keys_test.moc"
