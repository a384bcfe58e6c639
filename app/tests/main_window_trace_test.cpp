// The window on the program's own choice of HID access with MSR_TRACE_FILE set: "Update" on the
// simulated reader leaves the eighteen frames in the trace file, byte for byte.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QtTest>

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
};

QTEST_MAIN(MainWindowTraceTest)
#include "main_window_trace_test.moc"
