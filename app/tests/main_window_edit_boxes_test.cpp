// The thirteen edit boxes: Enter and Space as tokens, the cut at 31, the current edit box.

#include <QApplication>
#include <QMenu>
#include <QtTest>

#include "app/main_window_controls.h"
#include "session/setting_table.h"
#include "window_fixture.h"

namespace {

// 26 letters and 5 digits, exactly the length an edit box can hold, so one more character must be
// refused.
const std::string kThirtyOne = "abcdefghijklmnopqrstuvwxyz01234";

// An open popup would take the input meant for the window. When the click opened none, there is
// nothing to close.
void CloseEditMenu() {
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

// Types real key and mouse events into the boxes of an opened window; no reader is connected. The
// tests cover how a box changes its text, and which box the window treats as current, which is
// kept apart from keyboard focus.
class MainWindowEditBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void enterAndSpaceBecomeTokens_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("space in an empty box")
        << QByteArray() << 0 << 0 << int(Qt::Key_Space) << QByteArray("<SP>") << 4;
    QTest::newRow("enter between b and c")
        << QByteArray("abcd") << 2 << 0 << int(Qt::Key_Return) << QByteArray("ab<CR>cd") << 6;
    // The token goes in at the start of the selection and replaces nothing. Its 4 characters put
    // the caret at 2 + 4 = 6 and the selection is dropped.
    QTest::newRow("enter with c and d selected keeps them")
        << QByteArray("abcd") << 2 << 2 << int(Qt::Key_Return) << QByteArray("ab<CR>cd") << 6;
    QTest::newRow("keypad enter") << QByteArray("ab") << 2 << 0 << int(Qt::Key_Enter)
                                  << QByteArray("ab<CR>") << 6;
    const QByteArray full = QByteArray::fromStdString(kThirtyOne);
    // The token is inserted first and the result is then cut to 31. At the end of a full box the
    // whole token falls off; at the start it stays and the last 4 old characters go, 4 + 27 = 31.
    QTest::newRow("space at the end of a full box")
        << full << 31 << 0 << int(Qt::Key_Space) << full << 31;
    QTest::newRow("space at the start of a full box")
        << full << 0 << 0 << int(Qt::Key_Space) << "<SP>" + full.left(27) << 4;
    // 29 + 4 is 33, so the cut takes the last two characters of the token and leaves "<C".
    QTest::newRow("enter after 29 characters cuts the token")
        << full.left(29) << 29 << 0 << int(Qt::Key_Return) << full.left(29) + "<C" << 31;
  }

  void enterAndSpaceBecomeTokens() {
    QFETCH(QByteArray, start);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);

    apptest::WindowFixture fixture;
    app::ClassicTextBox* box = apptest::TextBox(fixture.Open(), "tk1_prefix_01");
    box->SetText(start.toStdString());
    // Set after the text, because the positions refer to the text just put in.
    box->SetSelection(static_cast<std::size_t>(selectionStart),
                      static_cast<std::size_t>(selectionLength));
    QTest::keyClick(box, static_cast<Qt::Key>(key));

    QCOMPARE(QByteArray::fromStdString(box->Text()), expected);
    QCOMPARE(box->SelStart(), static_cast<std::size_t>(caret));
    QCOMPARE(box->SelLength(), std::size_t{0});
  }

  // Goes through the session's own table, so a box added there without the token handling fails
  // here by name.
  void everyEditBoxTurnsSpaceIntoAToken() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    for (const session::SettingEntry& pair : session::CardTextTable()) {
      app::ClassicTextBox* box = apptest::TextBox(window, pair.control.data());
      QTest::keyClick(box, Qt::Key_Space);
      QTest::keyClick(box, Qt::Key_Return);
      QVERIFY2(box->Text() == "<SP><CR>", pair.control.data());
    }
  }

  // Ctrl+Z takes back a whole token, never part of one, and the box's limit still holds.
  void ctrlZUndoesTheLastEditOfAnEditBox() {
    apptest::WindowFixture fixture;
    app::ClassicTextBox* box = apptest::TextBox(fixture.Open(), "tk1_prefix_01");
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(box->Text(), std::string("ab<SP>"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->Text(), std::string("ab"));
    // Typed characters are taken back one at a time, while the token before them went in a single
    // step.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->Text(), std::string("a"));

    box->SetText(std::string(30, 'x'));
    box->SetSelection(30, 0);
    QTest::keyClicks(box, "ab");  // only the a fits
    QCOMPARE(box->Text(), std::string(30, 'x') + "a");
    // One undo removes the a, which shows that the refused b left no step of its own. Redo then
    // brings back the a alone, so the text stays at 31.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->Text(), std::string(30, 'x'));
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box->Text(), std::string(30, 'x') + "a");
  }

  // A box outside the table keeps the space and stores Enter as the two characters CR and LF, so
  // the tokens are tied to the edit boxes alone.
  void otherBoxesTakeSpaceAndEnterAsTheyAre() {
    apptest::WindowFixture fixture;
    app::ClassicTextBox* box = apptest::TextBox(fixture.Open(), "TextUp");
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->Text(), std::string(" \r\n"));
  }

  void aFullEditBoxRefusesAnotherCharacter() {
    apptest::WindowFixture fixture;
    app::ClassicTextBox* box = apptest::TextBox(fixture.Open(), "txtOKPrefix_01");
    QTest::keyClicks(box, QString::fromStdString(kThirtyOne) + "xyz");
    QCOMPARE(box->Text(), kThirtyOne);
  }

  void releasingAnyMouseButtonSelectsTheBox_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
  }

  void releasingAnyMouseButtonSelectsTheBox() {
    QFETCH(int, button);
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    window.show();
    app::ClassicTextBox* box = apptest::TextBox(window, "txtTK2ErrMsg_01");
    // The click goes to the viewport, the child widget that receives the mouse in a scrolling text
    // box.
    QTest::mouseClick(box->viewport(), static_cast<Qt::MouseButton>(button));
    // Closed before the check, so that a menu opened by the click does not stay up into the next
    // row.
    CloseEditMenu();
    QCOMPARE(window.CurrentEditBox(), box);
  }

  void tabFocusDoesNotSelectTheBox() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    window.show();
    window.activateWindow();
    // Qt gives keyboard focus only within an active window, so without this wait the focus checks
    // below could fail by timing.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    app::ClassicTextBox* clicked = apptest::TextBox(window, "tk1_prefix_01");
    QTest::mouseClick(clicked->viewport(), Qt::LeftButton);
    QCOMPARE(window.CurrentEditBox(), clicked);

    clicked->setFocus();
    QTest::keyClick(clicked, Qt::Key_Tab);
    // The second Tab goes to whichever control the first one reached, so two steps of the tab
    // order lead to the error message box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), apptest::Control(window, "txtTK1ErrMsg_01"));
    // Focus has moved on, but the current edit box is still the one last clicked.
    QCOMPARE(window.CurrentEditBox(), clicked);
  }
};

QTEST_MAIN(MainWindowEditBoxesTest)
#include "main_window_edit_boxes_test.moc"
