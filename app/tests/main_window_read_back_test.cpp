// "讀取編程數據" and "全部下載" through the reader tools window on the emulated reader: the
// programmed-data window and its boxes, the honest outcome of a failed read, the rule that only a
// complete read-back can be written back, and the clone of one reader onto another.

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include <optional>

#include "app/programmed_data_window.h"
#include "emulated_reader_window.h"
#include "testsupport/programmed_reader.h"

namespace {

using apptest::Bytes;
using apptest::Frame131;

// The object names run against the direction of the data: UpLoad_Button starts the read from the
// reader, DownLoad_All sends the stores to it.
constexpr const char* kReadBack = "UpLoad_Button";
constexpr const char* kWriteBack = "DownLoad_All";

// Null means that the window was not created yet or is already deleted. It is looked up as a child
// of the main window, although it is shown as a window of its own.
QWidget* Form2(const app::MainWindow& window) {
  return window.findChild<QWidget*>("Form2");
}

// The box is used without a null check, so a box of Form2 can be asked for only after a click on
// the read button has created that window.
std::string BoxText(const app::MainWindow& window, const char* name) {
  return apptest::TextBox(window, name)->Text();
}

// The numbers of a box, when each one is written as one blank and a decimal number without
// leading zeros; nullopt when the text has any other form.
std::optional<std::vector<int>> Numbers(const std::string& text) {
  // " 0 208 0" gives {0, 208, 0}. An empty text gives an empty list rather than nullopt, so a
  // caller that expects data must check the size as well.
  std::vector<int> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != ' ') return std::nullopt;
    // The position moves past the blank first, so a trailing or doubled blank leaves no digits and
    // is refused below.
    const std::size_t start = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    const std::string digits = text.substr(start, at - start);
    // " 07" and " 1234" are refused here. The limit of three digits also keeps std::stoi from
    // overflowing; that a number fits in a byte is left to the comparison with the answers.
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) {
      return std::nullopt;
    }
    numbers.push_back(std::stoi(digits));
  }
  return numbers;
}

// The bytes of answers `first` to `first + count - 1` of a read-back, run together.
std::vector<int> AnswerBytes(const std::vector<Bytes>& answers, std::size_t first,
                             std::size_t count) {
  // The bytes are widened to int so that the result compares directly with what Numbers returns.
  // The range must lie inside `answers`, as the index is not checked.
  std::vector<int> bytes;
  for (std::size_t i = first; i < first + count; ++i) {
    bytes.insert(bytes.end(), answers[i].begin(), answers[i].end());
  }
  return bytes;
}

// A deferred delete waits for the event loop, which does not run between the statements of a test.
// Sending the posted events by hand destroys the closed window at once.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every "Not read:" message expected below ends with this text, so a change of wording in the
// window needs a change here only.
const QString kReadAdvice =
    "Attach the reader, press \"Refresh\" and read the programmed data again. The data can be "
    "written back only after a read-back that receives every report.";

}  // namespace

class MainWindowReadBackTest : public QObject {
  Q_OBJECT

 private slots:
  // Covers the whole path of a good read: five requests go out, 53 answers come back, the boxes
  // show them as decimal numbers, and the write-back becomes available without a dialog.
  void aFullReadBackFillsTheFourBoxesAndEnablesTheWriteBack() {
    apptest::EmulatedReaderWindow rig;
    testsupport::FillProgrammedData(rig.Reader());
    const std::vector<Bytes> answers = testsupport::DeviceReadBack(rig.Reader());
    rig.OpenTools();
    QVERIFY(!rig.Enabled(kWriteBack));
    QVERIFY(!Form2(rig.Window()));
    // The window exists, still hidden, while the reads run.
    std::optional<bool> shownDuringRead;
    // The hook runs after each bus call but records only the first GetFeature that finds the
    // window. If the window were created after the reads, the value would stay nullopt and the
    // comparison below would fail.
    rig.sim.bus->afterCall = [&](const hidhost::SimCall& call) {
      if (call.name == "GetFeature" && !shownDuringRead && Form2(rig.Window())) {
        shownDuringRead = Form2(rig.Window())->isVisible();
      }
    };
    rig.Click(kReadBack);

    QCOMPARE(shownDuringRead, std::optional<bool>(false));
    QVERIFY(Form2(rig.Window())->isVisible());
    QVERIFY(!Form2(rig.Window())->isModal());
    // One request per group, in the order lower layer, upper layer, language table, card texts,
    // decode settings. The order matters because the answers are split among the boxes by
    // position.
    QCOMPARE(rig.Sent(),
             (std::vector<Bytes>{Frame131({0, 0x60}), Frame131({0, 0x70}), Frame131({0, 0x80}),
                                 Frame131({0, 0x90}), Frame131({0, 0xA0})}));
    // 20 + 20 + 4 + 8 + 1 answers for the five requests.
    QCOMPARE(rig.sim.bus->CountCalls("GetFeature"), 53);
    const auto down = Numbers(BoxText(rig.Window(), "Text_DataDown"));
    const auto up = Numbers(BoxText(rig.Window(), "Text_DataUp"));
    const auto language = Numbers(BoxText(rig.Window(), "Text_DataLanguage"));
    const auto card = Numbers(BoxText(rig.Window(), "Text_DataCard"));
    QVERIFY(down && up && language && card);
    QCOMPARE(down->size(), std::size_t{20 * 131});
    QCOMPARE(up->size(), std::size_t{20 * 131});
    QCOMPARE(language->size(), std::size_t{4 * 131});
    // The card box holds two groups: the 8 card answers and, behind them, the single decode
    // answer, which makes 9 * 131 = 1179 numbers.
    QCOMPARE(card->size(), std::size_t{9 * 131});
    QCOMPARE(*down, AnswerBytes(answers, 0, 20));
    QCOMPARE(*up, AnswerBytes(answers, 20, 20));
    QCOMPARE(*language, AnswerBytes(answers, 40, 4));
    QCOMPARE(*card, AnswerBytes(answers, 44, 9));
    // 208 is 0xD0, the group byte of a lower-layer answer. The check on the raw text also fixes
    // the leading blank and the decimal form.
    QCOMPARE(BoxText(rig.Window(), "Text_DataDown").substr(0, 8), std::string(" 0 208 0"));
    QCOMPARE(BoxText(rig.Window(), "LCD"), std::string());

    QCOMPARE(rig.Info(), QString("Data updated."));
    QVERIFY(rig.fixture.dialogs->calls.empty());
    QVERIFY(rig.Enabled(kWriteBack));
    QVERIFY(!apptest::HourglassUp());
  }

  void theProgrammedDataWindowIsLaidOutFromTheTwipFigures() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click(kReadBack);
    QWidget* form = Form2(rig.Window());
    QCOMPARE(form->windowTitle(), QString("Program_Data"));
    QVERIFY(form->isWindow());
    QCOMPARE(form->size(), QSize(720, 515));
    const std::pair<const char*, QRect> boxes[] = {{"Text_DataUp", QRect(24, 32, 313, 217)},
                                                   {"Text_DataDown", QRect(376, 32, 313, 217)},
                                                   {"Text_DataLanguage", QRect(24, 288, 313, 217)},
                                                   {"Text_DataCard", QRect(376, 288, 313, 121)},
                                                   {"LCD", QRect(376, 432, 313, 73)}};
    for (const auto& [name, geometry] : boxes) {
      app::ClassicTextBox* box = apptest::TextBox(rig.Window(), name);
      // Comparing window() proves that the box sits in the programmed-data window and not in
      // another window that has a box of that name.
      QVERIFY2(box && box->window() == form, name);
      QCOMPARE(box->geometry(), geometry);
      QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // A full layer has 2620 numbers of at most four characters with the blank, so 10480 characters
    // at the most, well below this limit.
    QCOMPARE(apptest::TextBox(rig.Window(), "Text_DataUp")->MaxLength(), std::size_t{65535});
    QCOMPARE(apptest::TextBox(rig.Window(), "Text_DataDown")->MaxLength(), std::size_t{65535});
    QStringList titles;
    for (const QLabel* label : form->findChildren<QLabel*>()) titles << label->text();
    // findChildren returns the labels in the order of the object tree, which is no part of the
    // layout. Sorting both lists leaves only the texts to compare.
    titles.sort();
    QStringList expected;
    for (const char* title : {"鍵盤Up層編程數據", "鍵盤Down層編程數據", "語系表編程數據",
                              "磁卡編程數據", "LCD配製數據"}) {
      expected << QString::fromUtf8(title);
    }
    expected.sort();
    QCOMPARE(titles, expected);
  }

  void aRefusedFifthLowerLayerAnswerLeavesItsBoxEmptyAndTheWriteBackOff() {
    apptest::EmulatedReaderWindow rig;
    testsupport::FillProgrammedData(rig.Reader());
    rig.OpenTools();
    // Fault numbers count calls from 1, so this refuses the fifth answer of the first group and
    // lets four through.
    rig.sim.bus->Faults().refuseGetFeature = {5};
    rig.Click(kReadBack);

    // Four answers did arrive, but a group is shown completely or not at all.
    QCOMPARE(BoxText(rig.Window(), "Text_DataDown"), std::string());
    QCOMPARE(Numbers(BoxText(rig.Window(), "Text_DataUp"))->size(), std::size_t{20 * 131});
    QCOMPARE(Numbers(BoxText(rig.Window(), "Text_DataLanguage"))->size(), std::size_t{4 * 131});
    QCOMPARE(Numbers(BoxText(rig.Window(), "Text_DataCard"))->size(), std::size_t{9 * 131});
    // The reads after it ran once the reader was reopened.
    QCOMPARE(rig.fixture.delays, std::vector<double>{1000});
    // The first group stops at its fifth call; the other four groups still bring 20 + 4 + 8 + 1 =
    // 33.
    QCOMPARE(rig.sim.bus->CountCalls("GetFeature"), 5 + 33);
    // Rows 0 to 3 of the lower-layer store hold the new answers, the rest stays zero.
    const std::vector<Bytes> answers = testsupport::DeviceReadBack(rig.Reader());
    const auto rows = rig.Window().Session().Stores().Rows(protocol::ReadStore::KeyDown);
    for (std::size_t i = 0; i < 20; ++i) {
      // Only the first 131 bytes of a row belong to the answer, so the comparison is cut to that
      // length.
      const Bytes row(rows[i].begin(), rows[i].begin() + 131);
      QCOMPARE(row, i < 4 ? answers[i] : Bytes(131, 0));
    }

    // Only the failed group is named, and the info box and the warning must carry the same text.
    const QString expected = "Not read: lower-layer key texts. " + kReadAdvice;
    QCOMPARE(rig.Info(), expected);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].kind, QString("Warning"));
    QCOMPARE(rig.fixture.dialogs->calls[0].text, expected);
    QVERIFY(Form2(rig.Window())->isVisible());
    QVERIFY(!rig.Enabled(kWriteBack));
  }

  void everyReadRefusedSaysSoAndACompleteReadBackAfterItEnablesTheWriteBack() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    // Four refusals are enough for five missing groups: the expected text lists the decode
    // settings too, although no fifth refusal is set.
    rig.sim.bus->Faults().refuseSetFeature = {1, 2, 3, 4};
    rig.Click(kReadBack);

    for (const char* box : {"Text_DataDown", "Text_DataUp", "Text_DataLanguage", "Text_DataCard"}) {
      QCOMPARE(BoxText(rig.Window(), box), std::string());
    }
    QCOMPARE(rig.Info(),
             "Not read: lower-layer key texts, upper-layer key texts, language table, "
             "card texts, decode settings. " +
                 kReadAdvice);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QVERIFY(!rig.Enabled(kWriteBack));

    rig.sim.bus->Faults().refuseSetFeature.clear();
    rig.Click(kReadBack);
    QCOMPARE(rig.Info(), QString("Data updated."));
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QVERIFY(rig.Enabled(kWriteBack));

    // A later incomplete read-back takes it away again: its stores are partly stale.
    rig.sim.bus->Faults().refuseGetFeature = {53 + 53};
    rig.Click(kReadBack);
    QCOMPARE(rig.Info(), "Not read: decode settings. " + kReadAdvice);
    QVERIFY(!rig.Enabled(kWriteBack));
    // The card texts stay shown without the decode answer.
    QCOMPARE(Numbers(BoxText(rig.Window(), "Text_DataCard"))->size(), std::size_t{8 * 131});
  }

  void aClosedProgrammedDataWindowIsCreatedAgain() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click(kReadBack);
    QWidget* first = Form2(rig.Window());
    QVERIFY(first->isVisible());
    const QPointer<QWidget> closed(first);
    // close() only schedules the deletion. The QPointer turns null once the object is really gone,
    // which a plain pointer could not show.
    first->close();
    FlushDeletes();
    QVERIFY(closed.isNull());
    QVERIFY(!Form2(rig.Window()));

    rig.Click(kReadBack);
    QVERIFY(Form2(rig.Window()));
    QVERIFY(Form2(rig.Window())->isVisible());
    // A count of one rules out that the closed window lives on beside the new one, where a lookup
    // by name might find the old boxes.
    QCOMPARE(rig.Window().findChildren<app::ProgrammedDataWindow*>().size(), 1);
    QCOMPARE(Numbers(BoxText(rig.Window(), "Text_DataDown"))->size(), std::size_t{20 * 131});
  }

  void theWriteBackSendsThe53ReportsByteForByte() {
    apptest::EmulatedReaderWindow rig;
    testsupport::FillProgrammedData(rig.Reader());
    rig.OpenTools();
    rig.Click(kReadBack);
    // Clearing the log removes the five read requests, so Sent() and the GetFeature count below
    // cover the write-back alone.
    rig.sim.bus->ClearLog();
    rig.Click(kWriteBack);

    const std::vector<Bytes> sent = rig.Sent();
    QCOMPARE(sent.size(), std::size_t{53});
    // The reader's answers already have the form of write reports, so the write-back has to send
    // them unchanged and in the order in which they came.
    QCOMPARE(sent, testsupport::DeviceReadBack(rig.Reader()));
    // 20, 20, 4, 8 and 1, as the reader put them in its answers.
    const std::pair<std::size_t, std::uint8_t> groups[] = {{0, 0xD0},  {19, 0xD0}, {20, 0xE0},
                                                           {39, 0xE0}, {40, 0x30}, {43, 0x30},
                                                           {44, 0xF0}, {51, 0xF0}, {52, 0x50}};
    // The indexes are the first and last report of each group, for example 0 and 19 for the lower
    // layer, so a shifted group boundary shows at once. Byte 1 holds the group.
    for (const auto& [index, group] : groups) QCOMPARE(sent[index][1], group);
    QCOMPARE(rig.sim.bus->CountCalls("GetFeature"), 0);
    QCOMPARE(rig.Info(), QString("Data updated."));
    QVERIFY(rig.fixture.dialogs->calls.empty());
  }

  void aReadBackWrittenToAnotherReaderClonesIt() {
    apptest::EmulatedReaderWindow rig;
    testsupport::FillProgrammedData(rig.Reader());
    rig.OpenTools();
    rig.Click(kReadBack);

    // The first reader goes, a fresh one comes; "Refresh" finds it.
    auto fresh = std::make_shared<readersim::EmulatedReader>();
    // The first reader leaves the bus before the second is added, so "Refresh" can find only the
    // fresh one. The first stays reachable through rig.Reader() for the comparison at the end.
    rig.sim.bus->SetPresent(rig.sim.place, false);
    hidhost::SimDeviceConfig config = apptest::ReaderDevice("sim:reader1");
    config.device = fresh;
    rig.sim.bus->AddDevice(config);
    rig.Click("Command14");
    QCOMPARE(rig.Info(), QString("Device Found"));
    // The read-back survives the change of reader; without that, a clone would be impossible.
    QVERIFY(rig.Enabled(kWriteBack));
    rig.Click(kWriteBack);

    QCOMPARE(rig.Info(), QString("Data updated."));
    QVERIFY(testsupport::SameProgrammedData(*fresh, rig.Reader()));
  }

  void aRefusedReportEndsTheWriteBackAndSaysHowMuchWasWritten() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click(kReadBack);
    rig.sim.bus->ClearLog();
    // Counted over the bus: 5 requests of the read-back, then the 30th report.
    rig.sim.bus->Faults().refuseSetFeature = {5 + 30};
    rig.Click(kWriteBack);

    // The log includes the refused report, so 30 were sent while the message speaks of 29 written.
    QCOMPARE(rig.Sent().size(), std::size_t{30});
    const QString expected =
        "Written: 29 of the 53 stored reports. The reader may now hold a mix of its earlier data "
        "and the data read back. Attach the reader, press \"Refresh\" and write the data back "
        "again.";
    QCOMPARE(rig.Info(), expected);
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].text, expected);
    QVERIFY(!rig.Window().Session().Link().IsOpen());
    // Still offered: the stores are complete.
    QVERIFY(rig.Enabled(kWriteBack));

    // No open check: the closed connection refuses the first report until "Refresh".
    rig.sim.bus->ClearLog();
    rig.Click(kWriteBack);
    QCOMPARE(rig.sim.bus->CountCalls("OpenDeviceList"), 0);
    QVERIFY(rig.Info().startsWith("Nothing written: the reader refused the first of the 53"));
    rig.Click("Command14");
    rig.sim.bus->ClearLog();
    rig.Click(kWriteBack);
    // The second attempt starts again at the first report instead of going on from the 30th, so
    // the reader ends up with one consistent set.
    QCOMPARE(rig.Sent().size(), std::size_t{53});
    QCOMPARE(rig.Info(), QString("Data updated."));
  }

  // The button needs two things at once, a complete read-back and a connected reader. Losing the
  // reader switches it off but does not discard the stores, so no second read is needed
  // afterwards.
  void theWriteBackFollowsTheReaderOnceAReadBackWasComplete() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click(kReadBack);
    QVERIFY(rig.Enabled(kWriteBack));

    rig.sim.bus->SetPresent(rig.sim.place, false);
    rig.Click("Command14");
    QCOMPARE(rig.Info(), QString("Device not found"));
    QVERIFY(!rig.Enabled(kWriteBack));

    rig.sim.bus->SetPresent(rig.sim.place, true);
    rig.Click("Command14");
    QVERIFY(rig.Enabled(kWriteBack));
  }

  void aReaderGoneDuringTheReadBackLeavesOnlyRefresh() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.sim.bus->afterCall = [&rig](const hidhost::SimCall& call) {
      // Call 25 is the fifth answer of the upper layer. The 20 lower-layer answers are complete by
      // then, so that box alone is filled.
      if (call.name == "GetFeature" && rig.sim.bus->CountCalls("GetFeature") == 25) {
        rig.sim.bus->SetPresent(rig.sim.place, false);
      }
    };
    rig.Click(kReadBack);

    QCOMPARE(rig.Info(),
             "Not read: upper-layer key texts, language table, card texts, decode "
             "settings. The reader could not be found again. " +
                 kReadAdvice);
    QCOMPARE(Numbers(BoxText(rig.Window(), "Text_DataDown"))->size(), std::size_t{20 * 131});
    QVERIFY(!rig.Enabled(kReadBack));
    QVERIFY(!rig.Enabled(kWriteBack));
    QVERIFY(rig.Enabled("Command14"));
  }
};

// Supplies main() with a QApplication. The .moc file has to be included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(MainWindowReadBackTest)
#include "main_window_read_back_test.moc"
