// The preview of the window "What the reader types" against a real X server (Xvfb) whose layout
// setxkbmap set: the window takes the X session's layout, and the preview's key presses, sent as
// X key codes (XTest) to a text field of the program, give the text the preview says. Run by
// testsupport/run_under_xvfb.py with the layout as its first argument ("de").

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <QPushButton>
#include <QTextBrowser>
#include <QTimerEvent>

#include "app/swipe_capture_field.h"
#include "app/typing_window.h"
#include "emulated_reader_window.h"
#include "readersim/simulated_bus.h"
#include "session/keyboard_reports.h"
#include "xtest_keyboard.h"

// Named, as the test class's lambdas hold its types.
namespace xtestfield {

// What a text field holds for the host's text: a line break for each CR.
QString FieldText(std::u32string_view typed) {
  return QString::fromUcs4(typed.data(), static_cast<qsizetype>(typed.size()))
      .replace(u'\r', u'\n');
}

// What the field may hold after the swipe: the preview's text, or, where a key follows a dead
// key it does not combine with, the toolkit's other choice (Qt's: the key types as if alone).
struct FieldTexts {
  QString preview;
  QString keyAlone;
  bool Either(const QString& text) const { return text == preview || text == keyAlone; }
};

// What a field may hold for the preview's bytes.
FieldTexts ExpectedTexts(const session::SwipePreview& preview, typing::HostLayout& layout,
                         bool lineBreaks) {
  const auto text = [lineBreaks](std::u32string_view typed) {
    QString shown = QString::fromUcs4(typed.data(), static_cast<qsizetype>(typed.size()));
    return lineBreaks ? shown.replace(u'\r', u'\n') : shown;
  };
  FieldTexts expected;
  for (const session::PreviewPart& part : preview.parts) {
    for (const typing::TypedByte& byte : part.bytes) {
      expected.preview += text(byte.typed);
      if (byte.effect == typing::KeyEffect::NotCombined) {
        const std::vector<typing::TypedKey> alone =
            layout.Type(std::span<const typing::KeyPress>(&byte.keys.presses.back(), 1));
        expected.keyAlone += text(alone.front().text);
      } else {
        expected.keyAlone += text(byte.typed);
      }
    }
  }
  return expected;
}

// Types the preview's presses into a field of its own, a byte's presses at a time, each once
// the field holds what the bytes before it type: Qt delivers a dead key's composed character at
// once and other keys through its event queue, so a burst of keys faster than the queue empties
// would come out of order. Gives what the field received.
QString TypedIntoAField(const session::SwipePreview& preview, typing::HostLayout& layout,
                        FieldTexts& expected) {
  QPlainTextEdit field;
  field.setWindowTitle(QStringLiteral("Text field"));
  field.show();
  field.activateWindow();
  if (!QTest::qWaitForWindowActive(&field)) return QStringLiteral("(the field got no focus)");
  field.setFocus();
  apptest::XTestKeyboard keyboard;
  if (!keyboard.Ready()) return QStringLiteral("(no XTest)");
  for (const session::PreviewPart& part : preview.parts) {
    for (const typing::TypedByte& byte : part.bytes) {
      expected.preview += FieldText(byte.typed);
      if (byte.effect == typing::KeyEffect::NotCombined) {
        const std::vector<typing::TypedKey> alone =
            layout.Type(std::span<const typing::KeyPress>(&byte.keys.presses.back(), 1));
        expected.keyAlone += FieldText(alone.front().text);
      } else {
        expected.keyAlone += FieldText(byte.typed);
      }
      if (!keyboard.Type(byte.keys.presses)) return QStringLiteral("(a key without an X key code)");
      // The X server delivers the events when it does.
      if (!QTest::qWaitFor([&] { return expected.Either(field.toPlainText()); }, 5000)) {
        return field.toPlainText() + QStringLiteral(" (then nothing more)");
      }
    }
  }
  return field.toPlainText();
}

}  // namespace xtestfield

using namespace xtestfield;

class TypingWindowXTest : public QObject {
  Q_OBJECT

 private slots:
  void theGermanTableTypesWhatThePreviewSays() {
    apptest::EmulatedReaderWindow rig(KEYTEXT_GERMANY_KEY);
    if (!OnGermanLayout()) QSKIP("the X server's layout is not de");
    rig.Click("language_1");
    // Track 3 read, with the characters the German table types with AltGr and dead keys.
    auto* mode = apptest::ControlAs<QComboBox>(rig.Window(), "tk3_mode");
    mode->setCurrentIndex(mode->findText("Enable"));
    rig.Window().OpenTypingWindow();
    app::TypingWindow& typing = rig.Window().Typing();
    QVERIFY(QTest::qWaitForWindowExposed(&typing));
    QVERIFY(typing.Layout());
    QCOMPARE(QString::fromStdString(typing.Layout()->Name()), QString("de"));
    typing.findChild<QLineEdit*>("txtSampleTrack3")->setText(QStringLiteral("@{[]}\\~^`Yz"));
    // An edit of a main window box reaches the preview.
    rig.Type("tk2_prefix_01", "Qy<CR>");
    const std::optional<session::SwipePreview> preview = typing.Preview();
    QVERIFY(preview);
    QVERIFY(preview->AllRight());
    QVERIFY(FieldText(preview->typed).contains(QStringLiteral("Qy\n")));
    FieldTexts expected;
    QCOMPARE(TypedIntoAField(*preview, *typing.Layout(), expected), FieldText(preview->typed));
  }

  void theEnglishTableOnTheGermanLayoutTypesWhatThePreviewSays() {
    apptest::EmulatedReaderWindow rig;
    if (!OnGermanLayout()) QSKIP("the X server's layout is not de");
    rig.Window().OpenTypingWindow();
    app::TypingWindow& typing = rig.Window().Typing();
    QVERIFY(QTest::qWaitForWindowExposed(&typing));
    const std::optional<session::SwipePreview> preview = typing.Preview();
    QVERIFY(preview);
    QVERIFY(!preview->AllRight());
    QVERIFY(FieldText(preview->typed)
                .startsWith(QString::fromUtf8("%B4111111111111111&TEST-CARD&2912101_ö4111")));
    FieldTexts expected;
    const QString typed = TypedIntoAField(*preview, *typing.Layout(), expected);
    QVERIFY2(expected.Either(typed), qPrintable(typed + " / " + expected.preview));
  }

  // The emulated reader's swipe of the test card, its keys sent as X key codes to the field
  // "Swipe capture": the result reads what the X server's layout made of them.
  void theEmulatedSwipeReachesTheCaptureField() {
    apptest::EmulatedReaderWindow rig;
    // The reader holds the window's settings and the English table.
    rig.Click("Command_card");
    rig.Window().OpenTypingWindow();
    app::TypingWindow& typing = rig.Window().Typing();
    QVERIFY(QTest::qWaitForWindowExposed(&typing));
    typing.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&typing));
    QVERIFY(typing.Layout() && typing.Preview());
    const FieldTexts expected = ExpectedTexts(*typing.Preview(), *typing.Layout(), false);

    QTest::mouseClick(typing.findChild<QPushButton*>("cmdSwipeCard"), Qt::LeftButton);
    auto* capture = typing.findChild<app::SwipeCaptureField*>("txtSwipeCapture");
    QVERIFY(capture->Capturing());
    QCOMPARE(QApplication::focusWidget(), capture);
    const std::optional<readersim::SimulatedSwipe> swipe = readersim::SwipeSimulatedReader(
        *rig.sim.bus, readersim::kSimulatedReaderPath, readersim::TestCard());
    QVERIFY(swipe);
    const std::vector<typing::KeyPress> presses = session::PressesOfReports(swipe->reports);
    apptest::XTestKeyboard keyboard;
    QVERIFY(keyboard.Ready());
    QVERIFY(keyboard.Type(presses));
    const auto caught = [&] {
      std::u32string text;
      for (const typing::TimedCharacter& character : capture->Characters()) {
        text += character.character;
      }
      return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
    };
    // The X server delivers the keys when it does; then the quiet period passes, as the timer's
    // own event.
    QVERIFY2(QTest::qWaitFor([&] { return expected.Either(caught()); }, 10000),
             qPrintable(caught() + " / " + expected.preview));
    auto* quiet = capture->findChild<QTimer*>("tmrSwipeQuiet");
    QVERIFY(quiet->isActive());
    QTimerEvent tick(quiet->timerId());
    QCoreApplication::sendEvent(quiet, &tick);

    // The reading follows once the watch of the reader's own keyboard has ended on its thread.
    QVERIFY(QTest::qWaitFor([&] { return typing.Reading().has_value(); }, 5000));
    const QString result = typing.findChild<QTextBrowser*>("txtSwipeResult")->toPlainText();
    QVERIFY2(result.contains("411111******1111"), qPrintable(result));
    if (typing.Layout()->Name() == "us") {
      QVERIFY2(typing.Reading()->Matches(), qPrintable(result));
      QVERIFY(result.contains("Every part arrived as the settings give it."));
      QVERIFY(result.contains("Luhn check digit right"));
    } else {
      // The English table on another layout: the track data arrives as the layout makes it.
      QVERIFY(!typing.Reading()->Matches());
      QVERIFY2(result.contains("different"), qPrintable(result));
    }
  }

 private:
  static bool OnGermanLayout() {
    const typing::OpenedLayout layout = typing::DetectHostLayout();
    return layout.layout && layout.layout->Name() == "de";
  }
};

QTEST_MAIN(TypingWindowXTest)
#include "typing_window_xtest.moc"
