// Where the program looks for germany.key and where its file dialogs start, in the build tree and
// installed; and how it decides that it is installed.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/install_folders.h"

namespace {

// A probe that answers `canCreate` and records the folders it was asked about.
struct RecordingProbe {
  bool canCreate = true;
  QStringList asked;
  std::function<bool(const QString&)> Function() {
    return [this](const QString& folder) {
      asked << folder;
      return canCreate;
    };
  }
};

}  // namespace

class InstallFoldersTest : public QObject {
  Q_OBJECT

 private slots:
  void aProgramWithGermanyKeyBesideItUsesItsOwnFolder() {
    QTemporaryDir tree;
    QFile key(tree.filePath("germany.key"));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    const app::InstallFolders folders =
        app::ChooseInstallFolders(tree.path(), false, "/home/op/Documents");
    QCOMPARE(folders.dataFolder, tree.path());
    QCOMPARE(folders.dialogFolder, tree.path());
  }

  void anInstalledProgramUsesTheDataFolderAndTheDocuments() {
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    const QString bin = prefix.filePath("bin");
    const app::InstallFolders folders = app::ChooseInstallFolders(bin, true, "/home/op/Documents");
    QCOMPARE(folders.dataFolder, prefix.filePath("share/hid_msr_selvor"));
    QCOMPARE(folders.dialogFolder, QString("/home/op/Documents"));
  }

  // In Program Files the program is installed even where this user could create a file (an
  // administrator, or a file system whose permissions the probe cannot see): the probe is not
  // even asked.
  void theDecision_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("canCreate");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("probed");
    QTest::newRow("in Program Files") << "C:/Program Files/hid_msr_selvor" << true << true << false;
    QTest::newRow("in Program Files, native separators")
        << QDir::toNativeSeparators("C:/Program Files/hid_msr_selvor") << true << true << false;
    QTest::newRow("in the 32-bit Program Files")
        << "C:/Program Files (x86)/tools/hid_msr_selvor" << true << true << false;
    QTest::newRow("a folder named like Program Files")
        << "C:/Program Files Portable/hid_msr_selvor" << true << false << true;
    QTest::newRow("elsewhere, writable") << "D:/tools/hid_msr_selvor" << true << false << true;
    QTest::newRow("elsewhere, not writable") << "D:/shared/hid_msr_selvor" << false << true << true;
  }
  void theDecision() {
    QFETCH(QString, programFolder);
    QFETCH(bool, canCreate);
    QFETCH(bool, installed);
    QFETCH(bool, probed);
    RecordingProbe probe{canCreate, {}};
    const QStringList system = {QDir::toNativeSeparators("C:/Program Files"),
                                QDir::toNativeSeparators("C:/Program Files (x86)")};
    QCOMPARE(app::IsInstalledProgramFolder(programFolder, system, probe.Function()), installed);
    QCOMPARE(probe.asked, probed ? QStringList{programFolder} : QStringList{});
  }

  void programFilesIsMatchedAsTheSystemComparesNames() {
    RecordingProbe probe;
    const bool installed = app::IsInstalledProgramFolder("c:/program files/hid_msr_selvor",
                                                         {"C:/Program Files"}, probe.Function());
    QCOMPARE(installed, app::FileNameCase() == Qt::CaseInsensitive);
  }

  void theProbeCreatesAFileForRealAndLeavesNothing() {
    QTemporaryDir folder;
    QVERIFY(app::CanCreateFileIn(folder.path()));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  void theProbeFindsNoFileCanBeCreatedWhereNoFolderIs() {
    QTemporaryDir folder;
    QFile file(folder.filePath("a-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!app::CanCreateFileIn(folder.filePath("missing")));
    QVERIFY(!app::CanCreateFileIn(folder.filePath("a-file")));
  }

  // Where the system's program folders are known, the running program names them.
  void theSystemProgramFoldersAreTheSystemsOwn() {
    const QStringList folders = app::SystemProgramFolders();
    const QString programFiles = qEnvironmentVariable("ProgramFiles");
    if (programFiles.isEmpty()) {
      QCOMPARE(folders, QStringList());
    } else {
      QVERIFY2(folders.contains(programFiles), qPrintable(folders.join(", ")));
    }
  }
};

QTEST_MAIN(InstallFoldersTest)
#include "install_folders_test.moc"
