// The control-code picker: its window, the tokens its buttons insert, "OK", "Cancel" and the close
// box, and the controls of the main window that open it. Every step is a real click.

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QtTest>

#include "app/control_code_picker.h"
#include "app/control_pictures.h"
#include "window_fixture.h"

namespace {

// 27 characters leave 4 free in the picker's box of 31, too few for a token of 6 such as <0x1B>,
// which is then cut to <0x1.
const QByteArray kTwentySeven = "abcdefghijklmnopqrstuvwxyz0";

// The index in the name is the control code itself, 0 to 31, so a test can name a button by the
// code it inserts.
QString CodeButtonName(int index) {
  return QStringLiteral("cmdASCIICode_%1").arg(index);
}

// 15 twips make one pixel at 96 dots per inch. The message box at 240, 3120 with size 7695 by 1215
// is thus at 16, 208 with 513 by 81 pixels.
QRect FromTwips(int x, int y, int width, int height) {
  auto pixels = [](int twips) { return qRound(twips / 15.0); };
  return {pixels(x), pixels(y), pixels(width), pixels(height)};
}

// The open picker: the program's modal window.
app::ControlCodePicker* OpenPicker() {
  // Gives null when no modal window is open or when it is of another type, so the tests also use
  // it to ask whether the picker is closed.
  return qobject_cast<app::ControlCodePicker*>(QApplication::activeModalWidget());
}

// The click is sent to the button itself, not through its window. A missing button fails the test,
// but QVERIFY2 returns only from this helper, so the caller runs on.
void Click(QWidget* parent, const QString& name) {
  auto* button = parent->findChild<QAbstractButton*>(name);
  QVERIFY2(button, qPrintable(name));
  QTest::mouseClick(button, Qt::LeftButton);
}

// A click as the window system delivers it to `window`, so modality applies.
void ClickThroughWindowSystem(QWidget& window, QWidget* target) {
  // The event is addressed to the window, so the middle of the target has to be given in the
  // window's coordinates.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                    target->mapTo(&window, target->rect().center()));
}

void DoubleClickThroughWindowSystem(QWidget& window, app::ClassicTextBox* box) {
  // The text box is a scroll area, whose viewport receives the mouse events, so the point is taken
  // from the viewport.
  QWidget* viewport = box->viewport();
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                     viewport->mapTo(&window, viewport->rect().center()));
}

// Windows closed by the picker are deleted once control returns to the event loop.
void DeleteClosedWindows() {
  // Carries out the pending deletions at once, as the tests do not return to the event loop
  // themselves. Until then a closed picker is still found among the main window's children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window on screen, with the steps most picker tests begin with. It lives as long as the
// test's local variable, so each test and data row starts from a new window.
class ShownWindow {
 public:
  ShownWindow() : window(fixture.Open()) {
    window.show();
    // Clicks through the window system need a window that is really on screen, so the constructor
    // waits for that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }

  // Puts `text` into the edit box, clicks it and presses "ASCII Table...".
  app::ControlCodePicker* OpenPickerOn(const char* boxName, const QByteArray& text) {
    // The click makes the box the current one, and "ASCII Table..." opens the picker on the
    // current box. Without it the picker would work on whichever box was current before. Opening
    // does not block: the button's click returns with the picker still up.
    app::ClassicTextBox* box = apptest::TextBox(window, boxName);
    box->SetText(text.toStdString());
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    Click(&window, "Command16");
    return OpenPicker();
  }

  QByteArray TextOf(const char* boxName) const {
    return QByteArray::fromStdString(apptest::TextBox(window, boxName)->Text());
  }

  // Must stay declared ahead of `window`: members are set up in this order, and `window` is bound
  // to what the fixture opens.
  apptest::WindowFixture fixture;
  app::MainWindow& window;
};

}  // namespace

// Most tests follow one path: text goes into a box of the main window, the picker opens with a
// copy of it, code buttons change the copy, and "OK" writes it back while "Cancel" drops it.
// LastPickerOutcome() keeps the result after the picker has closed.
class AsciiTableTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this after each test and data row, a failed one too, so that a picker left open
  // cannot be taken for the next test's own.
  void cleanup() {
    if (QWidget* picker = OpenPicker()) picker->close();
    DeleteClosedWindows();
  }

  void pickerWindowAsLaidOut() {
    ShownWindow shown;
    app::ControlCodePicker* picker = shown.OpenPickerOn("package_prefix_01", "");
    QVERIFY(picker);

    QCOMPARE(picker->objectName(), QString("frmASCIITable"));
    QCOMPARE(picker->windowTitle(), QString("ASCII Table"));
    QCOMPARE(picker->windowModality(), Qt::ApplicationModal);
    QCOMPARE(picker->size(), QSize(544, 327));
    // Equal smallest and largest sizes mean the user cannot resize the window.
    QCOMPARE(picker->minimumSize(), picker->maximumSize());
    const Qt::WindowFlags flags = picker->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred up to the few pixels of the window frame.
    QVERIFY((picker->geometry().center() - screenCentre).manhattanLength() <= 4);

    auto* message = picker->findChild<app::ClassicTextBox*>("txtMessage");
    QVERIFY(message);
    QCOMPARE(message, picker->TxtMessage());
    QCOMPARE(message->geometry(), FromTwips(240, 3120, 7695, 1215));
    QCOMPARE(message->MaxLength(), std::size_t{31});
    QCOMPARE(message->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* ok = picker->findChild<QAbstractButton*>("Command1");
    auto* cancel = picker->findChild<QAbstractButton*>("Command2");
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QString("OK"));
    QCOMPARE(ok->geometry(), FromTwips(5400, 4440, 1215, 375));
    QCOMPARE(cancel->text(), QString("Cancel"));
    QCOMPARE(cancel->geometry(), FromTwips(6720, 4440, 1215, 375));

    const QPixmap picture = picker->grab();
    // The picture is kept for looking at and is not compared with anything. The folder has to
    // exist already, since saving does not create it, and a failed save fails the test.
    const QString path = QStringLiteral(APP_TEST_OUTPUT_DIR "/control_code_picker.png");
    QVERIFY2(picture.save(path), qPrintable(path));
  }

  void codeButtonsCarryCaptionIndexPlaceAndPicture() {
    const QStringList captions = {
        "0x00 (nul)", "0x01 (soh)", "0x02 (stx)", "0x03 (etx)", "0x04 (eot)", "0x05 (enq)",
        "0x06 ack",   "0x07 (bel)", "0x08 (bs)",  "0x09 (tab)", "0x0A (lf)",  "0x0B (vt)",
        "0x0C (np)",  "0x0D (cr)",  "0x0E (so)",  "0x0F (si)",  "0x10 (dle)", "0x11 (dc1)",
        "0x12 (dc2)", "0x13 (dc3)", "0x14 (dc4)", "0x15 (nak)", "0x16 (syn)", "0x17 (etb)",
        "0x18 (can)", "0x19 (em)",  "0x1A (eof)", "0x1B (esc)", "0x1C (fs)",  "0x1D (gs)",
        "0x1E (rs)",  "0x1F (us)"};
    const int rowY[] = {240, 960, 1680, 2400};
    const int columnX[] = {240, 1200, 2160, 3120, 4080, 5040, 6000, 6960};

    // Declared ahead of the picker, which is given it, so that it is destroyed after the picker.
    app::PickerOutcome outcome;
    app::ControlCodePicker picker(outcome);
    QCOMPARE(picker.findChildren<QAbstractButton*>(QRegularExpression("^cmdASCIICode_")).size(),
             32);
    for (int index = 0; index < 32; ++index) {
      auto* button = picker.findChild<QAbstractButton*>(CodeButtonName(index));
      QVERIFY2(button, qPrintable(CodeButtonName(index)));
      QCOMPARE(button->text(), captions[index]);
      QCOMPARE(button->property("index").toInt(), index);
      // The buttons fill rows of eight. Index 27 is in column 27 % 8 = 3 and row 27 / 8 = 3, so it
      // stands at 3120, 2400 twips.
      QCOMPARE(button->geometry(), FromTwips(columnX[index % 8], rowY[index / 8], 975, 615));
      QVERIFY(!button->icon().isNull());
    }
  }

  void everyCodeHasAPictureOfItsOwn() {
    QSet<QByteArray> seen;
    for (int code = 0; code < 32; ++code) {
      QVERIFY(!app::ControlPictureAbbreviation(code).empty());
      // All pictures are drawn with the same size, scale and palette, so equal bytes mean that two
      // codes look the same. The bytes are copied because the image ends with each round.
      const QImage image = app::ControlCodePicture(code, QSize(34, 15), 1.0, QPalette()).toImage();
      QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
      QVERIFY2(!seen.contains(bits), qPrintable(QString::number(code)));
      seen.insert(bits);
    }
    // 32 and -1 lie just outside the range of codes on either side and give an empty abbreviation.
    QVERIFY(app::ControlPictureAbbreviation(32).empty());
    QVERIFY(app::ControlPictureAbbreviation(-1).empty());
  }

  void codeButtonInsertsItsTokenAtTheCaret_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("esc in front of abc")
        << QByteArray("abc") << 0 << 0 << 27 << QByteArray("<0x1B>abc") << 6;
    QTest::newRow("nul has two digits") << QByteArray() << 0 << 0 << 0 << QByteArray("<0x00>") << 6;
    QTest::newRow("us in upper case") << QByteArray() << 0 << 0 << 31 << QByteArray("<0x1F>") << 6;
    // The token does not replace the selection. It goes in where the selection starts, at 2, and
    // the caret ends behind it at 2 + 6 = 8, with cd kept.
    QTest::newRow("selection kept behind the token")
        << QByteArray("abcd") << 2 << 2 << 13 << QByteArray("ab<0x0D>cd") << 8;
    // 27 characters and the first four of the token make 31, the limit. The cut may fall inside a
    // token, unlike a typed line break, which goes in whole or not at all.
    QTest::newRow("cut at 31 inside the token")
        << kTwentySeven << 27 << 0 << 27 << kTwentySeven + "<0x1" << 31;
  }

  void codeButtonInsertsItsTokenAtTheCaret() {
    QFETCH(QByteArray, start);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, code);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);

    ShownWindow shown;
    app::ControlCodePicker* picker = shown.OpenPickerOn("tk2_suffix_01", start);
    QVERIFY(picker);
    app::ClassicTextBox* message = picker->TxtMessage();
    QCOMPARE(QByteArray::fromStdString(message->Text()), start);
    // The picker opens with the caret at the start, so a code button pressed straight away writes
    // in front of the text.
    QCOMPARE(message->SelStart(), std::size_t{0});
    message->SetSelection(static_cast<std::size_t>(selectionStart),
                          static_cast<std::size_t>(selectionLength));

    Click(picker, CodeButtonName(code));
    QCOMPARE(QByteArray::fromStdString(message->Text()), expected);
    QCOMPARE(message->SelStart(), static_cast<std::size_t>(caret));
    QCOMPARE(message->SelLength(), std::size_t{0});
    // The focus goes from the button back to the text, so that typing can go on behind the token.
    QCOMPARE(picker->focusWidget(), message);

    Click(picker, "Command1");
    // "OK" closes the picker and writes the text back before the click returns, so nothing has to
    // be waited for here.
    QCOMPARE(OpenPicker(), nullptr);
    QCOMPARE(shown.TextOf("tk2_suffix_01"), expected);
    QVERIFY(shown.window.LastPickerOutcome().IsOK());
    QCOMPARE(QByteArray::fromStdString(shown.window.LastPickerOutcome().Message()), expected);
  }

  void caretMovedToTheEndByKeyThenCodeIsCut() {
    ShownWindow shown;
    app::ControlCodePicker* picker = shown.OpenPickerOn("tk1_suffix_01", kTwentySeven);
    QVERIFY(picker);
    // Ctrl+End takes the caret from 0 to 27, behind the last character, where only four of the
    // token's six characters fit.
    QTest::keyClick(picker->TxtMessage(), Qt::Key_End, Qt::ControlModifier);
    Click(picker, CodeButtonName(27));
    Click(picker, "Command1");
    QCOMPARE(shown.TextOf("tk1_suffix_01"), kTwentySeven + "<0x1");
  }

  void typingGoesOnAfterTheTokenAndTakesNoTokenKeys() {
    ShownWindow shown;
    app::ControlCodePicker* picker = shown.OpenPickerOn("package_prefix_01", "abc");
    QVERIFY(picker);
    Click(picker, CodeButtonName(2));
    // Space and Enter are keys that can press a focused button. Here they must land in the text,
    // giving the token, "x y", CR LF and then abc.
    QTest::keyClicks(picker->focusWidget(), "x y");
    QTest::keyClick(picker->focusWidget(), Qt::Key_Return);
    QCOMPARE(QByteArray::fromStdString(picker->TxtMessage()->Text()),
             QByteArray("<0x02>x y\r\nabc"));
  }

  void okWithoutChangeGivesTheSameText() {
    ShownWindow shown;
    // The text already holds something that looks like a code, and it has to come back letter for
    // letter.
    app::ControlCodePicker* picker = shown.OpenPickerOn("txtTK3ErrMsg_01", "E<CR>");
    QVERIFY(picker);
    Click(picker, "Command1");
    QCOMPARE(shown.TextOf("txtTK3ErrMsg_01"), QByteArray("E<CR>"));
    QVERIFY(shown.window.LastPickerOutcome().IsOK());
    QCOMPARE(shown.window.LastPickerOutcome().Message(), std::string("E<CR>"));
  }

  void cancelAndTheCloseBoxLeaveTheBox_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
  }

  void cancelAndTheCloseBoxLeaveTheBox() {
    QFETCH(bool, closeBox);
    ShownWindow shown;
    // An earlier "OK" does not carry over into this opening.
    app::ControlCodePicker* first = shown.OpenPickerOn("tk3_prefix_01", "abc");
    QVERIFY(first);
    Click(first, "Command1");
    QVERIFY(shown.window.LastPickerOutcome().IsOK());

    app::ControlCodePicker* picker = shown.OpenPickerOn("tk3_prefix_01", "abc");
    QVERIFY(picker);
    // The picker starts as not confirmed, although the window's last outcome was an "OK".
    QVERIFY(!picker->IsOK());
    // Changes the picker's text, so that there is something for "Cancel" or the close box to throw
    // away.
    Click(picker, CodeButtonName(27));
    if (closeBox) {
      QVERIFY(picker->close());
    } else {
      Click(picker, "Command2");
    }
    QCOMPARE(OpenPicker(), nullptr);
    QCOMPARE(shown.TextOf("tk3_prefix_01"), QByteArray("abc"));
    QVERIFY(!shown.window.LastPickerOutcome().IsOK());
  }

  void pickerExistsOnlyWhileOpen() {
    ShownWindow shown;
    app::ControlCodePicker* picker = shown.OpenPickerOn("package_prefix_01", "abc");
    QVERIFY(picker);
    QCOMPARE(shown.window.findChildren<app::ControlCodePicker*>().size(), 1);
    Click(picker, "Command2");
    // Closing only marks the picker for deletion, so the deletion is carried out before the
    // children are counted.
    DeleteClosedWindows();
    QVERIFY(shown.window.findChildren<app::ControlCodePicker*>().isEmpty());
  }

  void mainWindowTakesNoInputWhileThePickerIsOpen() {
    ShownWindow shown;
    QWidget* asciiTable = apptest::Control(shown.window, "Command16");
    ClickThroughWindowSystem(shown.window, asciiTable);
    app::ControlCodePicker* picker = OpenPicker();
    QVERIFY(picker);

    // The same click that opened the picker is now held back by its modality. The last click of
    // the test, made after closing, opens a picker again, which shows that the aim was right all
    // along.
    ClickThroughWindowSystem(shown.window, asciiTable);
    QCOMPARE(shown.window.findChildren<app::ControlCodePicker*>().size(), 1);
    QCOMPARE(OpenPicker(), picker);

    Click(picker, "Command2");
    DeleteClosedWindows();
    ClickThroughWindowSystem(shown.window, asciiTable);
    QVERIFY(OpenPicker());
  }

  void doubleClickOnADelimiterBoxOpensThePickerOnIt_data() {
    QTest::addColumn<QString>("boxName");
    QTest::newRow("Succeed") << "txtOKPrefix_01";
    QTest::newRow("Failed") << "txtFailedPrefix_01";
  }

  void doubleClickOnADelimiterBoxOpensThePickerOnIt() {
    QFETCH(QString, boxName);
    ShownWindow shown;
    app::ClassicTextBox* box = apptest::TextBox(shown.window, boxName);
    box->SetText("abc");
    // Another box is current at first, so the check after the double click proves that the double
    // click changed it.
    QCOMPARE(shown.window.CurrentEditBox(), apptest::TextBox(shown.window, "package_prefix_01"));

    DoubleClickThroughWindowSystem(shown.window, box);
    QCOMPARE(shown.window.CurrentEditBox(), box);
    app::ControlCodePicker* picker = OpenPicker();
    QVERIFY(picker);
    QCOMPARE(picker->TxtMessage()->Text(), std::string("abc"));
    Click(picker, CodeButtonName(10));
    Click(picker, "Command1");
    QCOMPARE(box->Text(), std::string("<0x0A>abc"));
  }

  // For a box like this one the double click only chooses what "ASCII Table..." will work on. The
  // picker stays closed until that button is pressed, and then it opens with this box's text.
  void doubleClickOnAnotherBoxOnlyMakesItCurrent() {
    ShownWindow shown;
    app::ClassicTextBox* box = apptest::TextBox(shown.window, "tk1_prefix_01");
    box->SetText("abc");
    DoubleClickThroughWindowSystem(shown.window, box);
    QCOMPARE(OpenPicker(), nullptr);
    QCOMPARE(shown.window.CurrentEditBox(), box);

    Click(&shown.window, "Command16");
    app::ControlCodePicker* picker = OpenPicker();
    QVERIFY(picker);
    QCOMPARE(picker->TxtMessage()->Text(), std::string("abc"));
    Click(picker, CodeButtonName(1));
    Click(picker, "Command1");
    QCOMPARE(box->Text(), std::string("<0x01>abc"));
  }
};

QTEST_MAIN(AsciiTableTest)
#include "control_code_picker_test.moc"
