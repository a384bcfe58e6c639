// "Swipe a card" in the window "What the reader types": the capture field takes the focus and
// what arrives until the quiet period passes (its timer delivered by the test, its keys timed by
// the test's clock); the result part by part, masked; "Show card data" and what closing the
// window drops; the simulated reader typing the test card.

#include <cerrno>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTimerEvent>
#include <QtTest>

#include "app/typing_window.h"
#include "emulated_reader_window.h"
#include "keytext/language_tables.h"
#include "session/access_advice.h"
#include "typing/host_layout.h"
#include "typing/keystrokes.h"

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

// The quiet period passes, as the timer's own event; the reading follows once the watch of the
// reader's own keyboard has ended on its thread.
void QuietPeriodPasses(apptest::WindowFixture& fixture) {
  auto* timer = Typing(fixture).findChild<QTimer*>("tmrSwipeQuiet");
  QVERIFY(timer->isActive());
  fixture.now += std::chrono::milliseconds(timer->interval());
  QSignalSpy read(&Typing(fixture), &app::TypingWindow::swipeRead);
  QTimerEvent tick(timer->timerId());
  QCoreApplication::sendEvent(timer, &tick);
  if (read.isEmpty()) QVERIFY(read.wait());
}

// The reader's keyboard device as a test makes it: the presses it sends during the swipe, or
// why it cannot be read. Like a real one, it may send its keys until it is told the swipe is
// over.
struct ScriptedKeyboard {
  typing::CaptureResult result;
  bool waitsForTheSwipe = true;
  // What the window asked for, read once the capture has ended.
  int captures = 0;
  bool held = true;
  readersim::SimulatedReaderBus reader;
};

class ScriptedKeyCapture : public typing::KeyCapture {
 public:
  explicit ScriptedKeyCapture(std::shared_ptr<ScriptedKeyboard> keyboard)
      : keyboard_(std::move(keyboard)) {}
  typing::CaptureResult Capture(const typing::CaptureRequest& request,
                                typing::CaptureClock& clock) override {
    ++keyboard_->captures;
    keyboard_->held = request.hold;
    if (keyboard_->result.problem != typing::CaptureProblem::None) return keyboard_->result;
    request.held(keyboard_->result.node);
    // Nothing to read: the wait ends when the window says the swipe is over.
    if (keyboard_->waitsForTheSwipe) clock.Wait(-1, std::chrono::hours(1));
    return keyboard_->result;
  }

 private:
  std::shared_ptr<ScriptedKeyboard> keyboard_;
};

// The emulated reader on the bus, swiped by hand: the window reads its keyboard as a real one.
std::shared_ptr<ScriptedKeyboard> GiveKeyboard(apptest::WindowFixture& fixture) {
  auto keyboard = std::make_shared<ScriptedKeyboard>();
  keyboard->reader = readersim::CreateSimulatedReaderBus();
  fixture.bus = keyboard->reader.bus;
  keyboard->result.node = "/dev/input/event7";
  fixture.keyCapture = [keyboard] { return std::make_unique<ScriptedKeyCapture>(keyboard); };
  return keyboard;
}

// The key presses the English table gives for `text`, 8 ms apart.
std::vector<typing::TimedPress> EnglishPresses(const std::string& text) {
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  keytext::FillLanguageTables(english, german);
  std::vector<typing::TimedPress> timed;
  typing::KeyTime time{};
  for (const typing::KeyPress& press : typing::PressesOf(typing::Keystrokes(text, english))) {
    timed.push_back({press, time});
    time += std::chrono::milliseconds(8);
  }
  return timed;
}

// A card of the operator's swiped with the window's settings and the package prefix `prefix`.
std::string OperatorsSwipe(const std::string& prefix) {
  return prefix +
         QStringLiteral("%B%1^%2^2912101?;%1=2912101?").arg(kCardNumber, kName).toStdString();
}

QString ResultText(apptest::WindowFixture& fixture) {
  return Part<QTextBrowser>(fixture, "txtSwipeResult")->toPlainText();
}

void Click(apptest::WindowFixture& fixture, const char* name) {
  QTest::mouseClick(apptest::Control(*fixture.window, name), Qt::LeftButton);
}

void SetPackagePrefix(apptest::WindowFixture& fixture, const char* text) {
  apptest::TextBox(*fixture.window, "package_prefix_01")->SetText(text);
}

// The package prefix as the swipe test read it and as the preview shows it.
const session::ReadPart& ReadPackagePrefix(apptest::WindowFixture& fixture) {
  return Typing(fixture).Reading()->parts.front();
}
std::string PreviewPackagePrefix(apptest::WindowFixture& fixture) {
  return Typing(fixture).Preview()->parts.front().part.bytes;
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
    // Wine has the US layout alone.
    if (!typing::OpenHostLayout("de").layout) QSKIP("this host has no German keyboard layout");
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

  // The reader holds what it was sent, or what the operator loaded to send it: the swipe is
  // read against that, while the preview follows the boxes being edited.
  void aSwipeIsReadAgainstTheSettingsLastSentOrLoaded() {
    QTemporaryDir folder;
    const QString file = folder.filePath("office.map");
    apptest::WindowFixture fixture;
    readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
    fixture.bus = sim.bus;
    fixture.simulatedReader = sim;
    fixture.OpenAndConnect();
    fixture.window->show();
    SetPackagePrefix(fixture, "AB");
    Click(fixture, "Command_card");
    SetPackagePrefix(fixture, "ZZ");
    QVERIFY(OpenOnLayout(fixture, "us"));
    QCOMPARE(PreviewPackagePrefix(fixture), std::string("ZZ"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QVERIFY(Typing(fixture).Reading());
    QVERIFY2(Typing(fixture).Reading()->Matches(), qPrintable(ResultText(fixture)));
    QCOMPARE(ReadPackagePrefix(fixture).intended, std::u32string(U"AB"));
    QVERIFY2(ResultText(fixture).contains("Read against the settings last sent to the reader."),
             qPrintable(ResultText(fixture)));

    // A file with another prefix, loaded and then edited: the reader still types "AB", which
    // is not what the loaded settings give.
    SetPackagePrefix(fixture, "CD");
    fixture.dialogs->fileAnswers = {file};
    Click(fixture, "Command11");
    SetPackagePrefix(fixture, "ZZ");
    fixture.dialogs->fileAnswers = {file};
    Click(fixture, "Command12");
    SetPackagePrefix(fixture, "XY");
    QCOMPARE(PreviewPackagePrefix(fixture), std::string("XY"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QVERIFY(Typing(fixture).Reading());
    const session::ReadPart& prefix = ReadPackagePrefix(fixture);
    QCOMPARE(prefix.intended, std::u32string(U"CD"));
    QCOMPARE(prefix.typed, std::u32string(U"AB"));
    QVERIFY(!prefix.expected);
    const QString loaded = QStringLiteral("Read against the settings loaded from \"%1\".")
                               .arg(QDir::toNativeSeparators(file));
    QVERIFY2(ResultText(fixture).contains(loaded), qPrintable(ResultText(fixture)));

    // Sent again: the boxes as they are now.
    Click(fixture, "Command_card");
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QVERIFY(Typing(fixture).Reading()->Matches());
    QCOMPARE(ReadPackagePrefix(fixture).intended, std::u32string(U"XY"));
  }

  void theReadersOwnKeysTellALayoutFaultFromASettingsFault_data() {
    QTest::addColumn<QString>("sent");     // the package prefix the reader's keys type
    QTest::addColumn<QString>("arrived");  // what the host made of them
    QTest::addColumn<bool>("waitsForTheSwipe");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<session::PartFault>("fault");
    QTest::newRow("as the settings give it") << "AB"
                                             << "AB" << true << true << session::PartFault::None;
    QTest::newRow("the right keys, other characters")
        << "AB"
        << "QB" << false << false << session::PartFault::Layout;
    QTest::newRow("other keys") << "QB"
                                << "QB" << true << false << session::PartFault::Settings;
  }
  void theReadersOwnKeysTellALayoutFaultFromASettingsFault() {
    QFETCH(QString, sent);
    QFETCH(QString, arrived);
    QFETCH(bool, waitsForTheSwipe);
    QFETCH(bool, expected);
    QFETCH(session::PartFault, fault);
    apptest::WindowFixture fixture;
    const std::shared_ptr<ScriptedKeyboard> keyboard = GiveKeyboard(fixture);
    keyboard->result.presses = EnglishPresses(OperatorsSwipe(sent.toStdString()));
    keyboard->waitsForTheSwipe = waitsForTheSwipe;
    fixture.OpenAndConnect();
    fixture.window->show();
    SetPackagePrefix(fixture, "AB");
    QVERIFY(OpenOnLayout(fixture, "us"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(),
                     QString::fromStdString(OperatorsSwipe(arrived.toStdString())));
    QuietPeriodPasses(fixture);

    QVERIFY(Typing(fixture).Reading());
    const session::SwipeReading& reading = *Typing(fixture).Reading();
    QVERIFY(reading.keysRead);
    const session::ReadPart& prefix = reading.parts.front();
    QCOMPARE(prefix.expected, expected);
    QCOMPARE(prefix.fault, fault);
    QCOMPARE(prefix.faultFromKeys, !expected);
    // The window left the reader's keyboard free, so the keys reached the field too.
    QCOMPARE(keyboard->captures, 1);
    QVERIFY(!keyboard->held);
    const QString result = ResultText(fixture);
    // A part that arrived as the settings give it shows its keys; one that differs only their
    // number, as what arrived out of place may be track data.
    QVERIFY2(result.contains(expected ? "Shift+4 Shift+5" : "2 keys (not shown"),
             qPrintable(result));
    // The keys of the track data are card data: only their number is shown.
    QVERIFY2(result.contains("keys (not shown: they carry card data)"), qPrintable(result));
    QVERIFY(!result.contains(kCardNumber));
    QVERIFY(!result.contains("could not be read"));
  }

  void whenTheReadersKeyboardCannotBeReadTheResultSaysWhatWouldAllowIt() {
    apptest::WindowFixture fixture;
    const std::shared_ptr<ScriptedKeyboard> keyboard = GiveKeyboard(fixture);
    keyboard->result.problem = typing::CaptureProblem::NoAccess;
    keyboard->result.call = "open";
    keyboard->result.error = EACCES;
    fixture.OpenAndConnect();
    fixture.window->show();
    QVERIFY(OpenOnLayout(fixture, "us"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(OperatorsSwipe("")));
    QuietPeriodPasses(fixture);

    QVERIFY(Typing(fixture).Reading());
    QVERIFY(!Typing(fixture).Reading()->keysRead);
    QVERIFY(Typing(fixture).Reading()->Matches());
    const QString result = ResultText(fixture);
    const std::string_view grant = session::PlatformAccessAdvice().grant;
    QVERIFY2(result.contains("The reader's own keys could not be read: this user may not read "
                             "its keyboard /dev/input/event7"),
             qPrintable(result));
    QVERIFY(result.contains(
        QStringLiteral("Root may read it. %1unplug the reader")
            .arg(QString::fromUtf8(grant.data(), static_cast<qsizetype>(grant.size())))));
    // No wider access than the reader's own keyboard is offered.
    QVERIFY(!result.contains("input\""));
  }

  void closingTheWindowStopsReadingTheReadersKeys() {
    apptest::WindowFixture fixture;
    const std::shared_ptr<ScriptedKeyboard> keyboard = GiveKeyboard(fixture);
    keyboard->result.presses = EnglishPresses(OperatorsSwipe(""));
    fixture.OpenAndConnect();
    fixture.window->show();
    QVERIFY(OpenOnLayout(fixture, "us"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    // Once the reader's keyboard is open, the window says where its keys are read from.
    QVERIFY(QTest::qWaitFor(
        [&] { return ResultText(fixture).contains("read from its keyboard /dev/input/event7."); }));
    QTest::keyClicks(QApplication::focusWidget(), "%B5555");
    // Closing stops the capture, and nothing of it comes back.
    Typing(fixture).close();
    QCOMPARE(keyboard->captures, 1);
    QCoreApplication::processEvents();
    QVERIFY(!Typing(fixture).Reading());
    QVERIFY(ResultText(fixture).isEmpty());
  }

  // An "Update" that reached no reader sent nothing: the swipe is read against the boxes.
  void anUpdateThatSentNothingIsNotWhatTheReaderHolds() {
    apptest::WindowFixture fixture;
    fixture.Open();
    fixture.FireTimer1();
    fixture.window->show();
    SetPackagePrefix(fixture, "AB");
    Click(fixture, "Command_card");
    QVERIFY(OpenOnLayout(fixture, "us"));
    QTest::mouseClick(Part<QPushButton>(fixture, "cmdSwipeCard"), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "AB;4111111111111111=2912101?");
    QuietPeriodPasses(fixture);
    QVERIFY(Typing(fixture).Reading());
    QVERIFY2(ResultText(fixture).contains(
                 "Read against the settings of the main window's boxes (none were sent"),
             qPrintable(ResultText(fixture)));
    QVERIFY(
        ResultText(fixture).contains("The reader's own keys were not read: no reader was found"));
  }
};

QTEST_MAIN(TypingWindowSwipeTest)
#include "typing_window_swipe_test.moc"
