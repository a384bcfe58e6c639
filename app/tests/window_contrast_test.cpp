// Every text of the windows reads against what it is drawn on, measured on the rendered pixels:
// each control is drawn with its text and without it, and the pixels that differ are the text.
// The text colour (the pixel farthest from the background) must keep 4.5:1 against the
// background (the commonest colour beneath the text), in a light and a dark colour scheme, with
// the controls enabled (a reader found) and disabled (none found). Drawn at scale 2, so that
// glyph stems cover whole pixels; the screenshots are left in the test's build folder.

#include <functional>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include "app/classic_text_box.h"
#include "app/control_code_picker.h"
#include "app/path_box.h"
#include "app/readable_palette.h"
#include "app/reader_tools_window.h"
#include "emulated_reader_window.h"
#include "window_fixture.h"

namespace {

constexpr double kRequired = 4.5;

QPalette LightScheme() {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  return fusion->standardPalette();
}

// A dark scheme as desktops ship one: light text on dark grey, disabled text dimmed toward the
// background.
QPalette DarkScheme() {
  QPalette dark;
  const QColor window(49, 54, 59);
  const QColor text(239, 240, 241);
  const QColor base(27, 30, 32);
  const QColor dimmed(110, 113, 117);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::Window, window);
    dark.setColor(group, QPalette::WindowText, text);
    dark.setColor(group, QPalette::Base, base);
    dark.setColor(group, QPalette::AlternateBase, QColor(35, 38, 41));
    dark.setColor(group, QPalette::Text, text);
    dark.setColor(group, QPalette::Button, window);
    dark.setColor(group, QPalette::ButtonText, text);
    dark.setColor(group, QPalette::ToolTipBase, window);
    dark.setColor(group, QPalette::ToolTipText, text);
    dark.setColor(group, QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(group, QPalette::HighlightedText, text);
  }
  dark.setColor(QPalette::Disabled, QPalette::Window, QColor(47, 51, 56));
  dark.setColor(QPalette::Disabled, QPalette::Base, QColor(30, 33, 36));
  dark.setColor(QPalette::Disabled, QPalette::Button, QColor(47, 51, 56));
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
    dark.setColor(QPalette::Disabled, role, dimmed);
  }
  dark.setColor(QPalette::Disabled, QPalette::ToolTipBase, window);
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Light, QColor(64, 70, 76));
    dark.setColor(group, QPalette::Midlight, QColor(54, 59, 64));
    dark.setColor(group, QPalette::Mid, QColor(29, 32, 35));
    dark.setColor(group, QPalette::Dark, QColor(25, 27, 29));
    dark.setColor(group, QPalette::Shadow, QColor(18, 20, 21));
  }
  return dark;
}

// How a control's text is taken away and put back.
struct TextSwap {
  std::function<void()> clear;
  std::function<void()> restore;
};

std::optional<TextSwap> SwapOf(QWidget* control) {
  if (auto* box = qobject_cast<app::ClassicTextBox*>(control)) {
    const std::string text = box->Text();
    if (text.empty()) return std::nullopt;
    return TextSwap{[box] { box->SetText(""); }, [box, text] { box->SetText(text); }};
  }
  if (auto* path = qobject_cast<app::PathBox*>(control)) {
    const QString text = path->text();
    if (text.isEmpty()) return std::nullopt;
    return TextSwap{[path] { path->setText(""); }, [path, text] { path->setText(text); }};
  }
  if (auto* label = qobject_cast<QLabel*>(control)) {
    const QString text = label->text();
    if (text.isEmpty()) return std::nullopt;
    return TextSwap{[label] { label->setText(""); }, [label, text] { label->setText(text); }};
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    const QString text = button->text();
    if (text.isEmpty()) return std::nullopt;
    return TextSwap{[button] { button->setText(""); }, [button, text] { button->setText(text); }};
  }
  if (auto* group = qobject_cast<QGroupBox*>(control)) {
    const QString title = group->title();
    if (title.isEmpty()) return std::nullopt;
    return TextSwap{[group] { group->setTitle(""); }, [group, title] { group->setTitle(title); }};
  }
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    const int index = list->currentIndex();
    if (index < 0 || list->currentText().isEmpty()) return std::nullopt;
    const QString text = list->currentText();
    return TextSwap{[list, index] { list->setItemText(index, ""); },
                    [list, index, text] { list->setItemText(index, text); }};
  }
  return std::nullopt;
}

// The contrast of a control's text against its background, from its pixels; nullopt when taking
// the text away changes nothing that can be seen.
std::optional<double> MeasuredContrast(QWidget* control, const TextSwap& swap) {
  const QImage with = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  swap.clear();
  const QImage without = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  swap.restore();
  std::map<QRgb, int> beneath;
  std::vector<QPoint> text;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      text.emplace_back(x, y);
      ++beneath[without.pixel(x, y)];
    }
  }
  if (text.empty()) return std::nullopt;
  QRgb background = beneath.begin()->first;
  for (const auto& [colour, count] : beneath) {
    if (count > beneath[background]) background = colour;
  }
  double best = 1;
  for (const QPoint& at : text) {
    best = std::max(best, app::ContrastRatio(QColor(with.pixel(at)), QColor(background)));
  }
  return best;
}

// Every text of `window` that is on show, with its contrast, and the ones that fall short.
QStringList ShortTexts(QWidget& window, int& measured) {
  QStringList failures;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (control->window() != &window || !control->isVisible()) continue;
    // The raw boxes lie beneath their edit boxes, out of sight.
    if (control->property("accessibilityHidden").toBool()) continue;
    const std::optional<TextSwap> swap = SwapOf(control);
    if (!swap) continue;
    const std::optional<double> contrast = MeasuredContrast(control, *swap);
    if (!contrast) continue;
    ++measured;
    if (*contrast < kRequired) {
      failures << QStringLiteral("%1 %2:1").arg(control->objectName()).arg(*contrast, 0, 'f', 2);
    }
  }
  return failures;
}

void Save(QWidget& window, const QString& name) {
  window.grab().save(QStringLiteral(APP_TEST_OUTPUT_DIR "/contrast_%1.png").arg(name));
}

}  // namespace

class WindowContrastTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    app::KeepTextReadable(*qApp);
  }

  void everyTextReads_data() {
    QTest::addColumn<QPalette>("scheme");
    QTest::addColumn<bool>("readerFound");
    QTest::newRow("light, reader found") << LightScheme() << true;
    QTest::newRow("light, no reader") << LightScheme() << false;
    QTest::newRow("dark, reader found") << DarkScheme() << true;
    QTest::newRow("dark, no reader") << DarkScheme() << false;
  }

  void everyTextReads() {
    QFETCH(QPalette, scheme);
    QFETCH(bool, readerFound);
    QApplication::setPalette(scheme);
    std::unique_ptr<apptest::EmulatedReaderWindow> connected;
    std::unique_ptr<apptest::WindowFixture> alone;
    app::MainWindow* window = nullptr;
    if (readerFound) {
      connected = std::make_unique<apptest::EmulatedReaderWindow>();
      window = &connected->Window();
    } else {
      alone = std::make_unique<apptest::WindowFixture>();
      window = &alone->OpenAndConnect();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->OpenReaderTools();
    app::ReaderToolsWindow& tools = window->ReaderTools();
    QVERIFY(QTest::qWaitForWindowExposed(&tools));
    // A message on both lines, as after a command.
    tools.ShowStatus("Display command carried out: clear the screen.");
    const QString name = QString(QTest::currentDataTag()).replace(", ", "_").replace(' ', '_');
    Save(*window, name + "_main");
    Save(tools, name + "_tools");

    int measured = 0;
    QStringList failures = ShortTexts(*window, measured);
    failures += ShortTexts(tools, measured);
    if (readerFound) {
      window->OpenControlCodePicker();
      auto* picker = qobject_cast<app::ControlCodePicker*>(QApplication::activeModalWidget());
      QVERIFY(picker);
      QVERIFY(QTest::qWaitForWindowExposed(picker));
      Save(*picker, name + "_picker");
      failures += ShortTexts(*picker, measured);
      picker->CancelPicker();
      // The programmed data as a read-back shows it.
      connected->Click("UpLoad_Button");
      auto* data = window->findChild<QWidget*>("Form2");
      QVERIFY(data);
      QVERIFY(QTest::qWaitForWindowExposed(data));
      Save(*data, name + "_programmed_data");
      failures += ShortTexts(*data, measured);
    }
    // Every caption, box and list was measured, not skipped.
    QVERIFY2(measured > 250, qPrintable(QString::number(measured)));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
  }
};

int main(int argc, char* argv[]) {
  // Glyph stems of whole pixels, as on a screen at scale 2.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  WindowContrastTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_contrast_test.moc"
