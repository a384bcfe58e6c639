// The reader tools window as an operator meets it: one key number at a time, arrow keys that stay
// inside their group, Tab through the groups in reading order, Escape, a status line of its own
// and boxes that belong to it, English names for the Chinese captions, the display box, its size
// and where it opens.

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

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

  void theKeyboardMovesTheOneSelectionInsideTheGrid() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    // Tab starts in the key grid.
    QCOMPARE(Focused()->objectName(), QString("Option1_0"));
    apptest::Control(rig.Window(), "Option1_5")->setFocus();
    Press(Qt::Key_Space);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    QCOMPARE(CheckedKeys(rig), std::vector<int>{7});
    QCOMPARE(rig.Window().SelectedKey(), 7);
    Press(Qt::Key_Down);
    QCOMPARE(CheckedKeys(rig), std::vector<int>{23});
    QCOMPARE(rig.Window().SelectedKey(), 23);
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

  // The keyboard-only walk: Tab visits each group once, in reading order, the key grid and the
  // encryption options as one stop each; the encryption is chosen with Space and the arrows.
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
    QCOMPARE(stops.filter(QRegularExpression("^Command2_")).size(), 57);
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
    QCOMPARE(CheckedKeys(rig), std::vector<int>{});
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

  void theMainWindowHasTheShippedIconAndALongLineAsTooltip() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(!rig.Window().windowIcon().pixmap(32, 32).isNull());
    QVERIFY(!Tools(rig).windowIcon().pixmap(32, 32).isNull());
    const QString longText = QString("x").repeated(300);
    rig.Window().SetInfo(longText);
    QCOMPARE(apptest::Control(rig.Window(), "info")->toolTip(), longText);
  }
};

QTEST_MAIN(ReaderToolsWindowTest)
#include "reader_tools_window_test.moc"
