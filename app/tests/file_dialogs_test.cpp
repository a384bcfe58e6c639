// The save and open dialog operations: the filter in Qt's form, the overwrite question and its
// loop, cancel and failed dialogs, and how a Qt file dialog is set up for them.

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "app/file_dialogs.h"
#include "window_fixture.h"

namespace {

using Call = apptest::ScriptedDialogs::Call;

// Descriptions and patterns alternate between the bars, so this string holds two pairs: (*.MAP)
// with *.map, and (*.*) with *.*.
const QString kMapFilter = QStringLiteral("(*.MAP)|*.map|(*.*)|*.*");
// The same two pairs in Qt's form: the pattern moves into brackets behind its description, and
// ";;" parts one pair from the next.
const QString kMapQtFilter = QStringLiteral("(*.MAP) (*.map);;(*.*) (*.*)");

// Reduces the recorded calls to their kinds in call order, so one comparison checks which dialogs
// came up, in what order, and that no further one did.
QStringList Kinds(const std::vector<Call>& calls) {
  QStringList kinds;
  for (const Call& call : calls) kinds << call.kind;
  return kinds;
}

// Opening for writing is what creates the file, and the QFile destructor closes it, leaving it
// empty. False means it could not be created; the callers stop there through QVERIFY.
bool CreateFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly);
}

}  // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. Answers are scripted before a dialog operation runs, and the recorded
// calls are checked afterwards.
class FileDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void filterInQtForm_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("settings files") << kMapFilter << kMapQtFilter;
    QTest::newRow("key code files") << "(*.key)|*.key|(*.*)|*.*"
                                    << "(*.key) (*.key);;(*.*) (*.*)";
    // A semicolon inside a pattern becomes a space, so "*.png;*.jpg" ends up as two patterns
    // within one pair of brackets.
    QTest::newRow("several patterns in one pair") << "Pictures|*.png;*.jpg"
                                                  << "Pictures (*.png *.jpg)";
    // The third part has no fourth to pair with, so Lone is dropped and no ";;" is left at the
    // end.
    QTest::newRow("a description without its pattern") << "(*.key)|*.key|Lone"
                                                       << "(*.key) (*.key)";
    QTest::newRow("empty") << ""
                           << "";
  }

  void filterInQtForm() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(app::ToQtFilter(filter), expected);
  }

  void saveToANewFileAsksNothing() {
    QTemporaryDir folder;
    apptest::ScriptedDialogs dialogs;
    // The scripted choice differs from the offered name, so the result shows that the chosen path
    // is returned and not the offer.
    dialogs.fileAnswers = {folder.filePath("new.map")};

    const std::optional<QString> path =
        app::ShowSaveDialog(dialogs, {"Save", folder.path(), kMapFilter, "offered.map"});

    QCOMPARE(path, std::optional<QString>(folder.filePath("new.map")));
    QCOMPARE(Kinds(dialogs.calls), QStringList{"Save"});
    // The reference stays valid because no further dialog is called that could make the vector
    // grow.
    const Call& save = dialogs.calls[0];
    QCOMPARE(save.title, QString("Save"));
    QCOMPARE(save.folder, folder.path());
    QCOMPARE(save.filter, kMapQtFilter);
    QCOMPARE(save.fileName, QString("offered.map"));
  }

  void cancelOnTheOverwriteQuestionReopensTheDialog() {
    QTemporaryDir folder;
    const QString existing = folder.filePath("existing.map");
    QVERIFY(CreateFile(existing));
    apptest::ScriptedDialogs dialogs;
    // Both rounds choose the same existing file, so just the answer to the question decides: the
    // first "no" leads back to the dialog, the second "yes" returns the path.
    dialogs.fileAnswers = {existing, existing};
    dialogs.confirmAnswers = {false, true};

    const std::optional<QString> path =
        app::ShowSaveDialog(dialogs, {"Save", folder.path(), kMapFilter, "offered.map"});

    QCOMPARE(path, std::optional<QString>(existing));
    QCOMPARE(Kinds(dialogs.calls), (QStringList{"Save", "Confirm", "Save", "Confirm"}));
    // Save and Confirm alternate, starting at index 0, so the two questions sit at 1 and 3.
    for (const std::size_t question : {1, 3}) {
      QCOMPARE(dialogs.calls[question].title, QString("hid_msr_selvor"));
      QCOMPARE(dialogs.calls[question].text, QString("File already exists, overwrite?"));
    }
    // The dialog comes back as it first opened, with the offered name.
    QCOMPARE(dialogs.calls[2].fileName, QString("offered.map"));
    QCOMPARE(dialogs.calls[2].folder, folder.path());
    QCOMPARE(dialogs.calls[2].filter, kMapQtFilter);
  }

  void cancelOfTheReopenedDialogEndsTheLoop() {
    QTemporaryDir folder;
    const QString existing = folder.filePath("existing.map");
    QVERIFY(CreateFile(existing));
    apptest::ScriptedDialogs dialogs;
    // The second answer is a cancel. It has to end the loop without another question, although the
    // file chosen in the first round still exists.
    dialogs.fileAnswers = {existing, std::nullopt};
    dialogs.confirmAnswers = {false};

    QCOMPARE(app::ShowSaveDialog(dialogs, {"Save", folder.path(), kMapFilter, ""}), std::nullopt);
    QCOMPARE(Kinds(dialogs.calls), (QStringList{"Save", "Confirm", "Save"}));
  }

  void aNameWithoutExtensionIsReturnedAsTyped() {
    QTemporaryDir folder;
    // Only the name with the extension exists: nothing is added, so nothing is asked.
    QVERIFY(CreateFile(folder.filePath("settings.map")));
    apptest::ScriptedDialogs dialogs;
    dialogs.fileAnswers = {folder.filePath("settings")};

    QCOMPARE(app::ShowSaveDialog(dialogs, {"Save", folder.path(), kMapFilter, ""}),
             std::optional<QString>(folder.filePath("settings")));
    QCOMPARE(Kinds(dialogs.calls), QStringList{"Save"});
  }

  // An empty optional stands for a cancelled dialog, an optional holding a null string for one
  // that gave no path. Both must come back as nullopt, so callers have one case to test.
  void cancelAndFailedDialogsReturnNothing_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("save cancelled") << true << std::optional<QString>();
    QTest::newRow("save without a path") << true << std::optional<QString>(QString());
    QTest::newRow("open cancelled") << false << std::optional<QString>();
    QTest::newRow("open without a path") << false << std::optional<QString>(QString());
  }

  void cancelAndFailedDialogsReturnNothing() {
    QFETCH(bool, save);
    QFETCH(std::optional<QString>, answer);
    apptest::ScriptedDialogs dialogs;
    dialogs.fileAnswers = {answer};
    const app::FileDialogRequest request{"Title", "/opt/msr", kMapFilter, ""};

    const std::optional<QString> path =
        save ? app::ShowSaveDialog(dialogs, request) : app::ShowOpenDialog(dialogs, request);

    QCOMPARE(path, std::nullopt);
    // One call means that neither outcome reopens the dialog or leads to the overwrite question.
    QCOMPARE(dialogs.calls.size(), std::size_t{1});
  }

  // The open operation hands back the chosen path without looking at the disk, so a caller has to
  // deal with a file that cannot be opened.
  void openReturnsAFileThatDoesNotExist() {
    QTemporaryDir folder;
    apptest::ScriptedDialogs dialogs;
    dialogs.fileAnswers = {folder.filePath("missing.key")};

    const std::optional<QString> path = app::ShowOpenDialog(
        dialogs, {"Open", folder.path(), "(*.key)|*.key|(*.*)|*.*", "last.key"});

    QCOMPARE(path, std::optional<QString>(folder.filePath("missing.key")));
    QCOMPARE(Kinds(dialogs.calls), QStringList{"Open"});
    const Call& open = dialogs.calls[0];
    QCOMPARE(open.title, QString("Open"));
    QCOMPARE(open.folder, folder.path());
    QCOMPARE(open.filter, QString("(*.key) (*.key);;(*.*) (*.*)"));
    QCOMPARE(open.fileName, QString("last.key"));
  }

  // ShowSaveDialog asks the overwrite question itself; without DontConfirmOverwrite Qt would ask
  // as well. The empty default suffix keeps Qt from turning a typed "settings" into
  // "settings.map". The dialog is only prepared here, not run.
  void qtSaveDialogNeitherAsksNorAddsAnExtension() {
    QTemporaryDir folder;
    QFileDialog dialog;
    app::PrepareFileDialog(dialog, app::FileDialogKind::Save, "Save", folder.path(), kMapQtFilter,
                           "offered.map");

    QCOMPARE(dialog.windowTitle(), QString("Save"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.defaultSuffix(), QString());
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog.nameFilters(), (QStringList{"(*.MAP) (*.map)", "(*.*) (*.*)"}));
    QCOMPARE(dialog.selectedNameFilter(), QString("(*.MAP) (*.map)"));
    // Both sides go through absolutePath(), so a difference in how the folder is written does not
    // count.
    QCOMPARE(dialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
  }

  // AnyFile accepts a name that is not on the disk, where Qt's ExistingFile mode would refuse it
  // inside the dialog. The overwrite option belongs to saving and stays off.
  void qtOpenDialogTakesOneFileThatNeedNotExist() {
    QFileDialog dialog;
    app::PrepareFileDialog(dialog, app::FileDialogKind::Open, "Open", QDir::tempPath(),
                           "(*.key) (*.key);;(*.*) (*.*)", QString());

    QCOMPARE(dialog.windowTitle(), QString("Open"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.selectedNameFilter(), QString("(*.key) (*.key)"));
  }
};

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
