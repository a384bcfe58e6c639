// The windows as assistive tools see them through Qt's accessibility interfaces: every box the
// operator types into is editable text, edits made through the interface keep the boxes' rules,
// the raw boxes are not in the tree, and the information and status lines announce each message.

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QtTest>

#include "app/accessibility.h"
#include "app/control_code_picker.h"
#include "app/reader_tools_window.h"
#include "emulated_reader_window.h"
#include "session/setting_table.h"
#include "window_fixture.h"

namespace {

// The notification a line raises for its messages.
QAccessibleInterface* NotificationOf(QWidget* line) {
  auto* live = line->findChild<app::LiveRegion*>(QString(), Qt::FindDirectChildrenOnly);
  return live ? live->Notification() : nullptr;
}

// Every interface below `root`, depth first.
void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& into) {
  into << root;
  for (int i = 0; i < root->childCount(); ++i) {
    if (QAccessibleInterface* child = root->child(i)) Walk(child, into);
  }
}

QStringList TypedIntoBoxes() {
  QStringList names;
  for (const session::SettingEntry& text : session::CardTextTable()) {
    names << QString::fromLatin1(text.control.data(), static_cast<qsizetype>(text.control.size()));
  }
  names << "tk1_ss"
        << "tk2_ss"
        << "tk3_ss"
        << "tk1_es"
        << "tk2_es"
        << "tk3_es"
        << "TextUp"
        << "TextDown"
        << "Text_Lcd_Data"
        << "Text_Row"
        << "Text_Line"
        << "txtEncryptionKey";
  return names;
}

}  // namespace

class WindowAccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyBoxTheOperatorTypesIntoIsEditableText() {
    apptest::EmulatedReaderWindow rig;
    for (const QString& name : TypedIntoBoxes()) {
      QAccessibleInterface* box =
          QAccessible::queryAccessibleInterface(apptest::Control(rig.Window(), name));
      QVERIFY2(box, qPrintable(name));
      QCOMPARE(box->role(), QAccessible::EditableText);
      QVERIFY2(box->state().editable, qPrintable(name));
      QVERIFY2(!box->state().readOnly, qPrintable(name));
      QVERIFY2(box->editableTextInterface(), qPrintable(name));
    }
  }

  // An assistive tool's insert goes through the box's rules: cut to the limit, and refused for a
  // character the code page cannot carry.
  void anEditThroughTheInterfaceKeepsTheRules() {
    apptest::EmulatedReaderWindow rig;
    app::ClassicTextBox* box = apptest::TextBox(rig.Window(), "tk1_prefix_01");
    box->SetText("ab");
    QAccessibleEditableTextInterface* edit =
        QAccessible::queryAccessibleInterface(box)->editableTextInterface();
    edit->insertText(1, QString(40, 'x'));
    // As much as fits, as typing gives.
    const std::string cut = std::string(1, 'a').append(29, 'x').append(1, 'b');
    QTRY_COMPARE(box->Text(), cut);
    QCOMPARE(box->toPlainText(), QString::fromStdString(box->Text()));

    box->SetText("ab");
    edit->insertText(2, QString::fromUtf8("\u4e2d"));
    QTRY_COMPARE(box->toPlainText(), QStringLiteral("ab"));
    QCOMPARE(box->Text(), std::string("ab"));

    edit->deleteText(0, 1);
    QTRY_COMPARE(box->Text(), std::string("b"));
  }

  void theRawBoxesAreNotInTheTree() {
    apptest::EmulatedReaderWindow rig;
    QList<QAccessibleInterface*> all;
    Walk(QAccessible::queryAccessibleInterface(&rig.Window()), all);
    QStringList seen;
    for (QAccessibleInterface* node : all) {
      if (node->object()) seen << node->object()->objectName();
    }
    for (const session::SettingEntry& text : session::CardTextTable()) {
      const QString raw =
          QString::fromLatin1(text.rawBox.data(), static_cast<qsizetype>(text.rawBox.size()));
      const QString edit =
          QString::fromLatin1(text.control.data(), static_cast<qsizetype>(text.control.size()));
      QVERIFY2(!seen.contains(raw), qPrintable(raw));
      QVERIFY2(seen.contains(edit), qPrintable(edit));
    }
  }

  // The information line and the tools window's status line raise each message as a
  // notification at their place, which screen readers announce whatever has the focus (the
  // events themselves reach the screen reader in the test on the accessibility bus).
  void theInformationAndStatusLinesRaiseTheirMessagesAsNotifications() {
    apptest::EmulatedReaderWindow rig;
    QWidget* info = apptest::Control(rig.Window(), "info");
    apptest::TextBox(rig.Window(), "tk1_prefix_01")->setFocus();
    rig.Click("Command_card");
    QAccessibleInterface* said = NotificationOf(info);
    QVERIFY(said);
    QCOMPARE(said->role(), QAccessible::Notification);
    QCOMPARE(said->text(QAccessible::Name), QStringLiteral("MSR Updated."));
    QCOMPARE(said->parent(), QAccessible::queryAccessibleInterface(info));
    QCOMPARE(said->rect(), QAccessible::queryAccessibleInterface(info)->rect());

    rig.OpenTools();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.Window().ReaderTools()));
    rig.Window().ReaderTools().ShowStatus("Display command carried out: clear the screen.");
    QWidget* status = rig.Window().ReaderTools().findChild<QWidget*>("toolsStatus");
    QCOMPARE(NotificationOf(status)->text(QAccessible::Name),
             QStringLiteral("Display command carried out: clear the screen."));
  }

  // The picker's text box is named after the box it edits.
  void thePickerSaysWhichBoxItEdits() {
    apptest::EmulatedReaderWindow rig;
    app::ClassicTextBox* box = apptest::TextBox(rig.Window(), "txtTK3ErrMsg_01");
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    rig.Click("Command16");
    auto* picker = qobject_cast<app::ControlCodePicker*>(QApplication::activeModalWidget());
    QVERIFY(picker);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(picker->TxtMessage());
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Text for Track 3 error message"));
    QCOMPARE(QAccessible::queryAccessibleInterface(picker)->text(QAccessible::Description),
             QStringLiteral("Control codes for Track 3 error message"));
    picker->CancelPicker();
  }
};

QTEST_MAIN(WindowAccessibilityTest)
#include "window_accessibility_test.moc"
