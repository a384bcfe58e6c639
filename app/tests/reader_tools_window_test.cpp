// The reader tools window as an operator meets it: one key number at a time, arrow keys that stay
// inside their group, Tab through the groups in reading order, Escape, a status line of its own
// and boxes that belong to it, English names for the Chinese captions, the display box, its size
// and where it opens.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "app/outcome_wording.h"
#include "app/programmed_data_window.h"
#include "app/reader_tools_window.h"
#include "app/window_placement.h"
#include "emulated_reader_window.h"

namespace {

using apptest::Bytes;

app::ReaderToolsWindow& Tools(apptest::EmulatedReaderWindow& rig) {
  return rig.Window().ReaderTools();
}

// Opens the tools window, as Ctrl+K does, and waits until it has the keyboard.
bool OpenAndActivate(apptest::EmulatedReaderWindow& rig) {
  rig.Window().activateWindow();
  if (!QTest::qWaitForWindowActive(&rig.Window())) return false;
  QTest::keyClick(&rig.Window(), Qt::Key_K, Qt::ControlModifier);
  if (!QTest::qWaitForWindowExposed(&Tools(rig))) return false;
  // The offscreen platform activates only a window already exposed.
  Tools(rig).activateWindow();
  return QTest::qWaitForWindowActive(&Tools(rig));
}

QWidget* Focused() {
  return QApplication::focusWidget();
}

void Press(int key) {
  QTest::keyClick(Focused(), static_cast<Qt::Key>(key));
}

std::vector<int> CheckedKeys(apptest::EmulatedReaderWindow& rig) {
  std::vector<int> checked;
  for (int key = 0; key < 128; ++key) {
    if (apptest::ControlAs<QRadioButton>(rig.Window(), QStringLiteral("Option1_%1").arg(key))
            ->isChecked()) {
      checked.push_back(key);
    }
  }
  return checked;
}

// The group box of the tools window a control lies in.
QString GroupOf(const QWidget* control) {
  for (const QWidget* w = control; w; w = w->parentWidget()) {
    if (qobject_cast<const QGroupBox*>(w) && w->objectName() != "Frame2") return w->objectName();
  }
  return QString();
}

bool IsPlainEnglish(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c.unicode() > 0x7E) return false;
  }
  return true;
}

QString AccessibleText(QWidget* control, QAccessible::Text kind) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  return face ? face->text(kind) : QString();
}

// The name a screen reader speaks for a control: a list's is that of its label, as the list's
// own name on Linux is the entry chosen.
QString SpokenName(QWidget* control) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  if (!face) return QString();
  if (qobject_cast<QComboBox*>(control)) {
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.constFirst().first->text(QAccessible::Name);
  }
  return face->text(QAccessible::Name);
}

// Every control an operator meets in `window`: what a screen reader lists and names.
std::vector<QWidget*> OperatorControls(QWidget& window) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) ||
                         qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                         qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QGroupBox*>(widget);
    if (control && widget->isVisibleTo(&window) && widget->window() == &window) {
      controls.push_back(widget);
    }
  }
  return controls;
}

}  // namespace

class ReaderToolsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void oneKeyNumberAtATimeAndItIsTheOneProgrammed() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    for (const char* key : {"Option1_3", "Option1_5", "Option1_23"}) rig.Click(key);
    QCOMPARE(CheckedKeys(rig), std::vector<int>{23});
    QCOMPARE(Tools(rig).KeyNumbers()->checkedId(), 23);
    QVERIFY(Tools(rig).KeyNumbers()->exclusive());
    rig.Type("TextUp", "k");
    rig.Click("Command3");
    QCOMPARE(rig.Sent().size(), std::size_t{2});
    QCOMPARE(rig.Sent()[0][2], std::uint8_t{23});
    QCOMPARE(rig.Sent()[1][2], std::uint8_t{23});
  }

  // What is shown selected is what is sent, from the start: key 0, then wherever the arrows
  // take the selection, from their first press.
  void theKeyboardMovesTheOneSelectionInsideTheGrid() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    QCOMPARE(Focused()->objectName(), QString("Option1_0"));
    QCOMPARE(CheckedKeys(rig), std::vector<int>{0});
    QCOMPARE(rig.Window().SelectedKey(), 0);
    Press(Qt::Key_Right);
    QCOMPARE(CheckedKeys(rig), std::vector<int>{1});
    QCOMPARE(rig.Window().SelectedKey(), 1);
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    QCOMPARE(CheckedKeys(rig), std::vector<int>{18});
    QCOMPARE(rig.Window().SelectedKey(), 18);
    rig.Type("TextUp", "k");
    rig.Click("Command3");
    QCOMPARE(rig.Sent().size(), std::size_t{2});
    QCOMPARE(rig.Sent()[0][2], std::uint8_t{18});
    // Tab leaves the grid and Shift+Tab comes back to the selected key, not to key 0.
    apptest::Control(rig.Window(), "Option1_18")->setFocus();
    Press(Qt::Key_Tab);
    QCOMPARE(GroupOf(Focused()), QString("grpKeyTexts"));
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focused()->objectName(), QString("Option1_18"));
  }

  void aKeyProgrammedWithoutTouchingTheGridIsTheOneShown() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    QCOMPARE(CheckedKeys(rig), std::vector<int>{0});
    rig.Click("Command3");
    QCOMPARE(rig.Info(), QString("Keyboard updated."));
    QCOMPARE(rig.Sent()[0][2], std::uint8_t{0});
  }

  // Tab and Shift+Tab enter the option pair on its checked option, so Space there changes
  // nothing.
  void tabEntersTheEncryptionOptionsOnTheCheckedOne_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << "UpLoad_Button" << false;
    QTest::newRow("Shift+Tab") << "txtEncryptionKey" << true;
  }
  void tabEntersTheEncryptionOptionsOnTheCheckedOne() {
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    auto* yes = apptest::ControlAs<QRadioButton>(rig.Window(), "optDataEncription_1");
    auto* no = apptest::ControlAs<QRadioButton>(rig.Window(), "optDataEncription_0");
    const auto enter = [&] {
      apptest::Control(rig.Window(), from)->setFocus();
      if (backwards) {
        QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
      } else {
        Press(Qt::Key_Tab);
      }
    };
    enter();
    QCOMPARE(Focused(), no);
    Press(Qt::Key_Space);
    QVERIFY(no->isChecked() && !yes->isChecked());
    // Chosen with the arrows, "Yes" is where Tab enters next time.
    Press(Qt::Key_Left);
    QVERIFY(yes->isChecked());
    QCOMPARE(rig.Window().EncryptEnabled(), 1);
    enter();
    QCOMPARE(Focused(), yes);
  }

  void arrowKeysAtTheGridsEdgesNeverChangeTheEncryption_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("arrow");
    QTest::newRow("112 down") << 112 << int(Qt::Key_Down);
    QTest::newRow("127 down") << 127 << int(Qt::Key_Down);
    QTest::newRow("127 right") << 127 << int(Qt::Key_Right);
    QTest::newRow("0 up") << 0 << int(Qt::Key_Up);
    QTest::newRow("0 left") << 0 << int(Qt::Key_Left);
    QTest::newRow("15 right") << 15 << int(Qt::Key_Right);
    QTest::newRow("64 left") << 64 << int(Qt::Key_Left);
  }
  void arrowKeysAtTheGridsEdgesNeverChangeTheEncryption() {
    QFETCH(int, key);
    QFETCH(int, arrow);
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    const int encryptEnabled = rig.Window().EncryptEnabled();
    auto* option =
        apptest::ControlAs<QRadioButton>(rig.Window(), QStringLiteral("Option1_%1").arg(key));
    option->setFocus();
    Press(Qt::Key_Space);
    for (int press = 0; press < 3; ++press) Press(arrow);
    QCOMPARE(Focused(), option);
    QCOMPARE(CheckedKeys(rig), std::vector<int>{key});
    QVERIFY(apptest::ControlAs<QRadioButton>(rig.Window(), "optDataEncription_0")->isChecked());
    QVERIFY(!apptest::ControlAs<QRadioButton>(rig.Window(), "optDataEncription_1")->isChecked());
    QCOMPARE(rig.Window().EncryptEnabled(), encryptEnabled);
  }

  // The 57 special keys are one Tab stop: the key the arrows reached last, so that Tab out of the
  // group and Shift+Tab back return to it.
  void theSpecialKeysAreOneTabStopThatKeepsTheLastKey() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    auto* f1 = apptest::ControlAs<QPushButton>(rig.Window(), "Command2_0");
    auto* f3 = apptest::ControlAs<QPushButton>(rig.Window(), "Command2_2");
    QVERIFY(f1->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(f3->focusPolicy() & Qt::TabFocus));
    f1->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    QCOMPARE(Focused(), f3);
    Press(Qt::Key_Tab);
    QCOMPARE(GroupOf(Focused()), QStringLiteral("grpDisplay"));
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focused(), f3);
    // Space types the token of the key in focus, as a click does.
    Press(Qt::Key_Space);
    QVERIFY(apptest::TextBox(rig.Window(), "TextDown")->Text().find("<F3>") != std::string::npos ||
            apptest::TextBox(rig.Window(), "TextUp")->Text().find("<F3>") != std::string::npos);
  }

  // The keyboard-only walk: Tab visits each group once, in reading order, the key grid, the
  // special keys and the encryption options as one stop each; the encryption is chosen with
  // Space and the arrows.
  void tabWalksTheGroupsInReadingOrderAndReachesTheEncryption() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    QStringList groups;
    QStringList stops;
    QWidget* first = Focused();
    do {
      stops << Focused()->objectName();
      const QString group = GroupOf(Focused());
      if (groups.isEmpty() || groups.back() != group) groups << group;
      Press(Qt::Key_Tab);
    } while (Focused() != first && stops.size() < 300);
    QCOMPARE(groups, QStringList({"grpKeyNumber", "grpKeyTexts", "grpSpecialKeys", "grpDisplay",
                                  "grpProgrammedData", "fraDataEncryption"}));
    QCOMPARE(stops.filter(QRegularExpression("^Option1_")).size(), 1);
    QCOMPARE(stops.filter(QRegularExpression("^optDataEncription_")).size(), 1);
    QCOMPARE(stops.filter(QRegularExpression("^Command2_")).size(), 1);
    QVERIFY(stops.contains("txtEncryptionKey"));

    // Back to the encryption option with Shift+Tab, then choose with the keyboard alone.
    while (!Focused()->objectName().startsWith("optDataEncription_")) {
      QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    auto* yes = apptest::ControlAs<QRadioButton>(rig.Window(), "optDataEncription_1");
    auto* no = apptest::ControlAs<QRadioButton>(rig.Window(), "optDataEncription_0");
    yes->setFocus();
    Press(Qt::Key_Space);
    QVERIFY(yes->isChecked() && !no->isChecked());
    QCOMPARE(rig.Window().EncryptEnabled(), 1);
    Press(Qt::Key_Right);
    QVERIFY(no->isChecked() && !yes->isChecked());
    QCOMPARE(rig.Window().EncryptEnabled(), 0);
    // And the arrows do not leave the pair.
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    QCOMPARE(Focused(), no);
    QCOMPARE(CheckedKeys(rig), std::vector<int>{0});
  }

  void arrowKeysStayInsideTheButtonGroups_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QString>("to");
    QTest::newRow("F1 up") << "Command2_0" << int(Qt::Key_Up) << "Command2_0";
    QTest::newRow("F1 left") << "Command2_0" << int(Qt::Key_Left) << "Command2_0";
    QTest::newRow("F1 right") << "Command2_0" << int(Qt::Key_Right) << "Command2_1";
    QTest::newRow("F1 down") << "Command2_0" << int(Qt::Key_Down) << "Command2_8";
    QTest::newRow("LayerLock right") << "Command2_56" << int(Qt::Key_Right) << "Command2_56";
    QTest::newRow("Pad 9 down") << "Command2_55" << int(Qt::Key_Down) << "Command2_55";
    QTest::newRow("clear texts up") << "Command5" << int(Qt::Key_Right) << "Command5";
    QTest::newRow("backlight off down") << "Command10" << int(Qt::Key_Down) << "Command10";
    QTest::newRow("backlight on right") << "Command9" << int(Qt::Key_Right) << "Command10";
    QTest::newRow("read back left") << "UpLoad_Button" << int(Qt::Key_Left) << "UpLoad_Button";
  }
  void arrowKeysStayInsideTheButtonGroups() {
    QFETCH(QString, from);
    QFETCH(int, arrow);
    QFETCH(QString, to);
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    apptest::Control(rig.Window(), from)->setFocus();
    Press(arrow);
    QCOMPARE(Focused()->objectName(), to);
  }

  void escapeClosesTheWindowFromAnyControl() {
    apptest::EmulatedReaderWindow rig;
    for (const char* control : {"Option1_0", "TextUp", "Command2_3", "Text_Lcd_Data"}) {
      QVERIFY(OpenAndActivate(rig));
      apptest::Control(rig.Window(), control)->setFocus();
      Press(Qt::Key_Escape);
      QVERIFY2(!Tools(rig).isVisible(), control);
    }
    QVERIFY(rig.Window().isVisible());
  }

  void theStatusLineShowsItsCommandsAndItsBoxesAreItsOwn() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("Option1_4");
    rig.sim.bus->Faults().refuseSetFeature = {2};
    rig.Click("Command3");
    QVERIFY2(rig.Info().startsWith("Not written: lower layer of key 4."), qPrintable(rig.Info()));
    QCOMPARE(Tools(rig).StatusText(), rig.Info());
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
    QCOMPARE(rig.fixture.dialogs->calls[0].owner, &Tools(rig));

    rig.Click("Command3");
    QCOMPARE(Tools(rig).StatusText(), QString("Keyboard updated."));
    QCOMPARE(rig.Info(), QString("Keyboard updated."));

    // The main window's own commands keep their boxes, and leave the status line alone.
    rig.Click("Command_card");
    QCOMPARE(rig.Info(), QString("MSR Updated."));
    QCOMPARE(Tools(rig).StatusText(), QString("Keyboard updated."));
    QCOMPARE(rig.fixture.dialogs->calls.size(), std::size_t{1});
  }

  void chineseCaptionsHaveEnglishTooltipsAndNames() {
    apptest::EmulatedReaderWindow rig;
    int named = 0;
    for (QWidget* control : Tools(rig).findChildren<QWidget*>()) {
      QString caption;
      if (auto* button = qobject_cast<QAbstractButton*>(control)) caption = button->text();
      if (auto* label = qobject_cast<QLabel*>(control)) caption = label->text();
      const bool unlabelled = control->objectName() == "Checkup" ||
                              control->objectName() == "Checkdown" ||
                              control->objectName().startsWith("Text");
      if (caption.isEmpty() && !unlabelled) continue;
      if (!unlabelled && IsPlainEnglish(caption)) continue;
      QVERIFY2(IsPlainEnglish(control->toolTip()), qPrintable(control->objectName()));
      QVERIFY2(IsPlainEnglish(control->accessibleName()), qPrintable(control->objectName()));
      ++named;
    }
    // 鍵號, the two layers with their boxes and check boxes, the three key group labels, two
    // commands, two read-back buttons, seven display buttons, two display labels and three boxes.
    QCOMPARE(named, 1 + 6 + 3 + 2 + 2 + 7 + 2 + 3);
    QCOMPARE(apptest::Control(rig.Window(), "Option1_42")->accessibleName(), QString("Key 42"));
    // The captions stay as they are.
    QCOMPARE(apptest::ControlAs<QAbstractButton>(rig.Window(), "Command3")->text(),
             QString::fromUtf8("鍵盤編程"));
  }

  void theDisplayBoxShowsTwoRowsOfTwentyInAFixedPitchFont_data() {
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("lines");
    QTest::newRow("20") << 20 << 1;
    QTest::newRow("21") << 21 << 2;
    QTest::newRow("40") << 40 << 2;
  }
  void theDisplayBoxShowsTwoRowsOfTwentyInAFixedPitchFont() {
    QFETCH(int, characters);
    QFETCH(int, lines);
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    app::ClassicTextBox* box = apptest::TextBox(rig.Window(), "Text_Lcd_Data");
    QVERIFY(QFontInfo(box->font()).fixedPitch());
    box->SetText(std::string(static_cast<std::size_t>(characters), 'W'));
    QCoreApplication::processEvents();
    QCOMPARE(box->document()->firstBlock().layout()->lineCount(), lines);
    // Both rows are in view.
    QVERIFY(box->viewport()->height() >= 2 * box->fontMetrics().lineSpacing());
  }

  void theWindowFitsCommonScreensAndIsResizable() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    // 1280 x 800 at scale 1, and 1920 x 1080 at scale 1.5 (1280 x 720 in the window's pixels),
    // with room for a title bar and a panel.
    const QSize opened = Tools(rig).size();
    QVERIFY2(opened.width() <= 1280 && opened.height() <= 720 - 60,
             qPrintable(QStringLiteral("%1x%2").arg(opened.width()).arg(opened.height())));
    QVERIFY(Tools(rig).minimumSize().width() <= opened.width());
    QVERIFY(Tools(rig).maximumSize().width() > opened.width());
    QVERIFY(Tools(rig).maximumSize().height() > opened.height());
  }

  void itOpensWhereItHidesTheLeastOfTheMainWindow_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");
    const QRect wide(0, 0, 1920, 1080);
    QTest::newRow("room on the right")
        << QRect(100, 100, 802, 480) << QSize(600, 500) << wide << QPoint(902, 100);
    QTest::newRow("room on the left only")
        << QRect(1100, 100, 802, 480) << QSize(600, 500) << wide << QPoint(500, 100);
    QTest::newRow("room below only")
        << QRect(0, 0, 1900, 480) << QSize(600, 500) << wide << QPoint(0, 480);
    // Too large to sit beside it: over its upper part, so its information line stays in view.
    QTest::newRow("centred on a small screen") << QRect(239, 175, 802, 450) << QSize(1098, 587)
                                               << QRect(0, 0, 1280, 800) << QPoint(182, 0);
    QTest::newRow("never off the screen")
        << QRect(1500, 900, 400, 150) << QSize(700, 400) << wide << QPoint(800, 680);
  }
  void itOpensWhereItHidesTheLeastOfTheMainWindow() {
    QFETCH(QRect, owner);
    QFETCH(QSize, size);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    const QPoint corner = app::PlaceBesideOwner(owner, size, screen);
    QCOMPARE(corner, expected);
    QVERIFY(screen.contains(QRect(corner, size)));
  }

  // Every screen from 1024x768 up, at scales 1 to 2 (the screen in the window's pixels): the
  // window lies on the screen, clear of the main window's buttons, no smaller than it can be
  // made, and shows at least the upper half of its groups; where the screen has room, all of them.
  void itFitsEveryScreenAndLeavesTheButtonsInReach_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("whole");
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << false;
    QTest::newRow("1024x768, panel at the bottom") << QRect(0, 0, 1024, 740) << false;
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << false;
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << false;
    QTest::newRow("1920x1080 at 1.5") << QRect(0, 0, 1280, 720) << false;
    QTest::newRow("1920x1080 at 2") << QRect(0, 0, 960, 540) << false;
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << true;
    QTest::newRow("second screen 2560x1440") << QRect(1920, 0, 2560, 1440) << true;
  }
  void itFitsEveryScreenAndLeavesTheButtonsInReach() {
    QFETCH(QRect, screen);
    QFETCH(bool, whole);
    apptest::EmulatedReaderWindow rig;
    app::MainWindow& main = rig.Window();
    app::ReaderToolsWindow& tools = Tools(rig);
    // A title bar and a thin border around each window; the main window centred, as it opens.
    const QMargins border(1, 30, 1, 1);
    const QSize frameExtra(border.left() + border.right(), border.top() + border.bottom());
    const QRect client(screen.center() - main.rect().center(), main.size());
    const QRect ownerFrame = client.marginsAdded(border);
    QRect buttons;
    for (const char* name :
         {"Command14", "Command12", "Command11", "Command_card", "Command16", "Command13"}) {
      const QWidget* button = apptest::Control(main, name);
      buttons |= QRect(button->mapTo(&main, QPoint(0, 0)) + client.topLeft(), button->size());
    }
    const QRect frame = app::PlaceToolWindow(ownerFrame, buttons, tools.sizeHint() + frameExtra,
                                             tools.minimumSizeHint() + frameExtra, screen);
    const QString shown = QStringLiteral("%1x%2 at %3,%4")
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(frame.x())
                              .arg(frame.y());
    QVERIFY2(screen.contains(frame), qPrintable(shown));
    QVERIFY2(!frame.intersects(buttons), qPrintable(shown));
    const QSize inside = frame.size() - frameExtra;
    QCOMPARE(inside.expandedTo(tools.minimumSize()), inside);
    QVERIFY2(inside.height() >= tools.sizeHint().height() / 2, qPrintable(shown));
    QVERIFY2(inside.width() >= std::min(tools.sizeHint().width(), screen.width() - 2),
             qPrintable(shown));
    if (whole) QCOMPARE(inside, tools.sizeHint());
  }

  // Smaller than its groups, the window scrolls to the control the keyboard reaches.
  void aSmallWindowScrollsToTheFocusedControl() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    Tools(rig).resize(Tools(rig).minimumSizeHint().expandedTo(QSize(400, 300)));
    QVERIFY(Tools(rig).width() < Tools(rig).sizeHint().width());
    auto* scroll = Tools(rig).findChild<QScrollArea*>();
    QVERIFY(scroll);
    for (const char* name : {"Command10", "chkShowEncryptionKey", "Option1_0"}) {
      QWidget* control = apptest::Control(rig.Window(), name);
      control->setFocus();
      QCoreApplication::processEvents();
      const QRect where(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
      QVERIFY2(scroll->viewport()->rect().contains(where), name);
    }
    // The status line stays in view below the groups.
    auto* status = Tools(rig).findChild<QWidget*>("toolsStatus");
    QVERIFY(Tools(rig).rect().contains(
        QRect(status->mapTo(&Tools(rig), QPoint(0, 0)), status->size())));
  }

  // A screen reader reads the status line's message as its text, as it reads the "Log::" line:
  // the same kind of text object, read-only, whose text is the message.
  void theStatusLineIsReadAsText() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    auto* status = Tools(rig).findChild<QWidget*>("toolsStatus");
    Tools(rig).ShowStatus(QStringLiteral("Keyboard updated."));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(status);
    QAccessibleInterface* log =
        QAccessible::queryAccessibleInterface(apptest::Control(rig.Window(), "info"));
    QCOMPARE(face->text(QAccessible::Name), QString("Status"));
    QCOMPARE(face->text(QAccessible::Value), QString("Keyboard updated."));
    QCOMPARE(face->role(), log->role());
    QVERIFY(face->state().readOnly);
    QVERIFY(face->textInterface());
    QCOMPARE(face->textInterface()->text(0, face->textInterface()->characterCount()),
             QString("Keyboard updated."));
  }

  void withoutAReaderTheStatusLineSaysWhyAndWhatToDo() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.OpenAndConnect();
    window.OpenReaderTools();
    QCOMPARE(window.ReaderTools().StatusText(), QString(app::kToolsNoReaderStatus));
    QVERIFY(!apptest::Control(window, "Command3")->isEnabled());

    fixture.bus->AddDevice(apptest::ReaderDevice("hid:0"));
    QTest::mouseClick(apptest::Control(window, "Command14"), Qt::LeftButton);
    QCOMPARE(window.ReaderTools().StatusText(), QString("Device Found"));
    QVERIFY(apptest::Control(window, "Command3")->isEnabled());
  }

  void theEncryptionKeyIsMaskedUntilShown() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    app::ClassicTextBox* key = apptest::TextBox(rig.Window(), "txtEncryptionKey");
    const QString clear = QString::fromStdString(key->Text());
    QCOMPARE(clear, QString("HV47-PLOMBER-XQT"));
    const auto shownNowhere = [&] {
      return !key->toPlainText().contains("HV47") &&
             !AccessibleText(key, QAccessible::Value).contains("HV47") &&
             !AccessibleText(key, QAccessible::Name).contains("HV47");
    };
    QVERIFY(shownNowhere());
    QCOMPARE(key->toPlainText().size(), clear.size());

    // "Show key" reveals it, by keyboard too; closing the window masks it again.
    apptest::Control(rig.Window(), "chkShowEncryptionKey")->setFocus();
    Press(Qt::Key_Space);
    QCOMPARE(key->toPlainText(), clear);
    Press(Qt::Key_Escape);
    QVERIFY(!Tools(rig).isVisible());
    QVERIFY(shownNowhere());
    QVERIFY(!apptest::ControlAs<QCheckBox>(rig.Window(), "chkShowEncryptionKey")->isChecked());
    // What the settings hold is the key itself.
    QCOMPARE(rig.Window().CurrentSettings().encryptionKey, clear.toStdString());
  }

  // Every control of the three windows has an English name that says what it holds; no two
  // boxes or lists of a window share one, and the captions stay as they are.
  void everyControlHasAnEnglishAccessibleName() {
    apptest::EmulatedReaderWindow rig;
    rig.OpenTools();
    rig.Click("UpLoad_Button");
    auto* programmedData = rig.Window().findChild<app::ProgrammedDataWindow*>();
    QVERIFY(programmedData);
    for (QWidget* window :
         {static_cast<QWidget*>(&rig.Window()), static_cast<QWidget*>(&Tools(rig)),
          static_cast<QWidget*>(programmedData)}) {
      QSet<QString> boxNames;
      for (QWidget* control : OperatorControls(*window)) {
        const QString name = SpokenName(control);
        QVERIFY2(IsPlainEnglish(name), qPrintable(control->objectName()));
        const bool box = qobject_cast<QPlainTextEdit*>(control) ||
                         qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control);
        if (!box) continue;
        QVERIFY2(!boxNames.contains(name), qPrintable(name));
        boxNames.insert(name);
      }
    }
    QCOMPARE(AccessibleText(apptest::Control(rig.Window(), "tk1_prefix_01"), QAccessible::Name),
             QString("Track 1 prefix"));
    QCOMPARE(AccessibleText(apptest::Control(rig.Window(), "tk2_ss"), QAccessible::Name),
             QString("Track 2 start sentinel"));
    QCOMPARE(AccessibleText(apptest::Control(rig.Window(), "txtOKPrefix_01"), QAccessible::Name),
             QString("Delimiter after a good read"));
    QCOMPARE(SpokenName(apptest::Control(rig.Window(), "tk3_mode")),
             QString("Track 3 decode mode"));
    QCOMPARE(programmedData->findChild<QLabel*>("lblText_DataUp")->text(),
             QString::fromUtf8("鍵盤Up層編程數據"));
    QCOMPARE(apptest::ControlAs<QAbstractButton>(rig.Window(), "Command14")->text(),
             QString("Refresh"));
  }

  void theMainWindowHasTheShippedIconAndALongLineAsTooltip() {
    apptest::EmulatedReaderWindow rig;
#ifdef Q_OS_WIN
    // Windows gives every window the icon resource of the program file.
    QVERIFY(rig.Window().windowIcon().isNull());
#else
    QVERIFY(!rig.Window().windowIcon().pixmap(32, 32).isNull());
    QVERIFY(!Tools(rig).windowIcon().pixmap(32, 32).isNull());
#endif
    const QString longText = QString("x").repeated(300);
    rig.Window().SetInfo(longText);
    QCOMPARE(apptest::Control(rig.Window(), "info")->toolTip(), longText);
  }
};

QTEST_MAIN(ReaderToolsWindowTest)
#include "reader_tools_window_test.moc"
