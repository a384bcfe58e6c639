/*
 * Turns the rows of Form1Controls() into the live widgets of the main window. Each row is created
 * by kind, then named, placed and given its state; a second pass settles stacking and tab order,
 * which need the whole set. Row order carries meaning: a parent must come before its children, and
 * both the tab chain and the returned list follow it. The widgets belong to their Qt parents, so
 * the returned pointers own nothing.
 */
#include "app/form1_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/classic_text_box.h"
#include "app/code_page_text.h"
#include "app/form1_controls.h"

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
    case ControlFont::Small:
      return FontOfSize(6.75);
    case ControlFont::Standard:
      break;
  }
  return FontOfSize(8.25);
}

// Divides as double so that the result rounds to the nearest pixel: at 15 twips per pixel, 100
// twips is 6.67 and gives 7, where integer division would give 6.
int Pixels(int twips) { return qRound(static_cast<double>(twips) / kTwipsPerPixel); }

QString Caption(const ControlSpec& spec) { return QString::fromUtf8(spec.caption); }

// The caller uses the result without a null test, so each new ControlKind needs its own case here.
QWidget* CreateControl(const ControlSpec& spec, QWidget* parent) {
  switch (spec.kind) {
    case ControlKind::Panel: {
      auto* panel = new QFrame(parent);
      panel->setFrameShape(QFrame::NoFrame);
      // Opaque, so the controls beneath it stay out of view.
      panel->setAutoFillBackground(true);
      return panel;
    }
    case ControlKind::Frame:
      return new QGroupBox(Caption(spec), parent);
    case ControlKind::Label:
      return new QLabel(Caption(spec), parent);
    case ControlKind::Button: {
      auto* button = new QPushButton(Caption(spec), parent);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::Option: {
      auto* option = new QRadioButton(Caption(spec), parent);
      // Radio buttons under one parent exclude each other, so the row's parent also decides the
      // option group.
      option->setChecked(spec.checked);
      return option;
    }
    case ControlKind::CheckBox: {
      auto* check = new QCheckBox(Caption(spec), parent);
      check->setChecked(spec.checked);
      return check;
    }
    case ControlKind::List:
      return new QComboBox(parent);
    case ControlKind::MultiLineBox:
    case ControlKind::SingleLineBox: {
      const auto lines = spec.kind == ControlKind::MultiLineBox ? ClassicTextBox::Lines::Multi
                                                                : ClassicTextBox::Lines::Single;
      auto* box = new ClassicTextBox(lines, spec.limit, parent);
      // The table's start texts are plain ASCII.
      box->SetText(ToCodePage(Caption(spec)).value_or(std::string()));
      return box;
    }
    case ControlKind::PathBox: {
      auto* box = new QLineEdit(Caption(spec), parent);
      box->setReadOnly(true);
      QPalette palette = box->palette();
      palette.setColor(QPalette::Base, palette.color(QPalette::Window));
      box->setPalette(palette);
      return box;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<QWidget*> BuildForm1Controls(QWidget& window) {
  window.setFont(FontOf(ControlFont::Standard));
  std::vector<QWidget*> controls;
  QHash<QString, QWidget*> byName;
  QWidget* panel = nullptr;
  std::vector<QWidget*> rawBoxes;

  for (const ControlSpec& spec : Form1Controls()) {
    // An unknown or later parent name looks up as null, and the control would become a window of
    // its own.
    QWidget* parent =
        spec.parent.empty() ? &window : byName.value(QString::fromStdString(spec.parent));
    QWidget* control = CreateControl(spec, parent);
    const QString name = QString::fromStdString(spec.name);
    control->setObjectName(name);
    control->setGeometry(Pixels(spec.x), Pixels(spec.y), Pixels(spec.width), Pixels(spec.height));
    // A Standard row sets no font and inherits its parent's, which is the window's 8.25 points
    // unless a container above it has its own.
    if (spec.font != ControlFont::Standard) control->setFont(FontOf(spec.font));
    if (spec.tagX) control->setProperty("tag", QStringLiteral("X"));
    if (spec.index >= 0) control->setProperty("index", spec.index);
    if (spec.backColor) {
      QPalette palette = control->palette();
      palette.setColor(QPalette::Base, QColor::fromRgb(*spec.backColor));
      control->setPalette(palette);
    }
    if (spec.rawBox) {
      control->setFocusPolicy(Qt::NoFocus);
      rawBoxes.push_back(control);
    }
    control->setEnabled(spec.enabled);
    if (!spec.visible) control->hide();
    if (spec.kind == ControlKind::Panel) panel = control;
    byName.insert(name, control);
    controls.push_back(control);
  }

  // New widgets stack above their earlier siblings, so this has to wait until all of them exist.
  for (QWidget* rawBox : rawBoxes) rawBox->lower();
  if (panel) panel->raise();

  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    // Raw boxes drop out here because of NoFocus. The rest are linked in pairs, so A, B, C needs
    // the calls (A, B) and then (B, C).
    if ((control->focusPolicy() & Qt::TabFocus) == 0) continue;
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
  return controls;
}

}  // namespace app
