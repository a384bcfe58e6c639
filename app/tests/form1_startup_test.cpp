// The main window as start-up leaves it, before Timer1's first tick.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/form1_controls.h"
#include "window_fixture.h"

namespace {

// Buttons, check boxes and option buttons share QAbstractButton, so one cast serves them all. A
// control of another type, or a null pointer, gives an empty string, which then fails the
// comparison with a real caption.
QString CaptionOf(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  return {};
}

QStringList Entries(QComboBox* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

}  // namespace

class Form1StartupTest : public QObject {
  Q_OBJECT

  // One window for the checks that only read the start-up state.
  apptest::WindowFixture fixture_;
  // Shared by the data-driven tests, which would otherwise build a window for each row. They only
  // read from it; a test that shows the window or changes a setting opens its own fixture.
  app::Form1Selvor* window_ = nullptr;

 private slots:
  // Qt Test calls initTestCase() before the other slots, so window_ is set by the time they use
  // it.
  void initTestCase() { window_ = &fixture_.Open(); }

  // The suffix starts with a space because it is joined straight onto the window title. Numbers
  // are written without padding: 2, 10 and 0 give " V2.10R0".
  void versionSuffix_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("1.0 revision 3") << 1 << 0 << 3 << " V1.0R3";
    QTest::newRow("revision 12") << 1 << 0 << 12 << " V1.0R12";
    QTest::newRow("no leading zeros") << 2 << 10 << 0 << " V2.10R0";
  }

  void versionSuffix() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, suffix);
    QCOMPARE(app::VersionSuffix(major, minor, revision), suffix);
  }

  void windowCaptionSizeAndBorder() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    QCOMPARE(window.objectName(), QString("Form1_Selvor"));
    QCOMPARE(window.windowTitle(), QString("MagStripe Card Reader Configuration Utility V1.0R3"));
    // Equal minimum and maximum sizes are what fixes the window at 802 by 450, so the user cannot
    // resize it.
    QCOMPARE(window.minimumSize(), QSize(802, 450));
    QCOMPARE(window.maximumSize(), QSize(802, 450));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
  }

  void listsAndTheirSelections() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    for (const char* name : {"tk1_mode", "tk2_mode", "tk3_mode"}) {
      auto* list = window.ControlAs<QComboBox>(name);
      QCOMPARE(Entries(list), (QStringList{"Disable", "Required", "Enable"}));
      QCOMPARE(list->currentText(), QString("Enable"));
      // A list that is not editable limits the user to its entries, so no other text can reach the
      // code that reads the selection.
      QVERIFY(!list->isEditable());
    }
    auto* order = window.ControlAs<QComboBox>("output_order");
    QCOMPARE(Entries(order), (QStringList{"TK1-TK2-TK3", "TK1-TK3-TK2", "TK2-TK1-TK3",
                                          "TK2-TK3-TK1", "TK3-TK1-TK2", "TK3-TK2-TK1"}));
    QCOMPARE(order->currentText(), QString("TK1-TK2-TK3"));
  }

  // One row per text box with its length limit and its text at start-up. The rows for the edit
  // boxes come from the pair table, so a new pair is tested without a change here; the raw boxes
  // are listed by name because their limits differ.
  void boxLimitsAndStartTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("text");
    for (const app::EditBoxPair& pair : app::EditBoxPairs()) {
      QTest::newRow(pair.editBox) << pair.editBox << 31 << QByteArray();
    }
    // These raw boxes hold up to 127 characters, against 31 in the edit boxes that cover them.
    for (const char* raw : {"package_prefix", "package_suffix", "tk1_prefix", "tk1_suffix",
                            "tk2_prefix", "tk2_suffix", "tk3_prefix", "tk3_suffix"}) {
      QTest::newRow(raw) << raw << 127 << QByteArray();
    }
    for (const char* raw :
         {"txtOKPrefix", "txtFailedPrefix", "txtTK1ErrMsg", "txtTK2ErrMsg", "txtTK3ErrMsg"}) {
      QTest::newRow(raw) << raw << 31 << QByteArray();
    }
    QTest::newRow("tk1_ss") << "tk1_ss" << 1 << QByteArray("%");
    QTest::newRow("tk2_ss") << "tk2_ss" << 1 << QByteArray(";");
    QTest::newRow("tk3_ss") << "tk3_ss" << 1 << QByteArray("+");
    QTest::newRow("tk1_es") << "tk1_es" << 1 << QByteArray("?");
    QTest::newRow("tk2_es") << "tk2_es" << 1 << QByteArray("?");
    QTest::newRow("tk3_es") << "tk3_es" << 1 << QByteArray("?");
    QTest::newRow("txtEncryptionKey") << "txtEncryptionKey" << 16 << QByteArray("HV47-PLOMBER-XQT");
    QTest::newRow("TextUp") << "TextUp" << 127 << QByteArray();
    QTest::newRow("TextDown") << "TextDown" << 127 << QByteArray();
    QTest::newRow("Text_Row") << "Text_Row" << 1 << QByteArray();
    QTest::newRow("Text_Line") << "Text_Line" << 2 << QByteArray();
    QTest::newRow("Text_Lcd_Data") << "Text_Lcd_Data" << 40 << QByteArray();
    QTest::newRow("info") << "info" << 0 << QByteArray();
  }

  void boxLimitsAndStartTexts() {
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(QByteArray, text);
    app::ClassicTextBox* box = window_->TextBox(name);
    // QVERIFY leaves the test function on failure, so a misspelt name is reported here and the
    // pointer is not used.
    QVERIFY(box);
    QCOMPARE(box->MaxLength(), static_cast<std::size_t>(limit));
    // The text is compared as bytes, so no conversion between encodings can hide a difference.
    QCOMPARE(QByteArray::fromStdString(box->Text()), text);
  }

  // The stored value has 20 characters and the box takes 16, so GHIJ is cut off. The setting is
  // written before Open() so that it is there when the window fills its boxes.
  void encryptionKeyComesFromTheInstallationSetting() {
    apptest::WindowFixture fixture;
    fixture.settings->setValue("Encryption/DefaultKey", "0123456789ABCDEFGHIJ");
    QCOMPARE(fixture.Open().TextBox("txtEncryptionKey")->Text(), std::string("0123456789ABCDEF"));
  }

  // With no stored path, the box shows germany.key in the program folder, with the separators of
  // the platform. It is read-only, so typing cannot change the path.
  void keyCodeFileDefaultsBesideTheProgram() {
    apptest::WindowFixture fixture;
    auto* keyFile = fixture.Open().ControlAs<QLineEdit>("txtKeyFile");
    QCOMPARE(keyFile->text(), QDir::toNativeSeparators("/opt/msr") + QDir::separator() +
                                  "germany.key");
    QVERIFY(keyFile->isReadOnly());
  }

  // The folder name contains characters outside Latin-1, so the test also shows that a path passes
  // from the settings to the box unchanged.
  void keyCodeFileComesFromTheUserSetting() {
    apptest::WindowFixture fixture;
    const QString stored = QString::fromUtf8("/home/操作員/layouts/swiss.key");
    fixture.settings->setValue("KeyCode/File", stored);
    QCOMPARE(fixture.Open().ControlAs<QLineEdit>("txtKeyFile")->text(), stored);
  }

  void enabledStateBeforeTheFirstTick() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    const QStringList disabled = {"Command1", "Command4", "Command6", "Command7", "Command8",
                                  "Command9", "Command10", "Command15", "txtKeyFile",
                                  "DownLoad_All"};
    for (const app::ControlSpec& entry : app::Form1Controls()) {
      const QString name = QString::fromStdString(entry.name);
      // The equality works both ways: a control in the list must be disabled, and a control
      // outside it must be enabled. The name is passed along because a failure inside the loop
      // would not tell which control it was.
      QVERIFY2(window.Control(name)->isEnabled() == !disabled.contains(name), qPrintable(name));
    }
  }

  // The tagged controls are the same two that stay disabled after a successful connect step. The
  // list is in table order, so txtKeyFile comes first.
  void onlySelectAndTheKeyFileCarryTheTag() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    QStringList tagged;
    for (const app::ControlSpec& entry : app::Form1Controls()) {
      QWidget* control = window.Control(QString::fromStdString(entry.name));
      if (control->property("tag").toString() == "X") tagged << control->objectName();
    }
    QCOMPARE(tagged, (QStringList{"txtKeyFile", "Command15"}));
  }

  void windowVariablesTimerAndTables() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    QCOMPARE(window.SelectedKey(), 0);
    QCOMPARE(window.EncryptEnabled(), 1);
    QCOMPARE(window.CurrentEditBox(), window.TextBox("package_prefix_01"));
    QVERIFY(window.Timer1()->isActive());
    // Single-shot, so one start gives one tick, and a tick that has to be put off must start the
    // timer again.
    QVERIFY(window.Timer1()->isSingleShot());
    QCOMPARE(window.Timer1()->interval(), 100);
    QVERIFY(!window.CommandBuffer());
    // Upper-case A: Shift and usage 4; in the German table z has usage 28.
    QCOMPARE(window.EnglishTable()[2 * 65], 1);
    QCOMPARE(window.EnglishTable()[2 * 65 + 1], 4);
    // Character z is code 122, so its usage is entry 245. On a German keyboard z sits where an
    // English one has y, which is why its usage differs from the English z.
    QCOMPARE(window.AlternateTable()[2 * 122 + 1], 28);
  }

  void optionsAndChecks() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    QVERIFY(window.ControlAs<QRadioButton>("language_0")->isChecked());
    QVERIFY(!window.ControlAs<QRadioButton>("language_1")->isChecked());
    QVERIFY(window.ControlAs<QRadioButton>("optDataEncription_0")->isChecked());
    QVERIFY(!window.ControlAs<QRadioButton>("optDataEncription_1")->isChecked());
    // The 128 options cover the numbers 0 to 127, each captioned with its own number. None is
    // selected at start, which agrees with SelectedKey() being 0.
    for (int index = 0; index < 128; ++index) {
      auto* option = window.ControlAs<QRadioButton>(QString("Option1_%1").arg(index));
      QVERIFY(option);
      QCOMPARE(option->text(), QString::number(index));
      QVERIFY(!option->isChecked());
    }
    QVERIFY(window.ControlAs<QCheckBox>("Checkup")->isChecked());
    QVERIFY(window.ControlAs<QCheckBox>("Checkdown")->isChecked());
  }

  // Captions are compared character by character, including spaces inside and at the end of a
  // text, so a change to a label has to be made here as well.
  void captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const std::pair<const char*, const char*> captions[] = {
        {"Command14", "Refresh"}, {"Command12", "Load Settings..."},
        {"Command11", "Save Settings..."}, {"Command_card", "Update"},
        {"Command16", "ASCII Table..."}, {"Command13", "Exit"}, {"Command15", "Select..."},
        {"DownLanguage", "Update"}, {"language_0", "English"}, {"language_1", "Others"},
        {"optDataEncription_1", "Yes"}, {"optDataEncription_0", "No"},
        {"lblEncryptionKey", "Encrption Key (16 chars):"}, {"lblLog", "Log::"},
        {"Command3", "鍵盤編程"}, {"Command5", "清空"}, {"UpLoad_Button", "讀取編程數據"},
        {"DownLoad_All", "全部下載"}, {"lblLayerUp", "第2層"}, {"lblLayerDown", "第1層"},
        {"lblFunctionKeys", "功 能 鍵 "}, {"lblKeypad", "小鍵盤"}, {"lblLayerKeys", "切換層"},
        {"Command1", "清屏"}, {"Label23", "行位置(0~1)"}, {"Label25", "列位置(0~19)"},
        {"Command4", "設定游標位置"}, {"Command6", "讀取游標位置"}, {"Command7", "設定顯示內容"},
        {"Command8", "讀取顯示內容"}, {"Command9", "背光開"}, {"Command10", "背光關"},
        {"Command2_0", "F1"}, {"Command2_12", "PrintScreenSysRq"}, {"Command2_39", "SpaceBar"},
        {"Command2_40", "Pad /"}, {"Command2_54", "Pad 0"}, {"Command2_55", "Pad 9"},
        {"Command2_56", "LayerLock"}};
    for (const auto& [name, caption] : captions) {
      // The captions are UTF-8 literals, so they are decoded explicitly; the control name doubles
      // as the row name in the test output.
      QTest::newRow(name) << name << QString::fromUtf8(caption);
    }
  }

  void captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(CaptionOf(window_->Control(name)), caption);
  }

  void specialKeyButtonsAreNumberedZeroToFiftySix() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    for (int index = 0; index <= 56; ++index) {
      QWidget* button = window.Control(QString("Command2_%1").arg(index));
      QVERIFY(button);
      // The index property repeats the number at the end of the object name, so a button can be
      // identified without taking its name apart.
      QCOMPARE(button->property("index").toInt(), index);
    }
    // A null result for 57 marks the upper end: the numbers 0 to 56 make 57 buttons.
    QVERIFY(!window.Control("Command2_57"));
  }

  // Nothing here relies on controls being hidden in Qt's sense. Most are kept from view by
  // stacking order or position, so a change to the order of creation or to a geometry can bring
  // them to light.
  void hiddenControlsLieOutOfView() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    // childAt() passes over hidden widgets, so the window has to be shown before asking what is on
    // top.
    window.show();
    QWidget* panel = window.Control("Picture1");
    // Whatever lies beneath the covering panel is hidden by it.
    for (const char* name : {"UpLoad_Button", "DownLoad_All", "Option1_0", "TextUp",
                             "Command2_0", "Command3"}) {
      QWidget* control = window.Control(name);
      // The centre used below is in the coordinates of the parent, so it is valid for the window
      // only if the window is the parent. The cast gives QCOMPARE two operands of one type.
      QCOMPARE(control->parentWidget(), static_cast<QWidget*>(&window));
      // UpLoad_Button, for instance, has its centre at about (752, 240), well inside the panel.
      // The topmost widget there may be the panel or something placed on it; either one covers the
      // button.
      QWidget* seen = window.childAt(control->geometry().center());
      QVERIFY2(seen == panel || panel->isAncestorOf(seen), name);
    }
    // Each edit box covers its raw box.
    for (const app::EditBoxPair& pair : app::EditBoxPairs()) {
      QWidget* edit = window.Control(pair.editBox);
      QCOMPARE(window.Control(pair.rawBox)->geometry(), edit->geometry());
      // The centre is converted to window coordinates because the edit box may sit inside another
      // container. The widget found may also be an inner part of the edit box, hence the ancestor
      // test.
      QWidget* seen = window.childAt(edit->mapTo(&window, edit->rect().center()));
      QVERIFY2(seen == edit || edit->isAncestorOf(seen), pair.editBox);
    }
    // The display panel lies right of the client area, the encryption frame below it.
    QCOMPARE(window.Control("Frame2")->geometry(), QRect(824, 312, 169, 401));
    QVERIFY(window.Control("fraDataEncryption")->y() >= panel->height());
    // These two are hidden explicitly: isHidden() is true although the window is shown.
    QVERIFY(window.Control("DownLanguage")->isHidden());
    QVERIFY(window.Control("Command17")->isHidden());
  }

  // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel, and a left edge of 80
  // pixels answers to 1200 twips. The rectangles give x, y, width and height, with the position
  // relative to the parent.
  void geometryComesFromTheTwipFigures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("Picture1") << "Picture1" << QRect(0, 0, 945, 449);
    QTest::newRow("package_prefix_01") << "package_prefix_01" << QRect(80, 40, 169, 41);
    QTest::newRow("txtTK3ErrMsg_01") << "txtTK3ErrMsg_01" << QRect(432, 184, 105, 41);
    QTest::newRow("txtFailedPrefix_01") << "txtFailedPrefix_01" << QRect(312, 264, 225, 41);
    QTest::newRow("info") << "info" << QRect(80, 320, 457, 73);
    QTest::newRow("fraLanguage") << "fraLanguage" << QRect(552, 8, 241, 97);
    QTest::newRow("Command13") << "Command13" << QRect(688, 408, 105, 33);
    QTest::newRow("UpLoad_Button") << "UpLoad_Button" << QRect(680, 224, 145, 33);
  }

  void geometryComesFromTheTwipFigures() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QCOMPARE(window_->Control(name)->geometry(), pixels);
  }

  // Pressing Tab must lead through the edit boxes and not into the raw boxes beneath them, where
  // the user would type without seeing it.
  void focusChainFollowsTheTableAndSkipsRawBoxes() {
    apptest::WindowFixture fixture;
    app::Form1Selvor& window = fixture.Open();
    QStringList chain;
    QWidget* widget = window.Control("package_prefix_01");
    // Qt's focus chain is a ring, so the walk ends on coming back to its first widget. The body
    // runs before the test because start and end are the same.
    do {
      // The ring also contains inner widgets that are no controls of the window; looking the name
      // up and comparing the pointers filters them out. Enabled state plays no part, so disabled
      // controls are listed too.
      const bool control = window.Control(widget->objectName()) == widget;
      if (control && (widget->focusPolicy() & Qt::TabFocus)) {
        chain << widget->objectName();
      }
      widget = widget->nextInFocusChain();
    } while (widget != window.Control("package_prefix_01"));

    QCOMPARE(chain.mid(0, 5), (QStringList{"package_prefix_01", "package_suffix_01",
                                           "tk1_prefix_01", "tk1_suffix_01", "txtTK1ErrMsg_01"}));
    for (const app::EditBoxPair& pair : app::EditBoxPairs()) QVERIFY(!chain.contains(pair.rawBox));
    // The controls nobody sees are reached through the focus order, in table order.
    const qsizetype exit = chain.indexOf("Command13");
    const qsizetype key = chain.indexOf("txtEncryptionKey");
    const qsizetype option = chain.indexOf("Option1_0");
    const qsizetype upload = chain.indexOf("UpLoad_Button");
    const qsizetype backlight = chain.indexOf("Command10");
    // indexOf() gives -1 for a missing name. Testing the first index against 0 is enough, since
    // each later one has to be greater than the one before it, so a -1 anywhere breaks the chain.
    QVERIFY(exit >= 0 && exit < key && key < option && option < upload && upload < backlight);
  }
};

QTEST_MAIN(Form1StartupTest)
#include "form1_startup_test.moc"
