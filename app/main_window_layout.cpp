#include "app/main_window_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/accessibility.h"
#include "app/classic_text_box.h"
#include "app/code_page_text.h"
#include "app/main_window_controls.h"
#include "app/path_box.h"

namespace app {

namespace {

QFont FontOfSize(double points) {
  QFont font;
  // The design font first; where it is missing, fonts of similar width.
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans",
                    "WenQuanYi Micro Hei"});
  font.setPointSizeF(points);
  return font;
}

QFont FontOf(ControlFont font) {
  switch (font) {
    case ControlFont::Large:
      return FontOfSize(9.75);
    case ControlFont::Standard:
      break;
  }
  return FontOfSize(8.25);
}

int Pixels(int twips) {
  // Dividing as a double and rounding picks the nearest pixel; at 15 twips to a pixel, 100 twips
  // would give 7, where integer division gives 6.
  return qRound(static_cast<double>(twips) / kTwipsPerPixel);
}

QString Caption(const ControlSpec& entry) {
  return QString::fromUtf8(entry.caption);
}

QWidget* CreateControl(const ControlSpec& entry, QWidget* parent) {
  switch (entry.kind) {
    case ControlKind::Panel: {
      auto* panel = new QFrame(parent);
      panel->setFrameShape(QFrame::NoFrame);
      // Opaque, so the controls beneath it stay out of view.
      panel->setAutoFillBackground(true);
      return panel;
    }
    case ControlKind::Frame:
      return new QGroupBox(Caption(entry), parent);
    case ControlKind::Label:
      return new QLabel(Caption(entry), parent);
    case ControlKind::Button: {
      auto* button = new QPushButton(Caption(entry), parent);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::Option: {
      auto* option = new QRadioButton(Caption(entry), parent);
      option->setChecked(entry.checked);
      return option;
    }
    case ControlKind::CheckBox: {
      auto* check = new QCheckBox(Caption(entry), parent);
      check->setChecked(entry.checked);
      return check;
    }
    case ControlKind::List:
      return new QComboBox(parent);
    case ControlKind::MultiLineBox:
    case ControlKind::SingleLineBox: {
      const auto lines = entry.kind == ControlKind::MultiLineBox ? ClassicTextBox::Lines::Multi
                                                                 : ClassicTextBox::Lines::Single;
      auto* box = new ClassicTextBox(lines, entry.limit, parent);
      // The table's start texts are plain ASCII.
      box->SetText(ToCodePage(Caption(entry)).value_or(std::string()));
      return box;
    }
    case ControlKind::PathBox: {
      auto* box = new PathBox(parent);
      box->setText(Caption(entry));
      return box;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<QWidget*> BuildMainWindowControls(QWidget& window, QWidget& toolsWindow) {
  window.setFont(FontOf(ControlFont::Standard));
  toolsWindow.setFont(FontOf(ControlFont::Standard));
  std::vector<QWidget*> controls;
  QHash<QString, QWidget*> byName;
  QWidget* panel = nullptr;
  std::vector<QWidget*> rawBoxes;

  for (const ControlSpec& entry : MainWindowControls()) {
    QWidget* parent = entry.parent.empty() ? &window
                      : entry.parent == kReaderToolsName
                          ? &toolsWindow
                          : byName.value(QString::fromStdString(entry.parent));
    QWidget* control = CreateControl(entry, parent);
    const QString name = QString::fromStdString(entry.name);
    control->setObjectName(name);
    control->setGeometry(Pixels(entry.x), Pixels(entry.y), Pixels(entry.width),
                         Pixels(entry.height));
    if (entry.font != ControlFont::Standard) control->setFont(FontOf(entry.font));
    if (entry.tagX) control->setProperty("tag", QStringLiteral("X"));
    if (entry.index >= 0) control->setProperty("index", entry.index);
    if (entry.backColor || entry.foreColor) {
      // In every colour group: the colours stay whatever the scheme, and disabled too.
      QPalette palette = control->palette();
      if (entry.backColor) palette.setColor(QPalette::Base, QColor::fromRgb(*entry.backColor));
      if (entry.foreColor) palette.setColor(QPalette::Text, QColor::fromRgb(*entry.foreColor));
      control->setPalette(palette);
    }
    if (entry.rawBox) {
      control->setFocusPolicy(Qt::NoFocus);
      // Covered by its edit box, it is no control of the operator's.
      HideFromAccessibilityTree(control);
      rawBoxes.push_back(control);
    }
    control->setEnabled(entry.enabled);
    if (!entry.visible) control->hide();
    if (entry.kind == ControlKind::Panel) panel = control;
    byName.insert(name, control);
    controls.push_back(control);
  }

  for (QWidget* rawBox : rawBoxes) rawBox->lower();
  if (panel) panel->raise();

  // The main window chains its controls in table order; the tools window orders its own.
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if ((control->focusPolicy() & Qt::TabFocus) == 0 || control->window() != &window) continue;
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
  return controls;
}

}  // namespace app
