// "Save Settings..." and "Load Settings...": the file written from the window, the window after a
// load (complete or stopped) and the warnings, and saves that fail without harming a file.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "testsupport/startup_settings_file.h"
#include "window_fixture.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace {

using Call = apptest::ScriptedDialogs::Call;

// The file a save right after start-up writes.
const QByteArray kStartUpFile(testsupport::kStartUpSettingsFile.data(),
                              static_cast<qsizetype>(testsupport::kStartUpSettingsFile.size()));

// A complete file whose every line differs from the window the loads go into.
const QList<QByteArray> kLoadedLines = {"PP:pp",
                                        "PS:ps<CR>",
                                        "TK1P:1p",
                                        "TK1S:1s",
                                        "TK2P:2p",
                                        "TK2S:2s",
                                        "TK3P:3p",
                                        "TK3S:3s",
                                        "TK1M:0",
                                        "TK2M:1",
                                        "TK3M:-1",
                                        "OO:5",
                                        "L:1",
                                        "TK1SS:a",
                                        "TK1ES:b",
                                        "TK2SS:c",
                                        "TK2ES:d",
                                        "TK3SS:e",
                                        "TK3ES:f",
                                        "TK1ErrMsg:E1",
                                        "TK2ErrMsg:E2",
                                        "TK3ErrMsg:E3",
                                        "OKPrefix:ok",
                                        "FailedPrefix:no",
                                        "EncryptEnabled:0",
                                        "EncryptionKey:0123456789ABCDEF"};

QString LanguageState(int selection, bool selectEnabled, bool keyFileEnabled) {
  return QStringLiteral("language %1, Select... %2, txtKeyFile %3")
      .arg(selection)
      .arg(selectEnabled ? "on" : "off", keyFileEnabled ? "on" : "off");
}

// `checkedOption` is 1 for "Yes", 0 for "No" and -1 when the two buttons do not give one clear
// choice. The number behind it is the window's own value, so a button that disagrees with it shows
// up in the comparison.
QString EncryptionState(int checkedOption, int encryptEnabled) {
  return QStringLiteral("option %1, EncryptEnabled %2").arg(checkedOption).arg(encryptEnabled);
}

// The window the loads go into: start-up, then "Yes" clicked for data encryption.
const QStringList kPreviousState = {"",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "2",
                                    "2",
                                    "2",
                                    "0",
                                    LanguageState(0, false, false),
                                    "%",
                                    "?",
                                    ";",
                                    "?",
                                    "+",
                                    "?",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    EncryptionState(1, 1),
                                    "HV47-PLOMBER-XQT"};

// The window after kLoadedLines loaded completely.
const QStringList kLoadedState = {"pp",
                                  "ps<CR>",
                                  "1p",
                                  "1s",
                                  "2p",
                                  "2s",
                                  "3p",
                                  "3s",
                                  "0",
                                  "1",
                                  "-1",
                                  "5",
                                  LanguageState(1, true, true),
                                  "a",
                                  "b",
                                  "c",
                                  "d",
                                  "e",
                                  "f",
                                  "E1",
                                  "E2",
                                  "E3",
                                  "ok",
                                  "no",
                                  EncryptionState(0, 0),
                                  "0123456789ABCDEF"};

// The last line gets its CR LF too, as in a file the window saves itself.
QByteArray FileOf(const QList<QByteArray>& lines) {
  QByteArray file;
  for (const QByteArray& line : lines) file += line + "\r\n";
  return file;
}

// The keys are line numbers counted from 1, as in the warnings, and each value replaces the whole
// line with its key. {10, "TK2M:3"} therefore changes the entry at index 9. A key outside 1 to 26
// is not allowed.
QList<QByteArray> LoadedLinesWith(const QMap<int, QByteArray>& changes) {
  QList<QByteArray> lines = kLoadedLines;
  for (auto change = changes.begin(); change != changes.end(); ++change) {
    lines[change.key() - 1] = change.value();
  }
  return lines;
}

// The first `storedLines` items loaded, the others as they were.
QStringList StoppedState(int storedLines, const QMap<int, QString>& changes = {}) {
  // StoppedState(9) takes items 1 to 9 from the loaded state and 10 to 26 from the previous one.
  // With 26 nothing of the previous state is left, which describes a complete load that differs
  // only in `changes`.
  QStringList state = kLoadedState.mid(0, storedLines) + kPreviousState.mid(storedLines);
  for (auto change = changes.begin(); change != changes.end(); ++change) {
    state[change.key() - 1] = change.value();
  }
  return state;
}

// Latin-1 maps each byte to one character, so a byte such as 0xE9 compares exactly. Decoding as
// UTF-8 would turn it into a replacement character and hide differences.
QString Bytes(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's items in the order of the lines of a settings file.
QStringList WindowState(app::MainWindow& window) {
  // The entries below must keep the order of the lines in the file, because StoppedState and the
  // tests address them by line number.
  const auto text = [&](const char* box) { return Bytes(apptest::TextBox(window, box)->Text()); };
  const auto list = [&](const char* name) {
    return QString::number(apptest::ControlAs<QComboBox>(window, name)->currentIndex());
  };
  // Both buttons are read, since looking at "Yes" alone could not tell "No" from no choice at all.
  // Equal values give -1 further down.
  const bool yes = apptest::ControlAs<QAbstractButton>(window, "optDataEncription_1")->isChecked();
  const bool no = apptest::ControlAs<QAbstractButton>(window, "optDataEncription_0")->isChecked();
  return {
      text("package_prefix_01"),
      text("package_suffix_01"),
      text("tk1_prefix_01"),
      text("tk1_suffix_01"),
      text("tk2_prefix_01"),
      text("tk2_suffix_01"),
      text("tk3_prefix_01"),
      text("tk3_suffix_01"),
      list("tk1_mode"),
      list("tk2_mode"),
      list("tk3_mode"),
      list("output_order"),
      LanguageState(window.LanguageSelection(), apptest::Control(window, "Command15")->isEnabled(),
                    apptest::Control(window, "txtKeyFile")->isEnabled()),
      text("tk1_ss"),
      text("tk1_es"),
      text("tk2_ss"),
      text("tk2_es"),
      text("tk3_ss"),
      text("tk3_es"),
      text("txtTK1ErrMsg_01"),
      text("txtTK2ErrMsg_01"),
      text("txtTK3ErrMsg_01"),
      text("txtOKPrefix_01"),
      text("txtFailedPrefix_01"),
      EncryptionState(yes == no ? -1 : (yes ? 1 : 0), window.EncryptEnabled()),
      text("txtEncryptionKey")};
}

// A mouse event runs the handler before this call returns, so a test can check files, dialogs and
// boxes on the next line.
void Click(app::MainWindow& window, const char* name) {
  QTest::mouseClick(apptest::Control(window, name), Qt::LeftButton);
}

// The answer has to be in place before the click, because the handler asks for the file name while
// the click is being delivered. Assigning a new list also drops answers left from an earlier step.
void Save(apptest::WindowFixture& fixture, const QString& path) {
  fixture.dialogs->fileAnswers = {path};
  Click(*fixture.window, "Command11");
}

void Load(apptest::WindowFixture& fixture, const QString& path) {
  fixture.dialogs->fileAnswers = {path};
  Click(*fixture.window, "Command12");
}

// An empty array succeeds and leaves an empty file, which the "empty file" row depends on. The
// data is flushed when `file` goes out of scope, before the caller uses the path.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array. Callers compare with
// known content or, where the file should be absent, expect the empty result.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Title and text are joined as "title: text", so one string comparison covers both. Calls of other
// kinds, such as the file dialogs, are left out.
QStringList Warnings(const apptest::ScriptedDialogs& dialogs) {
  QStringList texts;
  for (const Call& call : dialogs.calls) {
    if (call.kind == "Warning") texts << call.title + ": " + call.text;
  }
  return texts;
}

// The warnings show paths with the separators of the system, so expected texts have to convert
// theirs in the same way.
QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// A save that cannot create or write the file, whatever it is.
enum class SaveFault { FolderInItsPlace, UnderARegularFile, WriteFails };

}  // namespace

// Lets the enum travel through a QTest data column and QFETCH. The macro specializes a Qt template
// and must therefore stand outside the unnamed namespace.
Q_DECLARE_METATYPE(SaveFault)

class MainWindowSettingsFilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;

 private slots:
  // Files that are not settings files end at once with a warning, and the window keeps what it
  // held: a device that never ends, a 4 GB file without a line break, a named pipe nobody
  // writes to (where the system has named pipes in its file system).
  void filesThatAreNotSettingsFilesAreRefusedAtOnce_data() {
    // The rows name only a kind, because the files and the pipe are made in a temporary folder
    // that exists only while the test function runs.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("device") << "device"
                            << "it is a device, not a file saved on disk";
    QTest::newRow("huge") << "huge"
                          << "its line 1 runs on past 65536 bytes";
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << "pipe"
                          << "it is a named pipe, not a file saved on disk";
#endif
  }

  void filesThatAreNotSettingsFilesAreRefusedAtOnce() {
    QFETCH(QString, kind);
    QFETCH(QString, reasonPart);
#ifdef Q_OS_WIN
    if (kind == "device") QSKIP("Windows has no device that a file dialog opens by its path");
#endif
    QTemporaryDir folder;
    // The path for the "device" row; the other two kinds replace it below. Reading it yields zero
    // bytes without end, so a loader that waited for a line break or the end of the file would not
    // return.
    QString path = QStringLiteral("/dev/zero");
    if (kind == "huge") {
      path = folder.filePath("huge.map");
      QFile file(path);
      // Growing the file by resize stores no data, so the 4294967296 bytes take hardly any disk
      // space where sparse files exist. The qint64 is needed because the shift does not fit in an
      // int.
      if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64{4} << 30)) {
        QSKIP("this filesystem holds no 4 GB sparse file");
      }
    }
#ifdef Q_OS_UNIX
    if (kind == "pipe") {
      path = folder.filePath("pipe.map");
      // Opening a pipe for reading normally blocks until a writer appears. None comes here, so a
      // loader that simply opened the path would hang the test.
      if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) QSKIP("no named pipes here");
    }
#endif
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    // Typed text makes the window differ from its start-up state. Otherwise a load that reset the
    // boxes would look the same as one that left them alone.
    QTest::keyClicks(apptest::TextBox(window, "tk1_prefix_01"), "kept");

    Load(fixture, path);

    const QStringList warnings = Warnings(*fixture.dialogs);
    QCOMPARE(warnings.size(), 1);
    // The comparison ignores case because the reason may begin a sentence in the warning and so
    // start with a capital letter.
    QVERIFY2(warnings[0].contains(reasonPart, Qt::CaseInsensitive), qPrintable(warnings[0]));
    QVERIFY(warnings[0].contains("keeps all its previous settings"));
    QCOMPARE(apptest::TextBox(window, "tk1_prefix_01")->Text(), std::string("kept"));
  }

  void savingAfterStartUpWritesTheStartUpFile() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    const QString path = folder_.filePath("start-up.map");

    Save(fixture, path);

    // Compared byte for byte, so order, keys, line ends and default values are all fixed by this
    // one check.
    QCOMPARE(ReadFile(path), kStartUpFile);
    // The path is new, so the file dialog is the only call: no overwrite question and no warning.
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    const Call& save = fixture.dialogs->calls[0];
    QCOMPARE(save.kind, QString("Save"));
    QCOMPARE(save.title, QString("Save"));
    QCOMPARE(save.folder, QString("/opt/msr"));
    QCOMPARE(save.filter, QString("(*.MAP) (*.map);;(*.*) (*.*)"));
    QCOMPARE(save.fileName, QString());
    // Neither button needs the reader: there is no CommandBuffer before the first connect step.
    QVERIFY(!window.Session().CommandBuffer());
  }

  void loadAsksForTheFileWithTheSettingsFilter() {
    apptest::WindowFixture fixture;
    fixture.Open();
    const QString path = folder_.filePath("start-up-load.map");
    QVERIFY(WriteFile(path, kStartUpFile));

    Load(fixture, path);

    // A good load opens the file dialog and nothing else; success is not announced in a box.
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{1});
    const Call& open = fixture.dialogs->calls[0];
    QCOMPARE(open.kind, QString("Open"));
    QCOMPARE(open.title, QString("Open"));
    QCOMPARE(open.folder, QString("/opt/msr"));
    QCOMPARE(open.filter, QString("(*.MAP) (*.map);;(*.*) (*.*)"));
    QCOMPARE(open.fileName, QString());
  }

  void cancelInEitherDialogChangesNothing() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    const QStringList before = WindowState(window);
    const QStringList filesBefore = QDir(folder_.path()).entryList(QDir::Files);

    // nullopt stands for a dialog closed without a choice. The answer is set again before the
    // second click because each dialog takes its own.
    fixture.dialogs->fileAnswers = {std::nullopt};
    Click(window, "Command11");
    fixture.dialogs->fileAnswers = {std::nullopt};
    Click(window, "Command12");

    QCOMPARE(WindowState(window), before);
    // Together with the window state this shows that a cancelled save creates no file, not even an
    // empty one.
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(fixture.dialogs->calls.size(), std::size_t{2});
  }

  void eitherButtonIsRefusedWhileAnotherHandlerRuns() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    // The load's warning box is open: clicks on either button find the window busy.
    fixture.dialogs->duringBox = [&] {
      // Two valid answers are laid ready on purpose. If a click were accepted, it would get its
      // file name, add a call to the list or leave busy-save.map behind, and the checks below
      // would fail.
      fixture.dialogs->fileAnswers = {folder_.filePath("busy-save.map"),
                                      folder_.filePath("busy-load.map")};
      Click(window, "Command11");
      Click(window, "Command12");
    };

    // The missing file is what brings up the warning box, and with it the nested clicks.
    Load(fixture, folder_.filePath("no-such-file.map"));

    QStringList kinds;
    for (const Call& call : fixture.dialogs->calls) kinds << call.kind;
    // Exactly the two calls of the outer load; the nested clicks must add none.
    QCOMPARE(kinds, (QStringList{"Open", "Warning"}));
    QVERIFY(!QFile::exists(folder_.filePath("busy-save.map")));
  }

  // The values cover what a line-based file could damage: line breaks inside a text, <CR> written
  // as plain characters, a semicolon, a byte above 127 and lists without a selection.
  void everyItemRoundTrips() {
    apptest::WindowFixture first;
    app::MainWindow& window = first.Open();
    const char* const texts[][2] = {{"package_prefix_01", "<STX>"},
                                    {"package_suffix_01", "<CR>"},
                                    {"tk1_prefix_01", "two\r\nlines"},
                                    {"tk1_suffix_01", "<SP>;"},
                                    {"tk2_prefix_01", "a"},
                                    {"tk2_suffix_01", "b"},
                                    {"tk3_prefix_01", "c"},
                                    {"tk3_suffix_01", "d"},
                                    {"tk1_ss", "B"},
                                    {"tk1_es", "!"},
                                    {"tk2_ss", "C"},
                                    {"tk2_es", "="},
                                    {"tk3_ss", "D"},
                                    {"tk3_es", "#"},
                                    {"txtTK1ErrMsg_01", "E1\xE9"},
                                    {"txtTK2ErrMsg_01", "E2"},
                                    {"txtTK3ErrMsg_01", "E3"},
                                    {"txtOKPrefix_01", "<CR><SP>"},
                                    {"txtFailedPrefix_01", "x\r\ny\r\nz"},
                                    {"txtEncryptionKey", "KEY-0123456789"}};
    for (const auto& [box, text] : texts) apptest::TextBox(window, box)->SetText(text);
    // Index -1 means that nothing is selected. The file stores it as -1, and the load has to
    // restore it rather than fall back to the first entry.
    apptest::ControlAs<QComboBox>(window, "tk1_mode")->setCurrentIndex(-1);
    apptest::ControlAs<QComboBox>(window, "tk2_mode")->setCurrentIndex(0);
    apptest::ControlAs<QComboBox>(window, "tk3_mode")->setCurrentIndex(1);
    apptest::ControlAs<QComboBox>(window, "output_order")->setCurrentIndex(-1);
    Click(window, "language_1");
    Click(window, "optDataEncription_0");
    const QStringList saved = WindowState(window);
    const QString path = folder_.filePath("every-item.map");

    Save(first, path);

    const QByteArray file = ReadFile(path);
    const QList<QByteArray> lines = file.split('\n');
    // Splitting at LF leaves an empty piece after the last line break, hence 27. The CR stays at
    // the end of each piece and appears in the expected texts below.
    QCOMPARE(lines.size(), 27);  // 26 lines, each ending in CR LF
    QCOMPARE(lines[1], QByteArray("PS:<CR>\r"));
    // A CR LF inside a text is written as the single byte 1, because a real line break would shift
    // all the following lines by one.
    QCOMPARE(lines[2], QByteArray("TK1P:two\x01lines\r"));
    QCOMPARE(lines[8], QByteArray("TK1M:-1\r"));
    QCOMPARE(lines[11], QByteArray("OO:-1\r"));
    QCOMPARE(lines[12], QByteArray("L:1\r"));
    // Two breaks in one text, "x", "y" and "z" on separate lines, show that each break is replaced
    // and not just the first.
    QCOMPARE(lines[23], QByteArray("FailedPrefix:x\x01y\x01z\r"));
    QCOMPARE(lines[24], QByteArray("EncryptEnabled:0\r"));

    // A second fixture starts with its own window, so a value that the load forgets cannot be left
    // over from the first one.
    apptest::WindowFixture second;
    second.Open();
    Load(second, path);
    QCOMPARE(WindowState(*second.window), saved);
    // Checked on its own because loading L:1 must also switch on the "Select..." button and the
    // key file box, as a click on the language option does.
    QCOMPARE(WindowState(*second.window)[12], LanguageState(1, true, true));
    QVERIFY(Warnings(*second.dialogs).isEmpty());

    // Saved again, the loaded window gives the same file.
    const QString again = folder_.filePath("every-item-again.map");
    Save(second, again);
    QCOMPARE(ReadFile(again), file);

    // "English" and data encryption "Yes" load back as well.
    const QString startUp = folder_.filePath("back-to-start-up.map");
    // Loads in the other direction, from 1 back to 0 for the language and from 0 to 1 for
    // encryption. This catches a load that can only switch things on.
    QVERIFY(WriteFile(startUp, kStartUpFile));
    Load(second, startUp);
    QCOMPARE(WindowState(*second.window)[12], LanguageState(0, false, false));
    QCOMPARE(WindowState(*second.window)[24], EncryptionState(1, 1));
  }

  // Each row gives the file bytes, the whole window state afterwards and the complete warning
  // text. A stopped load is described by the number of lines it accepted, which shows that earlier
  // lines stay applied and later ones do not.
  void load_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("file");  // null: no such file
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QString>("warning");

    const auto path = [this](const char* name) { return Native(folder_.filePath(name)); };
    const auto stopped = [&](const char* name, int lastLine, const QString& reason) {
      // All three values go into one arg() call, which fills the places in a single pass. With
      // chained calls a file name containing "%2" would be filled in by the next value, and the
      // "20 lines" row uses such a name.
      return QStringLiteral(
                 "hid_msr_selvor: The settings file \"%1\" was loaded only up to line %2. %3 "
                 "The rest of the window keeps its previous settings: check the file, or load "
                 "another one, before pressing \"Update\".")
          .arg(path(name), QString::number(lastLine), reason);
    };

    QTest::newRow("complete") << "complete.map" << FileOf(kLoadedLines) << kLoadedState
                              << QString();
    // "PP:later" and "L:7" would change the first item or raise a range error if they were read;
    // the expected result is that of the complete file.
    QTest::newRow("lines after the 26th are not read")
        << "longer.map" << FileOf(kLoadedLines + QList<QByteArray>{"PP:later", "L:7"})
        << kLoadedState << QString();
    QTest::newRow("20 lines") << "20-lines-%2.map" << FileOf(kLoadedLines.mid(0, 20))
                              << StoppedState(20)
                              << stopped(
                                     "20-lines-%2.map", 20,
                                     "The file ends after line 20; a settings file has 26 lines.");
    QTest::newRow("mode 3")
        << "mode-3.map" << FileOf(LoadedLinesWith({{10, "TK2M:3"}})) << StoppedState(9)
        << stopped("mode-3.map", 9,
                   "Line 10 (\"TK2M:\") holds \"3\", but a track mode is -1 (none), 0, 1 or 2.");
    QTest::newRow("output order 6")
        << "order-6.map" << FileOf(LoadedLinesWith({{12, "OO:6"}})) << StoppedState(11)
        << stopped("order-6.map", 11,
                   "Line 12 (\"OO:\") holds \"6\", but the output order is -1 (none) to 5.");
    // The three parts of the language item must all stay as they were, so the range check has to
    // come before any of them is touched.
    QTest::newRow("language 2")
        << "language-2.map" << FileOf(LoadedLinesWith({{13, "L:2"}})) << StoppedState(12)
        << stopped("language-2.map", 12,
                   "Line 13 (\"L:\") holds \"2\", but the language is 0 (English) or 1 (Others).");
    QTest::newRow("encryption 2")
        << "encryption-2.map" << FileOf(LoadedLinesWith({{25, "EncryptEnabled:2"}}))
        << StoppedState(24)
        << stopped("encryption-2.map", 24,
                   "Line 25 (\"EncryptEnabled:\") holds \"2\", but data encryption is 0 (No) or "
                   "1 (Yes).");
    // The key text is not compared. The value starts after as many characters as the expected key
    // has: "PP:" is three long, so "XY=first" gives "first".
    QTest::newRow("a first line with another key")
        << "other-key.map" << FileOf(LoadedLinesWith({{1, "XY=first"}}))
        << StoppedState(26, {{1, "first"}}) << QString();
    // "PS" is one character shorter than "PS:", so nothing is left for the value. The box is
    // emptied and the load goes on without a warning.
    QTest::newRow("a line shorter than its key")
        << "short-line.map" << FileOf(LoadedLinesWith({{2, "PS"}})) << StoppedState(26, {{2, ""}})
        << QString();
    // The box holds one character, so "xyz" becomes "x" instead of being refused.
    QTest::newRow("three characters on line 14")
        << "three-characters.map" << FileOf(LoadedLinesWith({{14, "TK1SS:xyz"}}))
        << StoppedState(26, {{14, "x"}}) << QString();
    // A lone LF does not end a line. It is dropped from the value, so "l\nf" gives "lf" and the
    // line count stays at 26.
    QTest::newRow("LF inside a value") << "lf.map" << FileOf(LoadedLinesWith({{3, "TK1P:l\nf"}}))
                                       << StoppedState(26, {{3, "lf"}}) << QString();
    // The reverse of saving: byte 1 becomes CR LF in the box. The literal is split in two because
    // "b" is a hexadecimal digit and would otherwise be taken into the escape.
    QTest::newRow("code 1 inside a value") << "code-1.map"
                                           << FileOf(LoadedLinesWith({{3,
                                                                       "TK1P:a\x01"
                                                                       "b"}}))
                                           << StoppedState(26, {{3, "a\r\nb"}}) << QString();
    // The 40 letters are cut to 31. The encryption key is cut to its first 16 characters, which
    // are those of kLoadedState, so item 26 needs no entry in the changes.
    QTest::newRow("values longer than their boxes")
        << "long-values.map"
        << FileOf(LoadedLinesWith(
               {{1, "PP:" + QByteArray(40, 'p')}, {26, "EncryptionKey:0123456789ABCDEF-and-more"}}))
        << StoppedState(26, {{1, QString(31, 'p')}}) << QString();
    // QByteArray("") is empty but not null, so the test does write a file of no bytes. The null
    // array in the next row means that no file is written at all.
    QTest::newRow("empty file")
        << "empty.map" << QByteArray("") << kPreviousState
        << QStringLiteral(
               "hid_msr_selvor: The settings file \"%1\" could not be loaded. The file "
               "is empty; a settings file has 26 lines. The window keeps all its "
               "previous settings.")
               .arg(path("empty.map"));
    QTest::newRow("missing file")
        << "missing.map" << QByteArray() << kPreviousState
        << QStringLiteral(
               "hid_msr_selvor: The settings file could not be loaded. The file \"%1\" "
               "cannot be opened: there is no such file. The window keeps all its "
               "previous settings.")
               .arg(path("missing.map"));
  }

  void load() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, state);
    QFETCH(QString, warning);
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    // kPreviousState describes a window with "Yes" clicked. Comparing it before the load makes
    // sure that a later mismatch comes from the load and not from a different starting point.
    Click(window, "optDataEncription_1");
    QCOMPARE(WindowState(window), kPreviousState);
    const QString path = folder_.filePath(fileName);
    // The missing-file row skips the write, so its path must not be used by another test that
    // shares folder_.
    if (!file.isNull()) QVERIFY(WriteFile(path, file));

    Load(fixture, path);

    QCOMPARE(WindowState(window), state);
    // Either no warning or exactly this one; a second warning box fails the comparison as well.
    QCOMPARE(Warnings(*fixture.dialogs), warning.isEmpty() ? QStringList() : QStringList{warning});
  }

#ifdef Q_OS_UNIX
  // A file saved over keeps its mode (a settings file holds the encryption key), a symlink stays
  // and its target is written, and a link planted at a likely temporary name is never followed.
  void savingKeepsTheModeWritesThroughALinkAndFollowsNoPlantedName() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("kept"));
    const QString target = folder.filePath("kept/office.map");
    QVERIFY(WriteFile(target, "old"));
    // The mode is set explicitly, since the one given at creation depends on the umask of whoever
    // runs the test.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = folder.filePath("office.map");
    QVERIFY(QFile::link(target, link));
    const QString victim = folder.filePath("victim");
    QVERIFY(WriteFile(victim, "precious"));
    // The planted link is named office.map.new. A save that opened this name for writing would
    // follow it and overwrite "precious".
    QVERIFY(QFile::link(victim, link + ".new"));

    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    apptest::TextBox(window, "package_prefix_01")->SetText("saved");
    // The target exists already, so the save asks before replacing it; this is the "yes".
    fixture.dialogs->confirmAnswers = {true};
    Save(fixture, link);

    QVERIFY(Warnings(*fixture.dialogs).isEmpty());
    // Renaming a new file onto the chosen path would replace the link by a regular file and leave
    // office.map in "kept" with its old content. This check and the next exclude both.
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(ReadFile(target).startsWith("PP:saved"));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask removes the file type bits that st_mode also carries, leaving the permissions and
    // the special bits.
    QCOMPARE(status.st_mode & 07777, mode_t{0600});
    QCOMPARE(ReadFile(victim), QByteArray("precious"));
  }
#endif

  void failedSaveKeepsTheFileAndSaysWhy_data() {
    QTest::addColumn<SaveFault>("fault");
    QTest::addColumn<QString>("reason");  // empty: whatever the system says
    QTest::newRow("a folder in the file's place")
        << SaveFault::FolderInItsPlace << QString("it is a folder, not a file");
    QTest::newRow("a path under a regular file") << SaveFault::UnderARegularFile << QString();
#ifdef Q_OS_UNIX
    // The reason is taken from strerror for the same error number, so the test does not depend on
    // the language or wording of the system.
    QTest::newRow("writing fails part-way")
        << SaveFault::WriteFails << QString::fromLocal8Bit(std::strerror(EFBIG));
#endif
  }

  void failedSaveKeepsTheFileAndSaysWhy() {
    QFETCH(SaveFault, fault);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QByteArray earlier = FileOf(kLoadedLines);
    const QString existing = folder.filePath("earlier.map");
    QVERIFY(WriteFile(existing, earlier));
    QString target = existing;
    if (fault == SaveFault::FolderInItsPlace) {
      target = folder.filePath("folder.map");
      QVERIFY(QDir(folder.path()).mkdir("folder.map"));
      // The folder is given content so that a save which removed the obstacle before writing would
      // be noticed by the loss of the inner file.
      QVERIFY(WriteFile(folder.filePath("folder.map/inside.map"), earlier));
    } else if (fault == SaveFault::UnderARegularFile) {
      // A regular file stands where the path needs a folder, so neither the target nor a temporary
      // file beside it can be created.
      target = existing + "/settings.map";
    }

    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    apptest::TextBox(window, "package_prefix_01")->SetText("new text");
    const QStringList before = WindowState(window);
    const QString infoBefore = Bytes(apptest::TextBox(window, "info")->Text());
    const QStringList entriesBefore =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden);
    // The existing file is the one named in the overwrite question.
    fixture.dialogs->confirmAnswers = {true};

#ifdef Q_OS_UNIX
    // Files may grow to 64 bytes: the temporary file fills up part-way, as on a full disk.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit applies to the whole process, so the old value is kept to be put back after the
    // save.
    const rlimit unlimited = limit;
    void (*previousHandler)(int) = SIG_DFL;
    if (fault == SaveFault::WriteFails) {
      // By default SIGXFSZ ends the process when a write crosses the limit. Ignored, it lets the
      // write fail with EFBIG, which the save can report.
      previousHandler = std::signal(SIGXFSZ, SIG_IGN);
      // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
      // one again without special rights.
      limit.rlim_cur = 64;
      QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
#endif
    Save(fixture, target);
#ifdef Q_OS_UNIX
    if (fault == SaveFault::WriteFails) {
      // Restored directly after the save, before any check, because test output that goes to a
      // file falls under the same limit. The limit is lifted before the signal handler returns; in
      // the other order, a write in between could end the process.
      QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
      std::signal(SIGXFSZ, previousHandler);
    }
#endif

    QCOMPARE(ReadFile(existing), earlier);
    // For the other faults folder.map was never made, and ReadFile gives an empty array for a path
    // that does not exist.
    QCOMPARE(ReadFile(folder.filePath("folder.map/inside.map")),
             fault == SaveFault::FolderInItsPlace ? earlier : QByteArray());
    // No temporary file is left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
    // A failed save must leave the user's unsaved text in the boxes, here "new text", so that
    // saving under another name still works.
    QCOMPARE(WindowState(window), before);
    QCOMPARE(Bytes(apptest::TextBox(window, "info")->Text()), infoBefore);

    const QStringList warnings = Warnings(*fixture.dialogs);
    QCOMPARE(warnings.size(), 1);
    // The warning is checked as a fixed beginning and a fixed end because the part between them
    // comes from the system in one of the rows.
    const QString start =
        QStringLiteral("hid_msr_selvor: The settings could not be saved to \"%1\": ")
            .arg(Native(target));
    const QString end = QStringLiteral(
        ". Nothing was written, and a file that already had this name is unchanged. Choose "
        "another folder or name and save again.");
    QVERIFY2(warnings[0].startsWith(start), qPrintable(warnings[0]));
    QVERIFY2(warnings[0].endsWith(end), qPrintable(warnings[0]));
    // The system's reason stands between the two.
    const QString said =
        warnings[0].mid(start.size(), warnings[0].size() - start.size() - end.size());
    QVERIFY2(!said.isEmpty(), qPrintable(warnings[0]));
    // Compared only where the row knows the reason. For the path under a regular file it is enough
    // that some reason is given.
    if (!reason.isEmpty()) QCOMPARE(said, reason);
  }
};

// Starts the tests with a QApplication, which the windows need. The .moc file below holds the
// generated code for the Q_OBJECT class of this source file.
QTEST_MAIN(MainWindowSettingsFilesTest)
#include "main_window_settings_files_test.moc"
