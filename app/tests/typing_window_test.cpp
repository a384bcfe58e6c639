// The window "What the reader types" as an operator meets it: opened with Ctrl+T or from the
// background's menu, closed with Escape; the preview follows the main window's boxes with
// nothing sent; a layout chosen from the list checks the table under it; the key code file as
// "Update" reads it, a file that cannot be read said so; the sample card's tracks, an unreadable
// one among them; Tab in reading order, English names, and a size that fits 1024x768.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include "app/typing_window.h"
#include "emulated_reader_window.h"
#include "typing/host_layout.h"

namespace {

app::TypingWindow& Typing(apptest::EmulatedReaderWindow& rig) {
  return rig.Window().Typing();
}

template <typename T>
T* Part(apptest::EmulatedReaderWindow& rig, const char* name) {
  return Typing(rig).findChild<T*>(QString::fromLatin1(name));
}

// Opens the window as Ctrl+T does and waits until it has the keyboard.
bool OpenAndActivate(apptest::EmulatedReaderWindow& rig) {
  rig.Window().activateWindow();
  if (!QTest::qWaitForWindowActive(&rig.Window())) return false;
  QTest::keyClick(&rig.Window(), Qt::Key_T, Qt::ControlModifier);
  if (!QTest::qWaitForWindowExposed(&Typing(rig))) return false;
  Typing(rig).activateWindow();
  return QTest::qWaitForWindowActive(&Typing(rig));
}

// Chooses `name` in the layout list with the keyboard, as an operator would.
bool ChooseLayout(apptest::EmulatedReaderWindow& rig, const QString& name) {
  auto* list = Part<QComboBox>(rig, "cboHostLayout");
  const int index = list->findData(name);
  if (index < 0) return false;
  list->setFocus();
  // Home goes to the detected layout; Down walks the list to the entry.
  QTest::keyClick(list, Qt::Key_Home);
  for (int at = 0; at < index; ++at) QTest::keyClick(list, Qt::Key_Down);
  return list->currentIndex() == index;
}

QString PreviewText(apptest::EmulatedReaderWindow& rig) {
  return Part<QTextBrowser>(rig, "txtPreview")->toPlainText();
}

// The host's text of a part of the preview.
std::u32string TypedOfPart(apptest::EmulatedReaderWindow& rig, const std::string& name) {
  for (const session::PreviewPart& part : Typing(rig).Preview()->parts) {
    if (session::SwipePartName(part.part) == name) return part.Typed();
  }
  return U"(no such part)";
}

bool HasPart(apptest::EmulatedReaderWindow& rig, const std::string& name) {
  for (const session::PreviewPart& part : Typing(rig).Preview()->parts) {
    if (session::SwipePartName(part.part) == name) return true;
  }
  return false;
}

QWidget* Focused() {
  return QApplication::focusWidget();
}

}  // namespace

class TypingWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlTAndTheBackgroundMenuOpenItAndEscapeClosesIt() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    QCOMPARE(Typing(rig).windowTitle(), QString("What the reader types"));
    QCOMPARE(Focused()->objectName(), QString("cboHostLayout"));
    QTest::keyClick(Focused(), Qt::Key_Escape);
    QVERIFY(!Typing(rig).isVisible());

    QAction* fromMenu = nullptr;
    for (QAction* action : apptest::Control(rig.Window(), "Picture1")->actions()) {
      if (action->objectName() == "actTypingWindow") fromMenu = action;
    }
    QVERIFY(fromMenu);
    QCOMPARE(fromMenu->text(), QString("What the reader types..."));
    fromMenu->trigger();
    QVERIFY(Typing(rig).isVisible());
  }

  void thePreviewFollowsAnEditOfAMainWindowBoxAndNothingIsSent() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    QVERIFY(ChooseLayout(rig, "us"));
    QVERIFY(Typing(rig).Preview().has_value());
    QCOMPARE(TypedOfPart(rig, "track 2 prefix"), std::u32string());

    rig.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.Window()));
    rig.Type("tk2_prefix_01", "T2 ");
    QCOMPARE(TypedOfPart(rig, "track 2 prefix"), std::u32string(U"T2 "));
    // The key token of the box, as the reader sends it.
    QVERIFY2(PreviewText(rig).contains("T2<SP>"), qPrintable(PreviewText(rig)));
    QCOMPARE(Typing(rig).Preview()->typed,
             std::u32string(U"%B4111111111111111^TEST/CARD^2912101?T2 ;4111111111111111=2912101?"));
    QVERIFY(rig.Sent().empty());
  }

  void aLayoutFromTheListChecksTheTableUnderIt() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    auto* mistyped = Part<QTreeWidget>(rig, "lstMistyped");
    QVERIFY(ChooseLayout(rig, "us"));
    QCOMPARE(mistyped->topLevelItemCount(), 0);
    QVERIFY(Part<QLabel>(rig, "lblMistypedSummary")->text().contains("comes out as itself"));
    QVERIFY(PreviewText(rig).contains("Every character comes out as itself."));

    // Wine has the US layout alone.
    if (!typing::OpenHostLayout("de").layout) QSKIP("this host has no German keyboard layout");
    QVERIFY(ChooseLayout(rig, "de"));
    QCOMPARE(mistyped->topLevelItemCount(), 31);
    QVERIFY(Part<QLabel>(rig, "lblMistypedSummary")->text().contains("31 of the"));
    const QList<QTreeWidgetItem*> semicolon = mistyped->findItems("\";\" (0x3B)", Qt::MatchExactly);
    QCOMPARE(semicolon.size(), 1);
    QCOMPARE(semicolon[0]->text(1), QString("usage 51"));
    QCOMPARE(semicolon[0]->text(2), QString::fromUtf8("\"ö\""));
    // The track 2 data reaches a German desk as "ö4111...", its wrong characters named.
    QVERIFY(TypedOfPart(rig, "track 2 data").starts_with(U"\u00f64111"));
    QVERIFY2(PreviewText(rig).contains(QString::fromUtf8("\";\" (usage 51) types \"ö\"")),
             qPrintable(PreviewText(rig)));
    QVERIFY(PreviewText(rig).contains("8 characters come out wrong under de."));
    // The wrong characters are marked in the host's text.
    QVERIFY(Part<QTextBrowser>(rig, "txtPreview")->toHtml().contains("underline"));
  }

  void theKeyCodeFileIsReadAsUpdateReadsItAndAFileThatCannotBeReadIsSaidSo() {
    QTemporaryDir folder;
    const QString bad = folder.filePath("bad.key");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no separator\r\n");
    file.close();
    apptest::EmulatedReaderWindow rig(KEYTEXT_GERMANY_KEY);
    QVERIFY(OpenAndActivate(rig));
    // Wine has the US layout alone.
    if (!typing::OpenHostLayout("de").layout) QSKIP("this host has no German keyboard layout");
    QVERIFY(ChooseLayout(rig, "de"));
    QVERIFY(Part<QLabel>(rig, "lblTypingTable")->text().contains("English"));

    rig.Click("language_1");
    QVERIFY2(Part<QLabel>(rig, "lblTypingTable")->text().contains("germany.key"),
             qPrintable(Part<QLabel>(rig, "lblTypingTable")->text()));
    QVERIFY(Part<QLabel>(rig, "lblTableProblem")->isHidden());
    // The German table types everything right under "de" but "<", ">" and "|".
    QCOMPARE(Part<QTreeWidget>(rig, "lstMistyped")->topLevelItemCount(), 3);

    // A key code file that does not open: "Update" sends the built-in German table as it stands.
    rig.Window().findChild<QLineEdit*>("txtKeyFile")->setText(folder.filePath("missing.key"));
    auto* problem = Part<QLabel>(rig, "lblTableProblem");
    QVERIFY(!problem->isHidden());
    QVERIFY2(problem->text().contains("missing.key") && problem->text().contains("does not read"),
             qPrintable(problem->text()));
    QVERIFY(Typing(rig).Preview().has_value());

    // A line without "= ": "Update" sends no table, so there is nothing to show.
    rig.Window().findChild<QLineEdit*>("txtKeyFile")->setText(bad);
    QVERIFY2(problem->text().contains("cannot be used"), qPrintable(problem->text()));
    QVERIFY(!Typing(rig).Preview().has_value());
    QVERIFY(PreviewText(rig).startsWith("No preview"));
    QCOMPARE(Part<QTreeWidget>(rig, "lstMistyped")->topLevelItemCount(), 0);
    QVERIFY(rig.Sent().empty());
  }

  void anUnreadableTrackTypesItsErrorMessageAndTheFailedReadDelimiter() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    QVERIFY(ChooseLayout(rig, "us"));
    QVERIFY(HasPart(rig, "track 2 data"));
    auto* unreadable = Part<QCheckBox>(rig, "chkUnreadable2");
    unreadable->setFocus();
    QTest::keyClick(unreadable, Qt::Key_Space);
    QVERIFY(unreadable->isChecked());
    QVERIFY(!HasPart(rig, "track 2 data"));
    QVERIFY(HasPart(rig, "track 2 error message"));
    QVERIFY(HasPart(rig, "delimiter after a good read"));
    // Track 2 "Required" in the main window: the read failed.
    auto* mode = apptest::ControlAs<QComboBox>(rig.Window(), "tk2_mode");
    mode->setCurrentIndex(mode->findText("Required"));
    QVERIFY(HasPart(rig, "delimiter after a failed read"));

    // A track's data is the operator's: track 3 typed in and read, its sentinels around it.
    auto* track3Mode = apptest::ControlAs<QComboBox>(rig.Window(), "tk3_mode");
    track3Mode->setCurrentIndex(track3Mode->findText("Enable"));
    QVERIFY(HasPart(rig, "track 3 error message"));
    auto* track3 = Part<QLineEdit>(rig, "txtSampleTrack3");
    QTest::keyClicks(track3, "0123");
    const std::u32string typed = TypedOfPart(rig, "track 3 data");
    QVERIFY(typed.size() == 6 && typed.substr(1, 4) == U"0123");
    // A character the reader cannot carry is said so, and no preview is made of it.
    track3->setText(QString::fromUtf8("Ω"));
    QVERIFY(!Part<QLabel>(rig, "lblCardProblem")->isHidden());
    QVERIFY(!Typing(rig).Preview().has_value());
    QTest::mouseClick(Part<QPushButton>(rig, "cmdTestCard"), Qt::LeftButton);
    QVERIFY(Part<QLabel>(rig, "lblCardProblem")->isHidden());
    QVERIFY(!unreadable->isChecked());
    QVERIFY(HasPart(rig, "track 2 data"));
  }

  void tabWalksTheWindowInReadingOrder() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    const QStringList expected = {"cboHostLayout",   "txtSampleTrack1", "chkUnreadable1",
                                  "txtSampleTrack2", "chkUnreadable2",  "txtSampleTrack3",
                                  "chkUnreadable3",  "cmdTestCard",     "lstMistyped",
                                  "txtPreview",      "cmdSwipeCard",    "txtSwipeCapture",
                                  "chkShowCardData", "txtSwipeResult",  "cboHostLayout"};
    QStringList walked = {Focused()->objectName()};
    for (int step = 1; step < expected.size(); ++step) {
      QTest::keyClick(Focused(), Qt::Key_Tab);
      walked << Focused()->objectName();
    }
    QCOMPARE(walked, expected);
  }

  void everyControlHasAnEnglishNameAndTheWindowFits1024x768() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    for (QWidget* widget : Typing(rig).findChildren<QWidget*>()) {
      if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&Typing(rig))) continue;
      if (widget->parentWidget() && widget->parentWidget()->focusProxy() == widget) continue;
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
      if (!face || face->role() == QAccessible::ScrollBar) continue;
      const QString name = qobject_cast<QComboBox*>(widget) ? widget->accessibleName()
                                                            : face->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
      for (const QChar c : name) QVERIFY2(c.unicode() <= 0x7E, qPrintable(name));
    }
    const QSize frame = Typing(rig).sizeHint();
    QVERIFY2(frame.width() <= 1000 && frame.height() <= 700,
             qPrintable(QString("%1x%2").arg(frame.width()).arg(frame.height())));
  }

  void aPictureOfTheWindow() {
    apptest::EmulatedReaderWindow rig;
    QVERIFY(OpenAndActivate(rig));
    // Wine has the US layout alone.
    if (!typing::OpenHostLayout("de").layout) QSKIP("this host has no German keyboard layout");
    QVERIFY(ChooseLayout(rig, "de"));
    Typing(rig).resize(Typing(rig).sizeHint());
    const QString path = QStringLiteral(APP_TEST_OUTPUT_DIR "/typing_window.png");
    QVERIFY2(Typing(rig).grab().save(path), qPrintable(path));
  }
};

QTEST_MAIN(TypingWindowTest)
#include "typing_window_test.moc"
