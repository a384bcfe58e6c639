// The window on the program's own choice of HID access with MSR_TRACE_FILE set: "Update" on the
// simulated reader leaves the eighteen frames in the trace file, byte for byte.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QFile>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "app/outcome_wording.h"
#include "readersim/host_choice.h"
#include "window_fixture.h"

class MainWindowTraceTest : public QObject {
  Q_OBJECT

 private slots:
  void updateOnTheSimulatedReaderIsTracedFrameByFrame() {
    apptest::WindowFixture fixture;
    const std::string traceFile = fixture.folder.filePath("trace.txt").toStdString();
    qputenv("MSR_TRACE_FILE", QByteArray::fromStdString(traceFile));
    fixture.host = readersim::ChooseHidHost(true);
    qunsetenv("MSR_TRACE_FILE");

    app::MainWindow& window = fixture.OpenAndConnect();
    QCOMPARE(QString::fromStdString(apptest::TextBox(window, "info")->Text()),
             QString("Device Found"));
    QTest::keyClicks(apptest::TextBox(window, "package_suffix_01"), "x");
    QTest::mouseClick(apptest::Control(window, "Command_card"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(apptest::TextBox(window, "info")->Text()),
             QString("MSR Updated."));

    std::vector<std::string> lines;
    std::ifstream trace(traceFile);
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    QCOMPARE(lines.size(), std::size_t{18});

    const auto zeros = [](int count) {
      std::string text;
      for (int i = 0; i < count; ++i) text += " 00";
      return text;
    };
    // Chunk 2 of the table holds codes 128 to 191, never filled.
    QCOMPARE(lines[2], "set ok 131 00 30 02" + zeros(128));
    QCOMPARE(lines[4], "set ok 131 00 40 00" + zeros(128));
    QCOMPARE(lines[5], "set ok 131 00 40 01 01 78" + zeros(126));
    QCOMPARE(lines[17], "set ok 131 00 50 00 02 02 02 25 3f 3b 3f 2b 3f 00" + zeros(118));
    for (std::size_t i = 0; i < 4; ++i) {
      QVERIFY(lines[i].rfind("set ok 131 00 30 0" + std::to_string(i), 0) == 0);
    }
    for (std::size_t i = 4; i < 17; ++i) {
      char head[32];
      std::snprintf(head, sizeof head, "set ok 131 00 40 %02zx", i - 4);
      QVERIFY2(lines[i].rfind(head, 0) == 0, lines[i].c_str());
    }
  }

#ifdef Q_OS_UNIX
  // A trace file that is a named pipe would hold the program at its first frame: it is refused
  // at start-up, the information line says so after the first search's result, and the window
  // works on without a trace.
  void aTraceFileThatCannotBeWrittenIsNamedAndTheWindowGoesOn() {
    apptest::WindowFixture fixture;
    const QString fifo = fixture.folder.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    qputenv("MSR_TRACE_FILE", QFile::encodeName(fifo));
    std::vector<std::string> reasons;
    fixture.host = readersim::ChooseHidHost(
        true, [&reasons](const std::filesystem::path&, const std::string& reason) {
          reasons.push_back(reason);
        });
    qunsetenv("MSR_TRACE_FILE");
    QCOMPARE(reasons, std::vector<std::string>{"it is a named pipe, not a file saved on disk"});
    fixture.startupNotice = QString::fromStdString(app::TraceProblemInfo(reasons[0]));

    app::MainWindow& window = fixture.Open();
    const QString notice = "No trace: it is a named pipe, not a file saved on disk";
    QCOMPARE(QString::fromStdString(apptest::TextBox(window, "info")->Text()), notice);
    fixture.FireTimer1();
    QCOMPARE(QString::fromStdString(apptest::TextBox(window, "info")->Text()),
             "Device Found. " + notice);
    QTest::mouseClick(apptest::Control(window, "Command_card"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(apptest::TextBox(window, "info")->Text()),
             QString("MSR Updated."));
    QCOMPARE(reasons.size(), std::size_t{1});
  }
#endif
};

QTEST_MAIN(MainWindowTraceTest)
#include "main_window_trace_test.moc"
