// The main window from the keyboard alone: the picker on the box in focus, the edit boxes'
// menus, the button row's keys, the sentinel boxes, and what the window says while it works
// (the search's progress, a character refused, where its background tooltip shows).

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include "app/control_code_picker.h"
#include "emulated_reader_window.h"
#include "window_fixture.h"

namespace {

QWidget* Focused() {
  return QApplication::focusWidget();
}

app::ControlCodePicker* OpenPicker() {
  return qobject_cast<app::ControlCodePicker*>(QApplication::activeModalWidget());
}

// The edit menu the box shows, once it is open.
QMenu* OpenMenuOf(QWidget* box) {
  return box->findChild<QMenu*>();
}

QStringList EntriesOf(const QMenu* menu) {
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) entries << action->text();
  }
  return entries;
}

bool Activate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// Tab from `from` until `name` has the focus; false when the chain never reaches it.
bool TabTo(QWidget* from, const QString& name) {
  from->setFocus(Qt::TabFocusReason);
  for (int step = 0; step < 80; ++step) {
    if (Focused() && Focused()->objectName() == name) return true;
    QTest::keyClick(Focused(), Qt::Key_Tab);
  }
  return false;
}

}  // namespace

class MainWindowKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    if (QWidget* picker = OpenPicker()) picker->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The picker's key works on the box in focus, which Tab reached; the box the mouse last
  // clicked stays the one "ASCII Table..." works on.
  void thePickerKeyOpensThePickerOnTheBoxInFocus() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(Activate(rig.Window()));
    auto* first = apptest::TextBox(rig.Window(), "package_prefix_01");
    auto* target = apptest::TextBox(rig.Window(), "tk2_suffix_01");
    target->SetText("abc");
    QVERIFY(TabTo(first, "tk2_suffix_01"));
    QTest::keyClick(target, Qt::Key_F4);
    app::ControlCodePicker* picker = OpenPicker();
    QVERIFY(picker);
    QCOMPARE(picker->TxtMessage()->Text(), std::string("abc"));
    QCOMPARE(picker->TxtMessage()->accessibleName(), QStringLiteral("Text for Track 2 suffix"));
    auto* said = picker->findChild<QLabel*>("lblEditedBox");
    QVERIFY(said && said->isVisible());
    QCOMPARE(said->text(), QStringLiteral("For: Track 2 suffix"));
    picker->InsertControlCode(27);
    picker->ConfirmPicker();
    QCOMPARE(target->Text(), std::string("<0x1B>abc"));
    QCOMPARE(rig.Window().CurrentEditBox(), first);
  }

  // The menu key opens the box's menu at the caret: Undo and Redo as Ctrl+Z and Ctrl+Y, the
  // editing entries, and the picker for this box.
  void theMenuKeyOpensTheEditMenuWithUndoRedoAndThePicker() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(Activate(rig.Window()));
    auto* box = apptest::TextBox(rig.Window(), "tk1_prefix_01");
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Menu);
    QMenu* menu = OpenMenuOf(box);
    QVERIFY(menu);
    QCOMPARE(EntriesOf(menu), QStringList({"Undo", "Redo", "Cut", "Copy", "Paste", "Delete",
                                           "Select All", "ASCII Table..."}));
    QVERIFY(menu->actions().at(0)->isEnabled());
    QVERIFY(!menu->actions().at(1)->isEnabled());
    menu->actions().at(0)->trigger();
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(box->Text(), std::string("a"));

    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    menu = OpenMenuOf(box);
    QVERIFY(menu);
    QVERIFY(menu->actions().at(1)->isEnabled());
    for (QAction* action : menu->actions()) {
      if (action->text() == "ASCII Table...") action->trigger();
    }
    menu->close();
    QVERIFY(OpenPicker());
    QCOMPARE(OpenPicker()->TxtMessage()->Text(), std::string("a"));
  }

  // The button row's keys press the buttons; the captions stay as they are.
  void theButtonRowHasKeysWithoutNewCaptions() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(Activate(rig.Window()));
    struct Case {
      const char* name;
      const char* caption;
      QKeySequence key;
    };
    const Case cases[] = {{"Command14", "Refresh", QKeySequence(Qt::Key_F5)},
                          {"Command12", "Load Settings...", QKeySequence("Ctrl+O")},
                          {"Command11", "Save Settings...", QKeySequence("Ctrl+S")},
                          {"Command_card", "Update", QKeySequence("Ctrl+U")}};
    for (const Case& c : cases) {
      auto* button = apptest::ControlAs<QPushButton>(rig.Window(), c.name);
      QCOMPARE(button->text(), QString::fromLatin1(c.caption));
      QCOMPARE(button->shortcut(), c.key);
    }
    // From an edit box, where the keys are typed.
    auto* box = apptest::TextBox(rig.Window(), "tk1_prefix_01");
    box->setFocus(Qt::TabFocusReason);
    QTest::keySequence(box, QKeySequence("Ctrl+U"));
    QTRY_COMPARE(rig.Info(), QStringLiteral("MSR Updated."));
    const auto lastDialog = [&rig] {
      const auto& calls = rig.fixture.dialogs->calls;
      return calls.empty() ? QString() : calls.back().kind;
    };
    QTest::keySequence(box, QKeySequence("Ctrl+S"));
    QTRY_COMPARE(lastDialog(), QStringLiteral("Save"));
    QTest::keySequence(box, QKeySequence("Ctrl+O"));
    QTRY_COMPARE(lastDialog(), QStringLiteral("Open"));
    const std::size_t steps = rig.fixture.connectSteps.size();
    QTest::keySequence(box, QKeySequence(Qt::Key_F5));
    QTRY_COMPARE(rig.fixture.connectSteps.size(), steps + 1);
    QCOMPARE(box->Text(), std::string());
  }

  // Tab into a sentinel box selects its character, so typing replaces it; a click places the
  // caret as ever.
  void aSentinelBoxSelectsItsCharacterOnTheWayIn() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(Activate(rig.Window()));
    auto* sentinel = apptest::TextBox(rig.Window(), "tk1_ss");
    QVERIFY(TabTo(apptest::TextBox(rig.Window(), "txtFailedPrefix_01"), "tk1_ss"));
    QCOMPARE(sentinel->SelLength(), std::size_t{1});
    QTest::keyClicks(sentinel, "#");
    QCOMPARE(sentinel->Text(), std::string("#"));
  }

  // A character the code page cannot carry leaves the box as it was and says why beside it.
  void aCharacterOutsideTheCodePageIsRefusedVisibly() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(Activate(rig.Window()));
    auto* box = apptest::TextBox(rig.Window(), "tk1_prefix_01");
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "ab");
    QSignalSpy refused(box, &app::ClassicTextBox::inputRefused);
    // Typed on a key, and committed by an input method.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUtf8("\u4e2d"),
                        Qt::NoModifier);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("x\u4e2d"));
    QApplication::sendEvent(box, &committed);
    QCOMPARE(box->Text(), std::string("ab"));
    QCOMPARE(refused.size(), 2);
    const QString reason = refused.at(0).at(0).toString();
    QVERIFY2(reason.contains(QString::fromUtf8("\u4e2d")) && reason.contains("Windows-1252"),
             qPrintable(reason));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), reason);
  }

  // The background's tooltip shows over the background, not over a control that has none.
  void theBackgroundTooltipShowsOnlyOverTheBackground() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(Activate(rig.Window()));
    QWidget* panel = apptest::Control(rig.Window(), "Picture1");
    const auto tipAt = [&](QWidget* target, QPoint at) -> QString {
      QToolTip::hideText();
      if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return "still shown";
      QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
      QApplication::sendEvent(target, &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(panel, QPoint(4, 4)),
             QStringLiteral("Right-click here, or press Ctrl+K for the keypad, display and "
                            "encryption tools and Ctrl+T for \"What the reader types\"."));
    for (const char* name : {"tk1_prefix_01", "lblTK1", "Command13"}) {
      QWidget* control = apptest::Control(rig.Window(), name);
      QCOMPARE(tipAt(control, control->rect().center()), QString());
    }
    QCOMPARE(tipAt(apptest::Control(rig.Window(), "Command14"), QPoint(4, 4)),
             QStringLiteral("Refresh (F5)"));
  }

  // During the search the information line says how far it is, with the hourglass up; then the
  // result, as ever.
  void theSearchSaysHowFarItIs() {
    apptest::WindowFixture fixture;
    fixture.bus->AddDevice(apptest::ForeignDevice("sim:other1"));
    fixture.bus->AddDevice(apptest::ForeignDevice("sim:other2"));
    fixture.bus->AddDevice(apptest::ReaderDevice("sim:reader"));
    QStringList said;
    std::vector<bool> hourglass;
    fixture.duringDelay = [&] {
      said << QString::fromStdString(apptest::TextBox(*fixture.window, "info")->Text());
      hourglass.push_back(apptest::HourglassUp());
    };
    fixture.OpenAndConnect();
    QCOMPARE(said, QStringList({"Looking for the reader: interface 1 of 3",
                                "Looking for the reader: interface 2 of 3",
                                "Looking for the reader: interface 3 of 3"}));
    QCOMPARE(hourglass, std::vector<bool>(3, true));
    QCOMPARE(QString::fromStdString(apptest::TextBox(*fixture.window, "info")->Text()),
             QStringLiteral("Device Found"));
  }
};

QTEST_MAIN(MainWindowKeyboardTest)
#include "main_window_keyboard_test.moc"
