// Where the program looks for germany.key and where its file dialogs start, in the build tree and
// installed.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/install_folders.h"

// Gives ChooseInstallFolders a program folder, a flag and a documents path, and compares the two
// folders it returns. The trees are temporary.
class InstallFoldersTest : public QObject {
  Q_OBJECT

 private slots:
  void aProgramWithGermanyKeyBesideItUsesItsOwnFolder() {
    QTemporaryDir tree;
    // The file stays empty, so the result cannot depend on what the key holds. The documents path
    // is passed as well and must lose to the program's own folder.
    QFile key(tree.filePath("germany.key"));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    const app::InstallFolders folders =
        app::ChooseInstallFolders(tree.path(), true, "/home/op/Documents");
    QCOMPARE(folders.dataFolder, tree.path());
    QCOMPARE(folders.dialogFolder, tree.path());
  }

  void anInstalledProgramUsesTheDataFolderAndTheDocuments() {
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    const QString bin = prefix.filePath("bin");
    const app::InstallFolders folders = app::ChooseInstallFolders(bin, false, "/home/op/Documents");
    // The data folder is a sibling of bin and is never created here, so the answer is a computed
    // path.
    QCOMPARE(folders.dataFolder, prefix.filePath("share/hid_msr_selvor"));
    QCOMPARE(folders.dialogFolder, QString("/home/op/Documents"));
  }
};

QTEST_MAIN(InstallFoldersTest)
#include "install_folders_test.moc"
