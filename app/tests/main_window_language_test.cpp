// The frame "Language": the table choice, "Select..." and the remembered key code file, key code
// files read by "Update", and the language download on its own.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "emulated_reader_window.h"
#include "keytext/key_code_file.h"

namespace {

using apptest::Bytes;
using apptest::Frame131;

// The built-in German values of the alternate table.
keytext::LanguageTable BuiltInAlternate() {
  // One call fills both tables, so an English one is needed here even though only the alternate is
  // returned.
  keytext::LanguageTable english{};
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(english, alternate);
  return alternate;
}

// Compares just the part the reader holds: 512 bytes, which are four frames of 128 data bytes. The
// table must be at least that long, as std::equal takes its length from the held bytes.
bool SameFirst512(const keytext::LanguageTable& table, const std::array<std::uint8_t, 512>& held) {
  return std::equal(held.begin(), held.end(), table.begin());
}

// False when the file cannot be opened or is written short. The file closes on return, so the
// window later reads the complete content.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString KeyFileText(app::MainWindow& window) {
  return apptest::ControlAs<QLineEdit>(window, "txtKeyFile")->text();
}

// Uses a real mouse click, so the enabling of the controls that depends on the option runs as it
// does for a user.
void ChooseOthers(app::MainWindow& window) {
  QTest::mouseClick(apptest::Control(window, "language_1"), Qt::LeftButton);
}

}  // namespace

class MainWindowLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void optionsEnableSelectAndThePathBox() {
    apptest::EmulatedReaderWindow rig;
    app::MainWindow& window = rig.Window();
    // A new window starts with the built-in English choice, where there is no file to select.
    QVERIFY(!apptest::Control(window, "Command15")->isEnabled());

    ChooseOthers(window);
    QCOMPARE(window.LanguageSelection(), 1);
    QVERIFY(apptest::Control(window, "Command15")->isEnabled());
    QVERIFY(apptest::Control(window, "txtKeyFile")->isEnabled());

    QTest::mouseClick(apptest::Control(window, "language_0"), Qt::LeftButton);
    QCOMPARE(window.LanguageSelection(), 0);
    QVERIFY(!apptest::Control(window, "Command15")->isEnabled());
    QVERIFY(!apptest::Control(window, "txtKeyFile")->isEnabled());

    // As a loaded settings file chooses it.
    window.SelectLanguage(1);
    // A choice made by code must move the option button and enable the controls just as a click
    // does.
    QVERIFY(apptest::ControlAs<QAbstractButton>(window, "language_1")->isChecked());
    QVERIFY(apptest::Control(window, "Command15")->isEnabled());
    QVERIFY(rig.Sent().empty());
  }

  void selectRemembersTheChosenFileAtOnce() {
    apptest::EmulatedReaderWindow rig;
    app::MainWindow& window = rig.Window();
    ChooseOthers(window);
    const QString chosen = rig.fixture.folder.filePath("french.key");
    // The scripted dialog returns this path when "Select..." asks for a file, so no real dialog
    // opens.
    rig.fixture.dialogs->fileAnswers = {chosen};
    rig.Click("Command15");

    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    const apptest::ScriptedDialogs::Call& open = rig.fixture.dialogs->calls[0];
    QCOMPARE(open.kind, QString("Open"));
    QCOMPARE(open.title, QString("Open"));
    QCOMPARE(open.folder, QString("/opt/msr"));
    QCOMPARE(open.filter, QString("(*.key) (*.key);;(*.*) (*.*)"));
    QCOMPARE(open.fileName, QString());
    // The box shows the path as the system writes it.
    QCOMPARE(KeyFileText(window), QDir::toNativeSeparators(chosen));
    // Written to the store already, not only when the program ends.
    const QSettings stored(rig.fixture.settings->fileName(), QSettings::IniFormat);
    // The store holds the same native form as the box, so both sides of the comparison convert the
    // path.
    QCOMPARE(stored.value("KeyCode/File").toString(), QDir::toNativeSeparators(chosen));
  }

  void cancellingSelectChangesNothing() {
    apptest::EmulatedReaderWindow rig;
    app::MainWindow& window = rig.Window();
    ChooseOthers(window);
    const QString before = KeyFileText(window);
    // No file answer was scripted, which the dialog reports as cancelled.
    rig.Click("Command15");

    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(KeyFileText(window), before);
    QVERIFY(!rig.fixture.settings->contains("KeyCode/File"));
  }

  void aStoreThatCannotBeWrittenIsReported() {
    // Works on the bare fixture because the settings store has to be exchanged before the window
    // opens and takes it.
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    // A folder where the settings file should be: the store cannot be written.
    const QString storePath = fixture.folder.filePath("store");
    // A folder at the path blocks writing whatever rights the test runs with, which read-only
    // permissions would not ensure.
    QVERIFY(QDir().mkpath(storePath));
    fixture.settings = std::make_shared<QSettings>(storePath, QSettings::IniFormat);
    app::MainWindow& window = fixture.OpenAndConnect();
    window.show();
    ChooseOthers(window);
    fixture.dialogs->fileAnswers = {QStringLiteral("/data/french.key")};
    QTest::mouseClick(apptest::Control(window, "Command15"), Qt::LeftButton);

    // The choice holds for this window although it could not be stored.
    QCOMPARE(KeyFileText(window), QDir::toNativeSeparators("/data/french.key"));
    // The file dialog comes first, the warning about the store second.
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{2});
    const apptest::ScriptedDialogs::Call& box = fixture.dialogs->calls[1];
    QCOMPARE(box.kind, QString("Warning"));
    QCOMPARE(box.title, QString("hid_msr_selvor"));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(storePath)), qPrintable(box.text));
  }

  void othersSendsTheTableOfTheChosenFile() {
    apptest::EmulatedReaderWindow rig;
    app::MainWindow& window = rig.Window();
    keytext::LanguageTable table{};
    // Values run 1 to 7 and repeat, so neighbouring bytes differ and a shifted chunk shows up.
    // Everything from 256 on stays zero.
    for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i % 7 + 1);
    const QString path = rig.fixture.folder.filePath("custom.key");
    QVERIFY(WriteFile(path, QByteArray::fromStdString(keytext::FormatKeyCodeFile(table))));
    ChooseOthers(window);
    rig.fixture.dialogs->fileAnswers = {path};
    rig.Click("Command15");
    rig.Click("Command_card");

    const std::vector<Bytes> sent = rig.Sent();
    // Four language frames and the 14 others of an update.
    QCOMPARE(sent.size(), std::size_t{18});
    // Data starts at byte 3, after the zero, 0x30 and the chunk number. Byte 130 of the second
    // frame is therefore table[128 + 127]: 255 % 7 + 1 = 4.
    QCOMPARE((Bytes{sent[0][3], sent[0][4], sent[0][5], sent[1][130]}), (Bytes{1, 2, 3, 4}));
    // Chunk 2 starts at table[256], the untouched part, so it is all zeros after its number.
    QCOMPARE(sent[2], Frame131({0, 0x30, 2}));
    QVERIFY(SameFirst512(table, rig.Reader().LanguageTable()));
    QCOMPARE(rig.Info(), QString("MSR Updated."));
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});  // the file dialog only
  }

  void aSixthLineWithoutSeparatorStopsTheLanguageTable() {
    QTemporaryDir folder;
    const QString path = folder.filePath("broken.key");
    QByteArray text;
    // Each line gives a pair after the "=": the first line, "c= 2,10", sets character 0 to 2 and
    // 10.
    for (int k = 0; k < 5; ++k) text += "c= 2," + QByteArray::number(10 + k) + "\r\n";
    text += "no separator here\r\n";
    // Valid lines follow the broken one, so the test also shows that reading stops there and does
    // not resume.
    for (int k = 6; k < 128; ++k) text += "c= 0,4\r\n";
    QVERIFY(WriteFile(path, text));
    apptest::EmulatedReaderWindow rig(path);
    app::MainWindow& window = rig.Window();
    ChooseOthers(window);
    rig.Click("Command_card");

    // One box, the key code file's own; the outcome needs none of its own for it.
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    const apptest::ScriptedDialogs::Call& box = rig.fixture.dialogs->calls[0];
    QCOMPARE(box.kind, QString("Warning"));
    QCOMPARE(box.title, QString("hid_msr_selvor"));
    QCOMPARE(box.text, "Invalid key code file: " + path);

    const std::vector<Bytes> sent = rig.Sent();
    // The 18 frames of a full update less the four of the language table: a broken file holds back
    // that table but not the rest.
    QCOMPARE(sent.size(), std::size_t{14});
    for (const Bytes& frame : sent) QVERIFY(frame[1] != 0x30);
    // Characters 0 to 4 hold the file's values, the rest the built-in ones.
    keytext::LanguageTable expected = BuiltInAlternate();
    // Character k occupies bytes 2k and 2k + 1, so character 4 sets bytes 8 and 9 to 2 and 14.
    // Values read before the bad line stay in the session's table.
    for (std::size_t k = 0; k < 5; ++k) {
      expected[2 * k] = 2;
      expected[2 * k + 1] = static_cast<std::uint8_t>(10 + k);
    }
    QVERIFY(window.Session().AlternateTable() == expected);
    // No frame was refused, so the advice concerns the file and does not mention attaching the
    // reader.
    QCOMPARE(rig.Info(), QString("Not written: language table. Choose a valid key code file and "
                                 "press \"Update\" again."));
  }

  void anInvalidFileAndARefusedFrameShowTheOutcomeToo() {
    QTemporaryDir folder;
    const QString path = folder.filePath("broken.key");
    QVERIFY(WriteFile(path, "no separator\r\n"));
    apptest::EmulatedReaderWindow rig(path);
    ChooseOthers(rig.Window());
    // The broken file keeps the language frames back, so request 1 is the package prefix and not
    // the first language chunk.
    rig.sim.bus->Faults().refuseSetFeature = {1};
    rig.Click("Command_card");

    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{2});
    QCOMPARE(rig.fixture.dialogs->calls[0].text, "Invalid key code file: " + path);
    const QString outcome = QStringLiteral(
        "Not written: language table, package prefix. Attach the reader, press \"Refresh\" and "
        "press \"Update\" again.");
    // With a refused frame the outcome gets a box of its own after the file's, and the advice
    // changes to attaching the reader.
    QCOMPARE(rig.fixture.dialogs->calls[1].text, outcome);
    QCOMPARE(rig.Info(), outcome);
  }

  void aMissingFileWithOthersSendsTheTableAsItWas() {
    QTemporaryDir folder;
    const QString path = folder.filePath("missing.key");
    apptest::EmulatedReaderWindow rig(path);
    ChooseOthers(rig.Window());
    rig.Click("Command_card");

    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    const apptest::ScriptedDialogs::Call& box = rig.fixture.dialogs->calls[0];
    // Unlike a broken file, a missing one gives a plain message titled with the error number, and
    // the update goes on with all its frames.
    QCOMPARE(box.kind, QString("Message"));
    QCOMPARE(box.title, QString::number(keytext::kKeyCodeFileCannotOpen));
    QVERIFY2(box.text.startsWith("The key code file \"" + path + "\" cannot be opened"),
             qPrintable(box.text));

    // The built-in German values: "#" (35) is usage 49 without shift.
    const std::vector<Bytes> sent = rig.Sent();
    QCOMPARE(sent.size(), std::size_t{18});
    // Two bytes per character after three leading ones: 3 + 2 * 35 = 73 for the first byte of "#",
    // 74 for the second.
    QCOMPARE((Bytes{sent[0][73], sent[0][74]}), (Bytes{0, 49}));
    QVERIFY(SameFirst512(BuiltInAlternate(), rig.Reader().LanguageTable()));
    QCOMPARE(rig.Info(), QString("MSR Updated."));
  }

  void englishTouchesNoFile() {
    QTemporaryDir folder;
    // The path leads to no file, so any attempt to read it would show a message box.
    apptest::EmulatedReaderWindow rig(folder.filePath("missing.key"));
    rig.Click("Command_card");

    QVERIFY(rig.fixture.dialogs->calls.empty());
    QVERIFY(SameFirst512(rig.Window().Session().EnglishTable(), rig.Reader().LanguageTable()));
    // The alternate table is left alone as well, still holding its built-in values.
    QVERIFY(rig.Window().Session().AlternateTable() == BuiltInAlternate());
    QCOMPARE(rig.Info(), QString("MSR Updated."));
  }

  void theLanguageDownloadOnItsOwn_data() {
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("warning");
    QTest::newRow("all accepted") << 0 << 4 << "Language updated." << false;
    // Requests count from 1 but chunks from 0, so refusing request 2 hits chunk 1. That frame is
    // logged, and chunks 2 and 3 are not sent, which makes two frames.
    QTest::newRow("chunk 1 refused")
        << 2 << 2
        << "Not written: language table. Attach the reader, press \"Refresh\" and press "
           "\"Update\" again."
        << true;
  }

  void theLanguageDownloadOnItsOwn() {
    QFETCH(int, refused);
    QFETCH(int, frames);
    QFETCH(QString, info);
    QFETCH(bool, warning);
    apptest::EmulatedReaderWindow rig;
    // Zero stands for no refusal, so the fault set is left empty in that row.
    if (refused > 0) rig.sim.bus->Faults().refuseSetFeature = {refused};
    // The hidden button is never shown; its click is the download.
    apptest::ControlAs<QAbstractButton>(rig.Window(), "DownLanguage")->click();

    // The count includes the refused frame, because the bus logs a request whether or not the
    // reader accepts it.
    QCOMPARE(rig.Sent().size(), static_cast<std::size_t>(frames));
    for (const Bytes& frame : rig.Sent()) QCOMPARE(frame[1], std::uint8_t{0x30});
    QCOMPARE(rig.Info(), info);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{warning ? 1u : 0u});
    if (warning) QCOMPARE(rig.fixture.dialogs->calls[0].text, info);
    // The wait cursor must be gone after a refusal too, not just after a complete download.
    QVERIFY(!apptest::HourglassUp());
  }
};

// Supplies main() with the application object the widgets need, then runs the slots; the _data
// slots only feed rows to the tests they are named after.
QTEST_MAIN(MainWindowLanguageTest)
#include "main_window_language_test.moc"
