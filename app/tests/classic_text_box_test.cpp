// The classic text box through real key events: limits, CR LF counting, the code page, paste.

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "app/classic_text_box.h"

using app::ClassicTextBox;

namespace {

// Keys written as text: '\n' Enter, '\b' Backspace, '\x7f' Delete; anything else is typed.
void TypeKeys(ClassicTextBox& box, const QString& keys) {
  // The keys go in singly and in order, so each one meets the text, caret and remaining room that
  // the key before it left.
  for (const QChar key : keys) {
    if (key == u'\n') {
      QTest::keyClick(&box, Qt::Key_Return);
    } else if (key == u'\b') {
      QTest::keyClick(&box, Qt::Key_Backspace);
    } else if (key == QChar(0x7F)) {
      QTest::keyClick(&box, Qt::Key_Delete);
    } else if (key.unicode() < 0x80) {
      QTest::keyClick(&box, key.toLatin1());
    } else {
      // A character outside ASCII is sent as the text of a key event with no key of its own, so
      // the box has to take it from the event's text and not from the key code.
      QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(key), Qt::NoModifier);
    }
  }
}

}  // namespace

// Every test builds its own box, so no text, selection or undo history passes from one to the
// next. The clipboard is shared by the whole process, so a test that reads it first puts something
// there itself. QtTest runs each private slot, and a slot whose name ends in _data supplies the
// rows for the slot named before the suffix.
class ClassicTextBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void typing_data() {
    // Limit and caret count bytes of the stored text, in which a line break is the two bytes CR
    // LF. A limit of 0 means no limit: rows with 0 hold and take text freely.
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("expectedCaret");

    QTest::newRow("typing stops at the limit")
        << true << 5 << QByteArray() << 0 << "abcdefg" << QByteArray("abcde") << 5;
    // 3 bytes and 2 for the break make 5, so the box is full and the x is refused.
    QTest::newRow("a line break counts two")
        << true << 5 << QByteArray("abc") << 3 << "\nx" << QByteArray("abc\r\n") << 5;
    // 3 + 2 would be 5, one over the limit of 4. Putting in the CR alone would leave half a line
    // break, so the text stays as it was.
    QTest::newRow("a line break goes in whole or not at all")
        << true << 4 << QByteArray("abc") << 3 << "\n"
        << QByteArray("abc") << 3;
    // Caret 4 stands behind the LF. One Backspace takes both bytes and moves the caret from 4 to
    // 2.
    QTest::newRow("backspace removes a whole line break")
        << true << 0 << QByteArray("ab\r\n") << 4 << "\b" << QByteArray("ab") << 2;
    QTest::newRow("delete removes a whole line break")
        << true << 0 << QByteArray("ab\r\ncd") << 2 << QString(QChar(0x7F)) << QByteArray("abcd")
        << 2;
    // Offsets 0 to 3 are a, b, CR and LF, so caret 4 is the place in front of c.
    QTest::newRow("the caret counts line breaks as two")
        << true << 0 << QByteArray("ab\r\ncd") << 4 << "x" << QByteArray("ab\r\nxcd") << 5;
    QTest::newRow("a lone CR is one character")
        << true << 0 << QByteArray("a\rb") << 2 << "x" << QByteArray("a\rxb") << 3;
    // Each character becomes one byte, 0x80 and 0xE9, so the caret ends at 2. In UTF-8 the same
    // two would take five bytes.
    QTest::newRow("a character of the code page")
        << true << 0 << QByteArray() << 0 << QString::fromUtf8("€é") << QByteArray("\x80\xE9") << 2;
    QTest::newRow("a character with no byte is refused")
        << true << 0 << QByteArray("ab") << 1 << QString::fromUtf8("中") << QByteArray("ab") << 1;
    // The limit is 0 here, so it is the single-line mode and not a lack of room that stops the
    // Enter.
    QTest::newRow("a single-line box takes no line break")
        << false << 0 << QByteArray("ab") << 2 << "\n"
        << QByteArray("ab") << 2;
  }

  void typing() {
    QFETCH(bool, multiLine);
    QFETCH(int, limit);
    QFETCH(QByteArray, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(int, expectedCaret);

    ClassicTextBox box(multiLine ? ClassicTextBox::Lines::Multi : ClassicTextBox::Lines::Single,
                       static_cast<std::size_t>(limit));
    box.SetText(start.toStdString());
    // The caret is placed after the text, because SetText puts it back to 0.
    box.SetSelection(static_cast<std::size_t>(caret), 0);
    TypeKeys(box, keys);

    QCOMPARE(QByteArray::fromStdString(box.Text()), expected);
    QCOMPARE(box.SelStart(), static_cast<std::size_t>(expectedCaret));
  }

  // The box is full at 6, so typing works only if the selection goes first: X replaces bcd and
  // gives aXef, then Y gives aXYef with the caret at 3.
  void typingReplacesTheSelection() {
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 6);
    box.SetText("abcdef");
    box.SetSelection(1, 3);
    TypeKeys(box, "XY");
    QCOMPARE(box.Text(), std::string("aXYef"));
    QCOMPARE(box.SelStart(), std::size_t{3});
    QCOMPARE(box.SelLength(), std::size_t{0});
  }

  // Text from the program is held to the limit as typing is: of ten characters the first four
  // stay. The caret goes to the start, not behind the text.
  void textSetByTheProgramIsCutWithoutMessage() {
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 4);
    box.SetText("0123456789");
    QCOMPARE(box.Text(), std::string("0123"));
    QCOMPARE(box.SelStart(), std::size_t{0});
  }

  void keyPressFilterSeesEnterAndTypedCharacters() {
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 0);
    std::vector<int> seen;
    // The filter gets the byte of the code page, so the euro sign arrives as 0x80, and Enter
    // arrives once as 13 although it puts two bytes into the text. Returning true drops the
    // character: q is seen but missing from the text.
    box.SetKeyPressFilter([&](int code) {
      seen.push_back(code);
      return code == 'q';  // consumed: never typed
    });
    TypeKeys(box, QString::fromUtf8("aq\n€"));
    QCOMPARE(seen, (std::vector<int>{'a', 'q', 13, 0x80}));
    QCOMPARE(box.Text(), std::string("a\r\n\x80"));
  }

  void paste_data() {
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QByteArray>("expected");

    // The box holds "ab" with the caret between the two and a limit of 8, which leaves 6 bytes.
    // The LF and the lone CR each become CR LF, so the paste is x, CR, LF, y, CR, LF and just
    // fits.
    QTest::newRow("line breaks become CR LF") << true << "x\ny\r" << QByteArray("ax\r\ny\r\nb");
    // Ten digits meet room for six, so 012345 goes in and the b behind the caret is kept.
    QTest::newRow("cut at the limit") << true << "0123456789" << QByteArray("a012345b");
    // The paste is refused as a whole: the x, which does have a byte, is not put in either.
    QTest::newRow("a character with no byte refuses the paste")
        << true << QString::fromUtf8("x中") << QByteArray("ab");
    QTest::newRow("a single-line box takes the first line")
        << false << "xy\nz" << QByteArray("axyb");
  }

  void paste() {
    QFETCH(bool, multiLine);
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, expected);

    ClassicTextBox box(multiLine ? ClassicTextBox::Lines::Multi : ClassicTextBox::Lines::Single, 8);
    box.SetText("ab");
    box.SetSelection(1, 0);
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keySequence(&box, QKeySequence::Paste);
    QCOMPARE(QByteArray::fromStdString(box.Text()), expected);
  }

  void cutAndCopyCarryTheCodePageText() {
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 0);
    box.SetText("a\r\n\x80z");
    // Bytes 1 to 3 are CR, LF and 0x80. The clipboard gets them as Unicode text, with the 0x80
    // turned back into the euro sign.
    box.SetSelection(1, 3);
    QTest::keySequence(&box, QKeySequence::Cut);
    QCOMPARE(box.Text(), std::string("az"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("\r\n€"));
  }

  // Each typed character is a step of its own, and the refused f leaves none. The states are ab,
  // abc, abcd, abcde and, after Backspace, abcd, so the first undo gives abcde and the second
  // abcd.
  void undoStepsBackThroughTheOperatorsEditsWithinTheLimit() {
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 5);
    box.SetText("ab");
    box.SetSelection(2, 0);
    QTest::keyClicks(&box, "cdef");  // the limit stops the f
    QCOMPARE(box.Text(), std::string("abcde"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.Text(), std::string("abcd"));

    QTest::keySequence(&box, QKeySequence::Undo);
    QCOMPARE(box.Text(), std::string("abcde"));
    QCOMPARE(box.SelStart(), std::size_t{5});
    QTest::keySequence(&box, QKeySequence::Undo);
    QCOMPARE(box.Text(), std::string("abcd"));
    QTest::keySequence(&box, QKeySequence::Redo);
    QCOMPARE(box.Text(), std::string("abcde"));
    // Three undos lead from abcde back to ab. The other two find nothing to undo and must leave
    // the text alone.
    for (int i = 0; i < 5; ++i) QTest::keySequence(&box, QKeySequence::Undo);
    // Back to the program's text, and no further.
    QCOMPARE(box.Text(), std::string("ab"));

    // An edit after an undo drops what could be redone.
    QTest::keyClicks(&box, "z");
    QTest::keySequence(&box, QKeySequence::Redo);
    QCOMPARE(box.Text(), std::string("abz"));
    // A text set by the program starts the history anew.
    box.SetText("new");
    QTest::keySequence(&box, QKeySequence::Undo);
    QCOMPARE(box.Text(), std::string("new"));
  }

  // The keys themselves, not the platform's sequence: Linux binds only Ctrl+Shift+Z to redo.
  void redoAnswersCtrlYAndCtrlShiftZ_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
  }
  void redoAnswersCtrlYAndCtrlShiftZ() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 0);
    box.SetText("ab");
    box.SetSelection(2, 0);
    QTest::keyClicks(&box, "c");
    // Ctrl+Z is sent as a plain key too, so the step to redo does not depend on the platform's
    // bindings.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.Text(), std::string("ab"));
    QTest::keyClick(&box, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box.Text(), std::string("abc"));
    // Nothing left to redo: the keys type nothing either.
    QTest::keyClick(&box, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box.Text(), std::string("abc"));
  }

  void aMaskedBoxShowsBulletsAndKeepsItsTextToItself() {
    ClassicTextBox box(ClassicTextBox::Lines::Single, 16);
    box.SetText("KEY-1");
    box.SetMasked(true);
    // toPlainText() is what the widget shows, and Text() is the real content. The mask has one
    // bullet for each character, so the caret counts the same in both.
    QCOMPARE(box.toPlainText(), QString(5, QChar(ClassicTextBox::kMaskCharacter)));
    // Typing edits the text as before, at the caret.
    box.SetSelection(3, 0);
    QTest::keyClicks(&box, "x");
    QCOMPARE(box.Text(), std::string("KEYx-1"));
    QCOMPARE(box.toPlainText(), QString(6, QChar(ClassicTextBox::kMaskCharacter)));
    QCOMPARE(box.SelStart(), std::size_t{4});
    // Neither copy nor cut lets it out.
    QGuiApplication::clipboard()->setText("before");
    // The clipboard is given a known text first, so a copy or cut that wrote anything, even
    // bullets, would show. The cut must not delete the selection either.
    box.selectAll();
    QTest::keySequence(&box, QKeySequence::Copy);
    QTest::keySequence(&box, QKeySequence::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QCOMPARE(box.Text(), std::string("KEYx-1"));
    // Revealed, it shows the text with the caret where it was.
    box.SetSelection(2, 0);
    box.SetMasked(false);
    QCOMPARE(box.toPlainText(), QString("KEYx-1"));
    QCOMPARE(box.SelStart(), std::size_t{2});
  }

  // Enter puts in two bytes but is one undo step. Undone byte by byte, it would leave a lone CR
  // behind the a.
  void aLineBreakIsUndoneWhole() {
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 0);
    box.SetText("a");
    box.SetSelection(1, 0);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), std::string("a\r\n"));
    QTest::keySequence(&box, QKeySequence::Undo);
    QCOMPARE(box.Text(), std::string("a"));
  }

  void undoAndWordDeletionChangeNothing() {
    ClassicTextBox box(ClassicTextBox::Lines::Multi, 0);
    box.SetText("one two");
    // Caret 7 is the end of the text, just behind "two", the word this shortcut would otherwise
    // delete. The undo has no step to take back, as the text came from the program.
    box.SetSelection(7, 0);
    QTest::keySequence(&box, QKeySequence::DeleteStartOfWord);
    QTest::keySequence(&box, QKeySequence::Undo);
    QCOMPARE(box.Text(), std::string("one two"));
  }
};

// Supplies main() with the application object that widgets and the clipboard need.
QTEST_MAIN(ClassicTextBoxTest)
#include "classic_text_box_test.moc"
