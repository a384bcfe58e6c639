// "Swipe a card" in the window "What the reader types": the capture field takes the focus and
// what arrives until the quiet period passes (its timer delivered by the test, its keys timed by
// the test's clock); the result part by part, masked; "Show card data" and what closing the
// window drops; the simulated reader typing the test card.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QTimerEvent>
#include <QtTest>

#include "app/typing_window.h"
#include "emulated_reader_window.h"

namespace {

// A card of the operator's, not the sample card of the preview (whose test number is shown).
const QString kCardNumber = QStringLiteral("5555555555554444");
const QString kName = QStringLiteral("DOE/JANE");

app::TypingWindow& Typing(apptest::WindowFixture& fixture) {
  return fixture.window->Typing();
}

bool OpenOnLayout(apptest::WindowFixture& fixture, const QString& layout) {
  app::MainWindow& window = *fixture.window;
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return false;
  QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
  if (!QTest::qWaitForWindowExposed(&Typing(fixture))) return false;
  Typing(fixture).activateWindow();
  if (!QTest::qWaitForWindowActive(&Typing(fixture))) return false;
  auto* list = Typing(fixture).findChild<QComboBox*>("cboHostLayout");
  list->setCurrentIndex(list->findData(layout));
  emit list->activated(list->currentIndex());
  return Typing(fixture).Layout() != nullptr;
}

template <typename T>
T* Part(apptest::WindowFixture& fixture, const char* name) {
  return Typing(fixture).findChild<T*>(QString::fromLatin1(name));
}

// The quiet period passes, as the timer's own event.
void QuietPeriodPasses(apptest::WindowFixture& fixture) {
  auto* timer = Typing(fixture).findChild<QTimer*>("tmrSwipeQuiet");
  QVERIFY(timer->isActive());
  fixture.now += std::chrono::milliseconds(timer->interval());
  QTimerEvent tick(timer->timerId());
  QCoreApplication::sendEvent(timer, &tick);
}

QString ResultText(apptest::WindowFixture& fixture) {
  return Part<QTextBrowser>(fixture, "txtSwipeResult")->toPlainText();
}

// Every text the accessibility tree gives of the window's controls.
QString AccessibleTexts(QWidget& window) {
  QString texts;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face) continue;
    for (const QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
      texts += face->text(kind) + u'\n';
    }
    if (QAccessibleTextInterface* text = face->textInterface()) {
      texts += text->text(0, text->characterCount()) + u'\n';
    }
  }
  return texts;
}

}  // namespace

class TypingWindowSwipeTest : public QObject {
  Q_OBJECT

 private slots:
  void theCaptureTakesTheSwipeUntilTheQuietPeriodAndShowsItMasked() {
    apptest::WindowFixture fixture;
    fixture.OpenAndConnect();
    fixture.window->show();
    QVERIFY(OpenOnLayout(fixture, "us"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QWidget* capture = Part<QWidget>(fixture, "txtSwipeCapture");
    QCOMPARE(QApplication::focusWidget(), capture);
    QCOMPARE(capture->accessibleName(), QString("Swipe capture"));

    // A card swiped with the window's settings, as the keys arrive, 8 ms apart.
    const QString typed = QStringLiteral("%B%1^%2^2912101?;%1=2912101?").arg(kCardNumber, kName);
    for (const QChar character : typed) {
      fixture.now += std::chrono::milliseconds(8);
      QTest::keyClick(capture, character.toLatin1());
    }
    QVERIFY(!Typing(fixture).Reading());
    QuietPeriodPasses(fixture);

    QVERIFY(Typing(fixture).Reading());
    QVERIFY(Typing(fixture).Reading()->Matches());
    const QString result = ResultText(fixture);
    QVERIFY2(result.contains("Every part arrived as the settings give it."), qPrintable(result));
    QVERIFY2(result.contains("555555******4444"), qPrintable(result));
    QVERIFY(result.contains("Luhn check digit right"));
    QVERIFY(result.contains("name of 8 characters"));
    QVERIFY(result.contains("125 characters a second"));
    // The card number in the clear is nowhere a tool could read it.
    QVERIFY(!result.contains(kCardNumber));
    QVERIFY(!result.contains(kName));
    QVERIFY(!AccessibleTexts(Typing(fixture)).contains(kCardNumber));

    // "Show card data" shows it on the screen only; closing the window drops it.
    auto* show = Part<QCheckBox>(fixture, "chkShowCardData");
    QTest::mouseClick(show, Qt::LeftButton);
    QVERIFY(show->isChecked());
    QVERIFY(!AccessibleTexts(Typing(fixture)).contains(kCardNumber));
    QVERIFY(!AccessibleTexts(Typing(fixture)).contains(kName));
    Typing(fixture).close();
    QVERIFY(!Typing(fixture).Reading());
    QVERIFY(!show->isChecked());
    QVERIFY(ResultText(fixture).isEmpty());
  }

  void aSwipeThatDiffersNamesThePart() {
    apptest::WindowFixture fixture;
    fixture.OpenAndConnect();
    fixture.window->show();
    QVERIFY(OpenOnLayout(fixture, "us"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QWidget* capture = QApplication::focusWidget();
    // A reader with a package prefix the settings do not give.
    QTest::keyClicks(capture, "XY;4111111111111111=2912101?");
    QuietPeriodPasses(fixture);
    QVERIFY(Typing(fixture).Reading());
    QVERIFY(!Typing(fixture).Reading()->Matches());
    QVERIFY2(ResultText(fixture).contains("different"), qPrintable(ResultText(fixture)));
  }

  void theSimulatedReaderTypesTheTestCard() {
    apptest::WindowFixture fixture;
    readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
    fixture.bus = sim.bus;
    fixture.simulatedReader = sim;
    fixture.OpenAndConnect();
    fixture.window->show();
    // The reader holds the window's settings and table.
    QTest::mouseClick(apptest::Control(*fixture.window, "Command_card"), Qt::LeftButton);
    QVERIFY(OpenOnLayout(fixture, "de"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QVERIFY(Typing(fixture).Reading());
    const session::SwipeReading& reading = *Typing(fixture).Reading();
    QVERIFY(reading.keysRead);
    // The English table on a German desk: the reader sent the keys the table gives, the host's
    // layout made other characters of them.
    QVERIFY(!reading.Matches());
    const QString result = ResultText(fixture);
    QVERIFY2(result.contains("the host's layout"), qPrintable(result));
    QVERIFY(!result.contains("4111111111111111"));
  }
};

QTEST_MAIN(TypingWindowSwipeTest)
#include "typing_window_swipe_test.moc"
