// The main window as start-up leaves it, before Timer1's first tick.

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/classic_text_box.h"
#include "app/main_window_controls.h"
#include "app/path_box.h"
#include "session/setting_table.h"
#include "window_fixture.h"

namespace {

// QAbstractButton covers push buttons, radio buttons and check boxes alike. Any other kind of
// control, and a null pointer, gives an empty string, so a missing control fails the caption check
// instead of crashing it.
QString CaptionOf(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  return {};
}

// The list's items from first to last, so that a comparison covers their order as well as their
// texts.
QStringList Entries(QComboBox* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

}  // namespace

// Tests that store settings, show the window or depend on Timer1 not having fired open a window of
// their own. Timers of one thread fire whenever any test lets events through, so the shared window
// may have had its first tick by the time a later test looks at it.
class MainWindowStartupTest : public QObject {
  Q_OBJECT

  // One window for the checks that only read the start-up state.
  apptest::WindowFixture fixture_;
  // Points into fixture_, which owns the window. It is null until initTestCase has run.
  app::MainWindow* window_ = nullptr;

 private slots:
  // Qt Test calls this once, before the first test and its data rows. Open is used and not
  // OpenAndConnect, since the start-up state is wanted before the window has looked for a reader.
  void initTestCase() { window_ = &fixture_.Open(); }

  // Qt Test runs versionSuffix once for each row added here. The column names and types must match
  // the QFETCH lines there.
  void versionSuffix_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("1.0 revision 3") << 1 << 0 << 3 << " V1.0R3";
    QTest::newRow("revision 12") << 1 << 0 << 12 << " V1.0R12";
    // The minor number is written as a plain 10, not as a fraction, and a revision of 0 is still
    // written out. The leading space in each suffix separates it from the title it is appended to.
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
    app::MainWindow& window = fixture.Open();
    QCOMPARE(window.objectName(), QString("Form1_Selvor"));
    QCOMPARE(window.windowTitle(), QString("MagStripe Card Reader Configuration Utility V1.0R3"));
    // Equal minimum and maximum sizes fix the window at 802 by 450, which is why it also has no
    // maximize button.
    QCOMPARE(window.minimumSize(), QSize(802, 450));
    QCOMPARE(window.maximumSize(), QSize(802, 450));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
  }

  void listsAndTheirSelections() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    for (const char* name : {"tk1_mode", "tk2_mode", "tk3_mode"}) {
      auto* list = apptest::ControlAs<QComboBox>(window, name);
      QCOMPARE(Entries(list), (QStringList{"Disable", "Required", "Enable"}));
      QCOMPARE(list->currentText(), QString("Enable"));
      // Not editable, so the operator can choose only one of the three entries and never type
      // another.
      QVERIFY(!list->isEditable());
    }
    auto* order = apptest::ControlAs<QComboBox>(window, "output_order");
    QCOMPARE(Entries(order), (QStringList{"TK1-TK2-TK3", "TK1-TK3-TK2", "TK2-TK1-TK3",
                                          "TK2-TK3-TK1", "TK3-TK1-TK2", "TK3-TK2-TK1"}));
    QCOMPARE(order->currentText(), QString("TK1-TK2-TK3"));
  }

  void boxLimitsAndStartTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("text");
    // The edit boxes come from the table itself, so a new entry gets its row here without a change
    // to this test. Its name is passed on as a C string, which requires the text behind the view
    // to end in a null character.
    for (const session::SettingEntry& pair : session::CardTextTable()) {
      QTest::newRow(pair.control.data()) << pair.control.data() << 31 << QByteArray();
    }
    // The raw boxes of the package and track texts hold 127 characters, against 31 in the edit
    // boxes that belong to them.
    for (const char* raw : {"package_prefix", "package_suffix", "tk1_prefix", "tk1_suffix",
                            "tk2_prefix", "tk2_suffix", "tk3_prefix", "tk3_suffix"}) {
      QTest::newRow(raw) << raw << 127 << QByteArray();
    }
    // These raw boxes have the same limit as their edit boxes, 31, so they cannot share the list
    // above.
    for (const char* raw :
         {"txtOKPrefix", "txtFailedPrefix", "txtTK1ErrMsg", "txtTK2ErrMsg", "txtTK3ErrMsg"}) {
      QTest::newRow(raw) << raw << 31 << QByteArray();
    }
    // One character each: the usual start sentinels of the three magnetic stripe tracks, and below
    // them the end sentinel that all three share.
    QTest::newRow("tk1_ss") << "tk1_ss" << 1 << QByteArray("%");
    QTest::newRow("tk2_ss") << "tk2_ss" << 1 << QByteArray(";");
    QTest::newRow("tk3_ss") << "tk3_ss" << 1 << QByteArray("+");
    QTest::newRow("tk1_es") << "tk1_es" << 1 << QByteArray("?");
    QTest::newRow("tk2_es") << "tk2_es" << 1 << QByteArray("?");
    QTest::newRow("tk3_es") << "tk3_es" << 1 << QByteArray("?");
    // The start text fills the box exactly, so the operator has to remove or replace characters to
    // type a new key.
    QTest::newRow("txtEncryptionKey") << "txtEncryptionKey" << 16 << QByteArray("HV47-PLOMBER-XQT");
    QTest::newRow("TextUp") << "TextUp" << 127 << QByteArray();
    QTest::newRow("TextDown") << "TextDown" << 127 << QByteArray();
    QTest::newRow("Text_Row") << "Text_Row" << 1 << QByteArray();
    QTest::newRow("Text_Line") << "Text_Line" << 2 << QByteArray();
    QTest::newRow("Text_Lcd_Data") << "Text_Lcd_Data" << 40 << QByteArray();
    // A limit of 0 does not keep the window from writing its messages into this line.
    QTest::newRow("info") << "info" << 0 << QByteArray();
  }

  void boxLimitsAndStartTexts() {
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(QByteArray, text);
    app::ClassicTextBox* box = apptest::TextBox(*window_, name);
    QVERIFY(box);
    // MaxLength returns a size_t, while the column holds an int; the cast keeps both sides of
    // QCOMPARE the same type, which it requires.
    QCOMPARE(box->MaxLength(), static_cast<std::size_t>(limit));
    QCOMPARE(QByteArray::fromStdString(box->Text()), text);
  }

  // A setting added to the table without its control, or with a control of another length, fails
  // here.
  void everySettingHasItsControl() {
    // Passes the length explicitly, so a view that does not end in a null character is converted
    // correctly too.
    const auto latin1 = [](std::string_view text) {
      return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    };
    for (const session::SettingEntry& entry : session::SettingTable()) {
      const QString name = latin1(entry.control);
      // A setting takes one of three shapes. A limit above 0 means a text box with just that
      // limit; otherwise the name belongs to a drop-down list; failing that, it must stand for a
      // pair of radio buttons, numbered 0 and 1 through ArrayElementName.
      if (entry.limit > 0) {
        app::ClassicTextBox* box = apptest::TextBox(*window_, name);
        QVERIFY2(box, qPrintable(name));
        QCOMPARE(box->MaxLength(), entry.limit);
      } else if (!apptest::ControlAs<QComboBox>(*window_, name)) {
        for (int option = 0; option < 2; ++option) {
          const std::string element = app::ArrayElementName(std::string(entry.control), option);
          QVERIFY2(apptest::ControlAs<QRadioButton>(*window_, QString::fromStdString(element)),
                   element.c_str());
        }
      }
      // An empty rawBox means the setting has none. Where there is one, its limit is kept apart
      // from the edit box's, since the two can differ, as 31 and 127 do for the track texts.
      if (!entry.rawBox.empty()) {
        app::ClassicTextBox* raw = apptest::TextBox(*window_, latin1(entry.rawBox));
        QVERIFY2(raw, entry.rawBox.data());
        QCOMPARE(raw->MaxLength(), entry.rawLimit);
      }
    }
  }

  void encryptionKeyComesFromTheInstallationSetting() {
    apptest::WindowFixture fixture;
    // Stored before Open, because the window fills the box while it is being built. The value has
    // 20 characters and the box takes 16, so the last four are cut off and the text ends in F.
    fixture.settings->setValue("Encryption/DefaultKey", "0123456789ABCDEFGHIJ");
    QCOMPARE(apptest::TextBox(fixture.Open(), "txtEncryptionKey")->Text(),
             std::string("0123456789ABCDEF"));
  }

  void keyCodeFileDefaultsBesideTheProgram() {
    apptest::WindowFixture fixture;
    auto* keyFile = apptest::ControlAs<QLineEdit>(fixture.Open(), "txtKeyFile");
    // The expected path is put together with the platform's own separators, so the comparison
    // holds with slashes and with backslashes. On Linux it is /opt/msr/germany.key.
    QCOMPARE(keyFile->text(),
             QDir::toNativeSeparators("/opt/msr") + QDir::separator() + "germany.key");
    QVERIFY(keyFile->isReadOnly());
  }

  void keyCodeFileComesFromTheUserSetting() {
    apptest::WindowFixture fixture;
    // The characters outside Latin-1 show that the path goes through the settings and the box
    // without loss.
    const QString stored = QString::fromUtf8("/home/操作員/layouts/swiss.key");
    fixture.settings->setValue("KeyCode/File", stored);
    QCOMPARE(apptest::ControlAs<QLineEdit>(fixture.Open(), "txtKeyFile")->text(), stored);
  }

  void enabledStateBeforeTheFirstTick() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    // The whole table is compared with this list, in both directions: a control named here must be
    // disabled and every other one enabled. After a search that finds no reader the picture is
    // quite different, with only the background and Refresh left enabled.
    const QStringList disabled = {"Command1",   "Command4",    "Command6",  "Command7",
                                  "Command8",   "Command9",    "Command10", "Command15",
                                  "txtKeyFile", "DownLoad_All"};
    for (const app::ControlSpec& entry : app::MainWindowControls()) {
      const QString name = QString::fromStdString(entry.name);
      QVERIFY2(apptest::Control(window, name)->isEnabled() == !disabled.contains(name),
               qPrintable(name));
    }
  }

  void onlySelectAndTheKeyFileCarryTheTag() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    QStringList tagged;
    for (const app::ControlSpec& entry : app::MainWindowControls()) {
      QWidget* control = apptest::Control(window, QString::fromStdString(entry.name));
      // A control without the property gives an invalid QVariant, whose string is empty, so it is
      // not counted.
      if (control->property("tag").toString() == "X") tagged << control->objectName();
    }
    // The order is that of the control table, where the file box comes before its button.
    QCOMPARE(tagged, (QStringList{"txtKeyFile", "Command15"}));
  }

  void windowVariablesTimerAndTables() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    QCOMPARE(window.SelectedKey(), 0);
    QCOMPARE(window.EncryptEnabled(), 1);
    // The first edit box is current from the start, so the ASCII table has a box to work on before
    // the operator has clicked one.
    QCOMPARE(window.CurrentEditBox(), apptest::TextBox(window, "package_prefix_01"));
    // Active and single-shot together mean that the tick is still to come and will come once. Only
    // a window just opened can show this.
    QVERIFY(apptest::Timer1(window)->isActive());
    QVERIFY(apptest::Timer1(window)->isSingleShot());
    QCOMPARE(apptest::Timer1(window)->interval(), 100);
    QVERIFY(!window.Session().CommandBuffer());
    // Upper-case A: Shift and usage 4; in the German table z has usage 28.
    QCOMPARE(window.Session().EnglishTable()[2 * 65], 1);
    QCOMPARE(window.Session().EnglishTable()[2 * 65 + 1], 4);
    // The tables hold two numbers for each character: the modifier at twice its code and the key
    // usage right after it. For z, code 122, the usage stands at 245. In the USB HID tables 28 is
    // the key that types y on a US keyboard, and a German layout has z there.
    QCOMPARE(window.Session().AlternateTable()[2 * 122 + 1], 28);
  }

  void optionsAndChecks() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    QVERIFY(apptest::ControlAs<QRadioButton>(window, "language_0")->isChecked());
    QVERIFY(!apptest::ControlAs<QRadioButton>(window, "language_1")->isChecked());
    QVERIFY(apptest::ControlAs<QRadioButton>(window, "optDataEncription_0")->isChecked());
    QVERIFY(!apptest::ControlAs<QRadioButton>(window, "optDataEncription_1")->isChecked());
    // All 128 buttons must exist, from 0 to 127, each captioned with its own number. The check on
    // every one of them also proves that exactly one is selected.
    for (int index = 0; index < 128; ++index) {
      auto* option = apptest::ControlAs<QRadioButton>(window, QString("Option1_%1").arg(index));
      QVERIFY(option);
      QCOMPARE(option->text(), QString::number(index));
      // The grid shows SelectedKey, 0 at start.
      QCOMPARE(option->isChecked(), index == 0);
    }
    QCOMPARE(window.SelectedKey(), 0);
    QVERIFY(apptest::ControlAs<QCheckBox>(window, "Checkup")->isChecked());
    QVERIFY(apptest::ControlAs<QCheckBox>(window, "Checkdown")->isChecked());
  }

  void captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Captions are compared whole, so spaces count as well, such as the one that ends the function
    // key label.
    const std::pair<const char*, const char*> captions[] = {
        {"Command14", "Refresh"},
        {"Command12", "Load Settings..."},
        {"Command11", "Save Settings..."},
        {"Command_card", "Update"},
        {"Command16", "ASCII Table..."},
        {"Command13", "Exit"},
        {"Command15", "Select..."},
        {"DownLanguage", "Update"},
        {"language_0", "English"},
        {"language_1", "Others"},
        {"optDataEncription_1", "Yes"},
        {"optDataEncription_0", "No"},
        {"lblEncryptionKey", "Encrption Key (16 chars):"},
        {"lblLog", "Log::"},
        {"Command3", "鍵盤編程"},
        {"Command5", "清空"},
        {"UpLoad_Button", "讀取編程數據"},
        {"DownLoad_All", "全部下載"},
        {"lblLayerUp", "第2層"},
        {"lblLayerDown", "第1層"},
        {"lblFunctionKeys", "功 能 鍵 "},
        {"lblKeypad", "小鍵盤"},
        {"lblLayerKeys", "切換層"},
        {"Command1", "清屏"},
        {"Label23", "行位置(0~1)"},
        {"Label25", "列位置(0~19)"},
        {"Command4", "設定游標位置"},
        {"Command6", "讀取游標位置"},
        {"Command7", "設定顯示內容"},
        {"Command8", "讀取顯示內容"},
        {"Command9", "背光開"},
        {"Command10", "背光關"},
        {"Command2_0", "F1"},
        {"Command2_12", "PrintScreenSysRq"},
        {"Command2_39", "SpaceBar"},
        {"Command2_40", "Pad /"},
        {"Command2_54", "Pad 0"},
        {"Command2_55", "Pad 9"},
        {"Command2_56", "LayerLock"}};
    // The captions are UTF-8 in the source, so they are converted with fromUtf8; fromLatin1 would
    // garble the Chinese ones.
    for (const auto& [name, caption] : captions) {
      QTest::newRow(name) << name << QString::fromUtf8(caption);
    }
  }

  void captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(CaptionOf(apptest::Control(*window_, name)), caption);
  }

  void specialKeyButtonsAreNumberedZeroToFiftySix() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    // There are 57 buttons, and each must carry its own number in the index property, matching the
    // number in its name.
    for (int index = 0; index <= 56; ++index) {
      QWidget* button = apptest::Control(window, QString("Command2_%1").arg(index));
      QVERIFY(button);
      QCOMPARE(button->property("index").toInt(), index);
    }
    // Control returns null for a name it does not find, which here proves that the row of buttons
    // ends at 56.
    QVERIFY(!apptest::Control(window, "Command2_57"));
  }

  void aLongKeyCodeFilePathShowsItsStartAndItsFileNameAndAllOfItAsATooltip() {
    apptest::WindowFixture fixture;
    // 224 characters in all, with a long directory name in the middle and the useful parts at both
    // ends, far more than the box can show.
    const QString path = "/tmp/" + QString(200, 'k') + "/layouts/french.key";
    fixture.settings->setValue("KeyCode/File", path);
    app::MainWindow& window = fixture.Open();
    window.show();
    auto* box = apptest::ControlAs<app::PathBox>(window, "txtKeyFile");
    QVERIFY(box);
    // The shortening concerns only what is drawn. The text itself stays whole, so code that reads
    // the box gets a path that can be opened.
    QCOMPARE(box->text(), path);
    // The middle gives way.
    const QString shown = box->ShownText();
    // The start, the file name and the ellipsis character must all be there. The length check
    // rules out a text that merely gained an ellipsis.
    QVERIFY2(shown.startsWith("/tmp/k") && shown.endsWith("french.key") &&
                 shown.contains(QChar(0x2026)) && shown.size() < path.size(),
             qPrintable(shown));
    QCOMPARE(box->toolTip(), path);
    // A screen reader reads the whole path.
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value), path);
  }

  void readerToolsLiveInTheirOwnWindowClosedAtStart() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    window.show();
    QWidget* tools = apptest::Control(window, "ReaderTools");
    // Found from the main window by name, yet a window of its own, so its controls take no room in
    // the main one and are out of sight until it is opened.
    QVERIFY(tools && tools->isWindow());
    QVERIFY(!tools->isVisible());
    for (const char* name :
         {"UpLoad_Button", "DownLoad_All", "Option1_0", "TextUp", "Command2_0", "Command3",
          "Frame2", "Command10", "fraDataEncryption", "txtEncryptionKey"}) {
      QWidget* control = apptest::Control(window, name);
      // QWidget::window gives the nearest ancestor that is a window. For these controls that must
      // be the tools window, even though they are looked up from the main one.
      QVERIFY2(control && control->window() == tools, name);
    }
    // Each edit box covers its raw box.
    for (const session::SettingEntry& pair : session::CardTextTable()) {
      QWidget* edit = apptest::Control(window, pair.control.data());
      QCOMPARE(apptest::Control(window, pair.rawBox.data())->geometry(), edit->geometry());
      // Equal geometry alone does not tell which box lies on top. childAt gives the uppermost
      // visible child at the edit box's center, which may be the box or a part inside it, such as
      // its viewport; the raw box there would fail.
      QWidget* seen = window.childAt(edit->mapTo(&window, edit->rect().center()));
      QVERIFY2(seen == edit || edit->isAncestorOf(seen), pair.control.data());
    }
    // The tools window lays them out in its groups.
    QCOMPARE(apptest::Control(window, "Frame2")->parentWidget()->objectName(),
             QString("grpDisplay"));
    QCOMPARE(apptest::Control(window, "UpLoad_Button")->parentWidget()->objectName(),
             QString("grpProgrammedData"));
    // isHidden is true only for a widget hidden itself. isVisible would be false for anything in a
    // closed window too and would prove nothing here.
    QVERIFY(apptest::Control(window, "DownLanguage")->isHidden());
    QVERIFY(apptest::Control(window, "Command17")->isHidden());
  }

  void theShortcutAndTheContextMenuOpenTheReaderTools() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    window.show();
    window.activateWindow();
    // Shortcuts act only in the active window, so the key press below has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* tools = apptest::Control(window, "ReaderTools");

    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(tools->isVisible());
    // Closing only hides the tools window: the same pointer is used afterwards, and the menu
    // action shows the window again.
    tools->close();
    QVERIFY(!tools->isVisible());

    QWidget* panel = apptest::Control(window, "Picture1");
    QCOMPARE(panel->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The tools, then "What the reader types".
    QCOMPARE(panel->actions().size(), 2);
    QCOMPARE(panel->actions()[0]->shortcut(), QKeySequence("Ctrl+K"));
    QCOMPARE(panel->actions()[1]->shortcut(), QKeySequence("Ctrl+T"));
    QVERIFY(panel->toolTip().contains("Ctrl+K"));
    panel->actions()[0]->trigger();
    QVERIFY(tools->isVisible());
  }

  void geometryComesFromTheTwipFigures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // The rectangles are relative to the parent, in pixels; at 96 dpi a pixel is 15 twips. The
    // background is 945 wide in a window of 802, so it runs past the right edge and leaves no gap
    // there.
    QTest::newRow("Picture1") << "Picture1" << QRect(0, 0, 945, 449);
    QTest::newRow("package_prefix_01") << "package_prefix_01" << QRect(80, 40, 169, 41);
    QTest::newRow("txtTK3ErrMsg_01") << "txtTK3ErrMsg_01" << QRect(432, 184, 105, 41);
    QTest::newRow("txtFailedPrefix_01") << "txtFailedPrefix_01" << QRect(312, 264, 225, 41);
    QTest::newRow("info") << "info" << QRect(80, 320, 457, 73);
    QTest::newRow("fraLanguage") << "fraLanguage" << QRect(552, 8, 241, 97);
    // Ends at 688 + 105 = 793, inside the window's 802.
    QTest::newRow("Command13") << "Command13" << QRect(688, 408, 105, 33);
  }

  void geometryComesFromTheTwipFigures() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QCOMPARE(apptest::Control(*window_, name)->geometry(), pixels);
  }

  void focusChainCoversOnlyWhatTheOperatorSees() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    QStringList chain;
    QWidget* first = apptest::Control(window, "package_prefix_01");
    // The focus chain is a ring, so the walk starts at the first edit box and stops when it is
    // back there.
    QWidget* widget = first;
    do {
      // Looking the name up again must give this same widget, which leaves out the inner parts of
      // controls that also stand in the ring. isHidden is used because the window is not shown,
      // and isVisible would reject every control.
      const bool control = apptest::Control(window, widget->objectName()) == widget;
      if (control && (widget->focusPolicy() & Qt::TabFocus) && !widget->isHidden()) {
        chain << widget->objectName();
      }
      widget = widget->nextInFocusChain();
    } while (widget != first);

    // The chain is the table's order, of the controls the operator can tab to.
    QStringList tableOrder;
    for (const app::ControlSpec& entry : app::MainWindowControls()) {
      QWidget* control = apptest::Control(window, QString::fromStdString(entry.name));
      // The same conditions plus the right window. The walk above does not test the window, so a
      // control of the tools window that slipped into this ring would make the two lists differ.
      if (control->window() == &window && (control->focusPolicy() & Qt::TabFocus) &&
          !control->isHidden()) {
        tableOrder << control->objectName();
      }
    }
    QCOMPARE(chain, tableOrder);

    // It reads the window: the boxes row by row, the information line, the frames on the right,
    // then the buttons.
    const qsizetype info = chain.indexOf("info");
    // indexOf gives -1 for a missing name, so this requires both that the line is in the chain and
    // that boxes come before it.
    QVERIFY(info > 0);
    // The pair has y first, so places compare by row and then from left to right: a box at y 40
    // comes before one at y 184 wherever they lie across. mapTo brings controls with different
    // parents onto the window's own coordinates.
    const auto place = [&window](const QString& name) {
      const QPoint at = apptest::Control(window, name)->mapTo(&window, QPoint());
      return std::pair(at.y(), at.x());
    };
    QStringList boxes = chain.mid(0, info);
    QStringList rowByRow = boxes;
    // The stable sort leaves controls at equal places in chain order, so a difference below always
    // means a box out of its row.
    std::stable_sort(rowByRow.begin(), rowByRow.end(),
                     [&place](const QString& a, const QString& b) { return place(a) < place(b); });
    QCOMPARE(boxes, rowByRow);
    for (const QString& name : boxes) {
      QVERIFY2(qobject_cast<app::ClassicTextBox*>(apptest::Control(window, name)),
               qPrintable(name));
    }
    // The window's own buttons, not those inside a frame.
    const auto isButton = [&window](const QString& name) {
      const QWidget* control = apptest::Control(window, name);
      return qobject_cast<const QPushButton*>(control) &&
             !qobject_cast<const QGroupBox*>(control->parentWidget());
    };
    const auto firstButton = std::find_if(chain.begin(), chain.end(), isButton);
    // More than info + 1 means that at least one control lies between the information line and the
    // first button: those in the frames on the right.
    QVERIFY(firstButton - chain.begin() > info + 1);
    // Once the buttons begin, nothing else may follow, so no box or list comes after them.
    QVERIFY(std::all_of(firstButton, chain.end(), isButton));
    QCOMPARE(chain.first(), QString("package_prefix_01"));
    QCOMPARE(chain.last(), QString("Command13"));
  }

  void tabbingFromTheInformationLineNeverReachesTheEncryptionKey() {
    apptest::WindowFixture fixture;
    app::MainWindow& window = fixture.Open();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const std::string key = apptest::TextBox(window, "txtEncryptionKey")->Text();
    QWidget* info = apptest::Control(window, "info");
    // The click goes to the viewport, since a scrolling text box receives its mouse events there
    // and not on the outer widget.
    QTest::mouseClick(apptest::TextBox(window, "info")->viewport(), Qt::LeftButton);
    info->setFocus();
    QStringList reached;
    for (int tab = 0; tab < 60; ++tab) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      // Checked before the pointer is used. The next check fails as soon as one Tab leaves the
      // main window, so the step that went wrong is the one reported.
      QVERIFY(focus);
      QCOMPARE(focus->window(), static_cast<QWidget*>(&window));
      reached << focus->objectName();
    }
    // Edits whatever has the focus after the last Tab. If that were the key box, four characters
    // would be deleted and replaced, and the comparison below would show it even if the names
    // collected had missed it.
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), "QQQQ");
    QCOMPARE(apptest::TextBox(window, "txtEncryptionKey")->Text(), key);
    QVERIFY(!reached.contains("txtEncryptionKey"));
    QVERIFY(!reached.contains("Command10"));
  }
};

QTEST_MAIN(MainWindowStartupTest)
#include "main_window_startup_test.moc"
