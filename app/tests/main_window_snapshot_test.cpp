// Writes pictures of the main window as it opens on the simulated reader and of its tool window,
// for looking at the layout.

#include <QtTest>

#include "readersim/simulated_bus.h"
#include "window_fixture.h"

class MainWindowSnapshotTest : public QObject {
  Q_OBJECT

 private slots:
  void windowAsItOpensOnTheSimulatedReader() {
    apptest::WindowFixture fixture;
    fixture.bus = readersim::CreateSimulatedReaderBus().bus;
    app::MainWindow& window = fixture.OpenAndConnect();
    window.show();
    QCOMPARE(QString::fromStdString(apptest::TextBox(window, "info")->Text()),
             QString("Device Found"));

    const QImage picture = window.grab().toImage();
    QCOMPARE(picture.size() / picture.devicePixelRatio(), QSize(802, 450));
    const QString path = QStringLiteral(APP_TEST_OUTPUT_DIR "/main_window.png");
    QVERIFY2(picture.save(path), qPrintable(path));
  }

  // The reader tools window, and the programmed-data window after a read-back of a fresh reader.
  void readerToolsAndProgrammedData() {
    apptest::WindowFixture fixture;
    fixture.bus = readersim::CreateSimulatedReaderBus().bus;
    app::MainWindow& window = fixture.OpenAndConnect();
    window.show();
    window.OpenReaderTools();
    QWidget* tools = apptest::Control(window, "ReaderTools");
    QVERIFY(tools->isVisible());
    const QString toolsPath = QStringLiteral(APP_TEST_OUTPUT_DIR "/reader_tools.png");
    QVERIFY2(tools->grab().toImage().save(toolsPath), qPrintable(toolsPath));

    QTest::mouseClick(apptest::Control(window, "UpLoad_Button"), Qt::LeftButton);
    QWidget* form = apptest::Control(window, "Form2");
    QVERIFY(form && form->isVisible());
    const QImage picture = form->grab().toImage();
    QCOMPARE(picture.size() / picture.devicePixelRatio(), QSize(720, 515));
    const QString path = QStringLiteral(APP_TEST_OUTPUT_DIR "/form2_program_data.png");
    QVERIFY2(picture.save(path), qPrintable(path));
  }
};

QTEST_MAIN(MainWindowSnapshotTest)
#include "main_window_snapshot_test.moc"
