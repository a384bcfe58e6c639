// The display panel through the reader tools window: the frames of the seven buttons over what
// the command buffer held, the answers of the two reads, the refusal of a cursor that is not a
// number, and a refused request reported instead of passing silently.

#include <QLabel>
#include <QtTest>

#include "app/reader_tools_window.h"
#include "emulated_reader_window.h"
#include "testsupport/programmed_reader.h"

namespace {

using apptest::Bytes;
using apptest::Frame131;

const char* const kClear = "Command1";
const char* const kSetCursor = "Command4";
const char* const kReadCursor = "Command6";
const char* const kWriteText = "Command7";
const char* const kReadText = "Command8";

// The text as the box stores it, with a line break as two characters, which is also how it is
// counted when sent.
std::string Text(app::MainWindow& window, const char* box) {
  return apptest::TextBox(window, box)->Text();
}

// A window whose reader is a device that answers what the test prepares.
struct ScriptedReaderWindow {
  // The order matters: the scripted device is plugged in first, so that the search started by
  // "Refresh" finds it, and the log is cleared last, so that calls made during the setup are not
  // counted by the test.
  ScriptedReaderWindow() {
    device = testsupport::PlugScriptedReader(rig.sim, 131);
    rig.Click("Command14");
    rig.OpenTools();
    rig.sim.bus->ClearLog();
  }

  apptest::EmulatedReaderWindow rig;
  // Shared with the simulated bus, so a test can still add answers and read the received frames
  // after the device was plugged in.
  std::shared_ptr<testsupport::RecordingSimDevice> device;
};

// Builds an answer to the read-text command with the count at offset 3 and the text from offset 4.
// The count is given apart from the text on purpose, so that the two can disagree: a count of 5
// before "HELLOxyz" must show only "HELLO".
Bytes TextAnswer(std::uint8_t count, std::string_view text) {
  Bytes answer = Frame131({0x00, 0xB0, 0x04, count}, text);
  return answer;
}

}  // namespace

class MainWindowDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  // The typed decimal numbers go out as one byte each, row at offset 3 and column at offset 4: 1
  // and 19 become 0x01 and 0x13.
  void setCursorSendsTheTypedRowAndColumn() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Type("Text_Row", "1");
    rig.Type("Text_Line", "19");
    rig.Click(kSetCursor);

    QCOMPARE(rig.Sent(), (std::vector<Bytes>{Frame131({0x00, 0xB0, 0x01, 0x01, 0x13})}));
    QCOMPARE(rig.Reader().Display().CursorRow(), 1);
    QCOMPARE(rig.Reader().Display().CursorColumn(), 19);
    // A display command carried out writes nothing to the information line.
    QCOMPARE(rig.Info(), QString("Device Found"));
    QVERIFY(rig.fixture.dialogs->calls.empty());
  }

  // The window checks only that each number fits in a byte, so 5 and 45 are sent as 0x05 and 0x2D.
  // The limits of the display are the reader's to enforce, and its refusal is what the user gets
  // to read.
  void aPlaceOffTheDisplayIsSentUncheckedAndTheRefusalReported() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Type("Text_Row", "5");
    rig.Type("Text_Line", "45");
    rig.Click(kSetCursor);

    QCOMPARE(rig.Sent(), (std::vector<Bytes>{Frame131({0x00, 0xB0, 0x01, 0x05, 0x2D})}));
    // The reader is still attached: the advice is about the position, not the connection.
    const QString expected =
        "Display command not carried out: set the cursor position. The reader is attached but "
        "refused it: the display has rows 0 and 1 and columns 0 to 19. Enter a position on the "
        "display and send the display command again.";
    QCOMPARE(rig.Info(), expected);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].kind, QString("Warning"));
    QCOMPARE(rig.fixture.dialogs->calls[0].text, expected);
    // The tools window says it too, and the box is its own.
    QCOMPARE(rig.Window().ReaderTools().StatusText(), expected);
    // The box belongs to the tools window and not to the main window, although both show the text.
    QCOMPARE(rig.fixture.dialogs->calls[0].owner, &rig.Window().ReaderTools());
    // Nothing was lost: the window stays usable, and a position on the display goes through.
    QVERIFY(rig.Enabled(kSetCursor));
    apptest::TextBox(rig.Window(), "Text_Row")->SetText("1");
    apptest::TextBox(rig.Window(), "Text_Line")->SetText("19");
    rig.Click(kSetCursor);
    QCOMPARE(rig.Reader().Display().Row(1).size(), std::size_t{20});
    QCOMPARE(rig.Window().ReaderTools().StatusText(),
             QString("Display command carried out: set the cursor position."));
    // The successful command adds no box; the one counted is from the refusal.
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
  }

  void anUnpluggedReaderIsStillAdvisedToBeAttached() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    // Only the device goes away. The link is not closed first, so it is the failing command that
    // has to notice the loss.
    rig.sim.bus->SetPresent(0, false);
    rig.Click("Command1");
    QVERIFY2(rig.Info().contains("Attach the reader"), qPrintable(rig.Info()));
    // "refused it" is the wording for a reader that is still attached; here it would send the user
    // after the wrong cause.
    QVERIFY(!rig.Info().contains("refused it"));
    QCOMPARE(rig.Window().ReaderTools().StatusText(), rig.Info());
  }

  // The row is checked before the column, so with both empty only the row is named. The range 0 to
  // 255 is that of one byte, which is why "-1" is stopped here while a 45 beyond the display is
  // sent.
  void aCursorThatIsNotAWholeNumberIsNotSent_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    const QString retry =
        " Type the row (0 or 1) and the column (0 to 19), then set the cursor position again.";
    QTest::newRow("both empty") << ""
                                << ""
                                << "The cursor row is empty." + retry;
    QTest::newRow("column empty") << "1"
                                  << ""
                                  << "The cursor column is empty." + retry;
    const QString notWhole = " is not a whole number from 0 to 255.";
    QTest::newRow("row letter") << "x"
                                << "3"
                                << "The cursor row" + notWhole + retry;
    QTest::newRow("column negative") << "0"
                                     << "-1"
                                     << "The cursor column" + notWhole + retry;
  }

  void aCursorThatIsNotAWholeNumberIsNotSent() {
    QFETCH(QString, row);
    QFETCH(QString, column);
    QFETCH(QString, message);
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    QTest::keyClicks(apptest::TextBox(rig.Window(), "Text_Row"), row);
    QTest::keyClicks(apptest::TextBox(rig.Window(), "Text_Line"), column);
    rig.Click(kSetCursor);

    // The check comes before any use of the reader: no frame is sent and no search is made, and
    // the boxes' fault is told in one warning.
    QVERIFY(rig.Sent().empty());
    QCOMPARE(rig.sim.bus->CountCalls("OpenDeviceList"), 0);
    QCOMPARE(rig.Info(), message);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].text, message);
  }

  // Offset 3 holds the number of characters, so 40 is sent as 0x28. An empty box still sends a
  // frame, with a count of 0. With 45 typed, the box itself keeps only 40, so the count and the
  // text agree.
  void writeTextFrames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Bytes>("frame");
    QTest::newRow("empty") << "" << Frame131({0x00, 0xB0, 0x02, 0x00});
    QTest::newRow("forty characters")
        << QString(40, 'Q') << Frame131({0x00, 0xB0, 0x02, 0x28}, std::string(40, 'Q'));
    QTest::newRow("forty-five typed, forty kept")
        << QString(45, 'R') << Frame131({0x00, 0xB0, 0x02, 0x28}, std::string(40, 'R'));
  }

  void writeTextFrames() {
    QFETCH(QString, typed);
    QFETCH(Bytes, frame);
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    QTest::keyClicks(apptest::TextBox(rig.Window(), "Text_Lcd_Data"), typed);
    rig.Click(kWriteText);
    QCOMPARE(rig.Sent(), std::vector<Bytes>{frame});
    QCOMPARE(rig.Info(), QString("Device Found"));
  }

  // The count covers what is sent: "top" is 3, the line break 2 and "low" 3, which makes 0x08. The
  // display takes the break as a move to its second row.
  void aTextOnTwoLinesCountsTheLineBreakAsTwoCharacters() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Type("Text_Lcd_Data", "top");
    QTest::keyClick(apptest::TextBox(rig.Window(), "Text_Lcd_Data"), Qt::Key_Return);
    rig.Type("Text_Lcd_Data", "low");
    rig.Click(kWriteText);

    QCOMPARE(rig.Sent(), (std::vector<Bytes>{Frame131({0x00, 0xB0, 0x02, 0x08}, "top\r\nlow")}));
    QCOMPARE(rig.Reader().Display().Row(0).substr(0, 3), std::string("top"));
    QCOMPARE(rig.Reader().Display().Row(1).substr(0, 3), std::string("low"));
    // The written text stays in the box.
    QCOMPARE(Text(rig.Window(), "Text_Lcd_Data"), std::string("top\r\nlow"));
  }

  // Each pair gets a new window, so the second answer cannot be mistaken for what the first one
  // left in the boxes.
  void readCursorShowsTheAnswer() {
    for (const auto& [row, column] : {std::pair<int, int>{0, 7}, {1, 19}}) {
      apptest::EmulatedReaderWindow rig;
      rig.OpenTools();
      // The cursor is placed by handing the frame to the reader directly, past the bus, so that
      // Sent() holds only the read command.
      rig.Reader().OnSetFeature(Frame131(
          {0x00, 0xB0, 0x01, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)}));
      // A wrong row is put in the box first, to show that the answer replaces it.
      rig.Type("Text_Row", "9");
      rig.Click(kReadCursor);

      QCOMPARE(rig.Sent(), (std::vector<Bytes>{Frame131({0x00, 0xB0, 0x03})}));
      QCOMPARE(rig.sim.bus->CountCalls("GetFeature"), 1);
      QCOMPARE(Text(rig.Window(), "Text_Row"), std::to_string(row));
      QCOMPARE(Text(rig.Window(), "Text_Line"), std::to_string(column));
      QCOMPARE(rig.Info(), QString("Device Found"));
    }
  }

  // The count decides how much is shown, not the bytes that follow. A count of 0 hides text that
  // is present. A count of 255 exceeds what the report can hold: 131 bytes less the 4 before the
  // text leave 127, and the box then keeps 40.
  void readTextShowsTheCountedCharacters_data() {
    QTest::addColumn<Bytes>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("length 0") << TextAnswer(0, "HIDDEN") << "";
    QTest::newRow("length 5") << TextAnswer(5, "HELLOxyz") << "HELLO";
    // The count points past the report: the report's 127 characters, cut to the box's 40.
    QTest::newRow("length 255") << TextAnswer(255, std::string(127, 'w')) << QString(40, 'w');
  }

  void readTextShowsTheCountedCharacters() {
    QFETCH(Bytes, answer);
    QFETCH(QString, shown);
    ScriptedReaderWindow scripted;
    apptest::EmulatedReaderWindow& rig = scripted.rig;
    // Without old text in the box, the row with length 0 would pass even if the answer were never
    // put into the box.
    rig.Type("Text_Lcd_Data", "old text");
    scripted.device->answers.push_back(answer);
    rig.Click(kReadText);

    QCOMPARE(scripted.device->received.size(), std::size_t{1});
    QCOMPARE(scripted.device->received[0][2], std::uint8_t{0x04});
    QCOMPARE(QString::fromStdString(Text(rig.Window(), "Text_Lcd_Data")), shown);
    QVERIFY(rig.fixture.dialogs->calls.empty());
  }

  void readTextFromTheEmulatedDisplayShowsItsFirstFortyCells() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Type("Text_Lcd_Data", "Hello");
    rig.Click(kWriteText);
    rig.Click(kReadText);
    // The display has 2 rows of 20 cells, so 40 are read: 5 letters and 35 blanks. The blanks are
    // kept, not trimmed.
    QCOMPARE(Text(rig.Window(), "Text_Lcd_Data"), "Hello" + std::string(35, ' '));
  }

  // The boxes are emptied before the reader is asked. If the read fails, no old position is left
  // that could be taken for the answer.
  void aFailedReadLeavesTheEmptiedBoxesEmptyAndSaysSo() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Type("Text_Row", "1");
    rig.Type("Text_Line", "2");
    rig.sim.bus->Faults().refuseGetFeature = {1};
    rig.Click(kReadCursor);

    QCOMPARE(Text(rig.Window(), "Text_Row"), std::string());
    QCOMPARE(Text(rig.Window(), "Text_Line"), std::string());
    // The reader is still attached, so reconnecting it is not the advice.
    QCOMPARE(rig.Info(), QString("Display command not carried out: read the cursor position (the "
                                 "reader gave no answer). The reader is attached but refused it; "
                                 "it may have no character display. Send the display command "
                                 "again; if it is refused again, use a reader with a display."));
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    // A refused request closes the link even though the reader is still attached, so the next
    // command has to find and open it again.
    QVERIFY(!rig.Window().Session().Link().IsOpen());
  }

  // The command buffer is not cleared between commands. After the read-back it holds the last
  // answer, and a display command overwrites only its own offsets.
  void unsetOffsetsCarryWhatTheBufferLastHeld() {
    apptest::EmulatedReaderWindow rig;
    testsupport::FillProgrammedData(rig.Reader());
    rig.OpenTools();
    rig.Click("UpLoad_Button");
    const Bytes decodeAnswer = testsupport::DeviceReadBack(rig.Reader()).back();
    rig.sim.bus->ClearLog();
    rig.Click(kClear);

    Bytes expected = decodeAnswer;
    // Clear the screen sets offsets 1 and 2; all others still hold the last answer of the
    // read-back.
    expected[1] = 0xB0;
    expected[2] = 0x00;
    QCOMPARE(rig.Sent(), std::vector<Bytes>{expected});

    // A shorter text leaves the tail of the longer one behind it.
    rig.Type("Text_Lcd_Data", "ABCDEF");
    rig.Click(kWriteText);
    // The count becomes 2 and only "xy" is written over "ABCDEF", so "CDEF" stays in the frame
    // behind it. The reader goes by the count.
    apptest::TextBox(rig.Window(), "Text_Lcd_Data")->SetText("xy");
    rig.Click(kWriteText);
    Bytes shorter = decodeAnswer;
    const Bytes head = {0x00, 0xB0, 0x02, 2, 'x', 'y', 'C', 'D', 'E', 'F'};
    // Copying starts at offset 1, so the first byte stays as the read-back left it.
    std::copy(head.begin() + 1, head.end(), shorter.begin() + 1);
    QCOMPARE(rig.Sent().back(), shorter);
  }

  // One command with the state at offset 3: 1 for on, 0 for off. The reader's state is checked
  // after each click, so a swap of the two buttons would show.
  void theBacklightButtonsSwitchTheBacklight() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Command9");
    QVERIFY(rig.Reader().Display().Backlight());
    rig.Click("Command10");
    QVERIFY(!rig.Reader().Display().Backlight());
    QCOMPARE(rig.Sent(), (std::vector<Bytes>{Frame131({0x00, 0xB0, 0x05, 0x01}),
                                             Frame131({0x00, 0xB0, 0x05, 0x00})}));
  }

  // The status line says which way the backlight went.
  void theBacklightStatusSaysOnOrOff() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Command9");
    QCOMPARE(rig.Window().ReaderTools().StatusText(),
             QStringLiteral("Display command carried out: switch the backlight on."));
    rig.Click("Command10");
    QCOMPARE(rig.Window().ReaderTools().StatusText(),
             QStringLiteral("Display command carried out: switch the backlight off."));
  }

  // Beneath the display box: whether the display shows the text as the box does, and where not,
  // what the emulated display then holds once the text is written.
  void theDisplayBoxSaysWhereTheDisplayShowsItsTextOtherwise() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.Window().ReaderTools()));
    app::ClassicTextBox* box = apptest::TextBox(rig.Window(), "Text_Lcd_Data");
    auto* note = rig.Window().ReaderTools().findChild<QLabel*>("lblDisplayPreview");
    QVERIFY(note && note->isVisible());
    box->SetText("Hello");
    auto* rows = rig.Window().ReaderTools().findChild<QLabel*>("lblDisplayRows");
    QCOMPARE(note->text(), QStringLiteral("The display shows the text as here."));
    QVERIFY(!rows->isVisible());
    QCOMPARE(box->accessibleDescription(), note->text());

    box->SetText("ABCDEFGHIJKLMNOPQRST\r\nxy");
    QCOMPARE(note->text(), QStringLiteral("From character 23 on, the display shows it otherwise:"));
    QVERIFY(rows->isVisible());
    QCOMPARE(rows->text(), QStringLiteral("xyCDEFGHIJKLMNOPQRST\n                    "));
    QCOMPARE(box->accessibleDescription(), note->text() + "\n" + rows->text());
    rig.Click(kClear);
    rig.Click(kWriteText);
    QCOMPARE(rig.Reader().Display().Row(0), std::string("xyCDEFGHIJKLMNOPQRST"));
    QCOMPARE(rig.Reader().Display().Row(1), std::string(20, ' '));
    rig.Window()
        .ReaderTools()
        .findChild<QWidget*>("grpDisplay")
        ->grab()
        .save(APP_TEST_OUTPUT_DIR "/display_preview.png");
  }

  void theDisplayButtonsFollowTheReader() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    for (const char* name :
         {"Command1", "Command4", "Command6", "Command7", "Command8", "Command9", "Command10"}) {
      QVERIFY2(rig.Enabled(name), name);
    }
    rig.sim.bus->SetPresent(rig.sim.place, false);
    // With the link closed and the device absent, the command must search for the reader and fail,
    // and it is this failed search that disables the display buttons. "Refresh" stays enabled as
    // the way back.
    rig.Window().Session().Link().CloseReader();
    rig.Click(kClear);
    QVERIFY(
        rig.Info().startsWith("Display command not carried out: clear the screen. The reader "
                              "could not be found again."));
    QVERIFY(!rig.Enabled(kClear));
    QVERIFY(rig.Enabled("Command14"));
  }
};

QTEST_MAIN(MainWindowDisplayTest)
#include "main_window_display_test.moc"
