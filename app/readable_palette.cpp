#include "app/readable_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QEvent>

namespace app {

namespace {

// How much lighter or darker than its palette colour a style draws a background at most, as
// QColor::lighter and darker take it (percent).
constexpr int kShadeFactor = 150;

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double share) {
  const QColor a = from.toRgb();
  const QColor b = to.toRgb();
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * share),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * share),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// The contrast of `text` on `background` and on the shades of it that styles draw (the gradient
// of a button, the bevel of a box), whichever is least.
double LeastContrast(const QColor& text, const QColor& background) {
  return std::min({ContrastRatio(text, background),
                   ContrastRatio(text, background.lighter(kShadeFactor)),
                   ContrastRatio(text, background.darker(kShadeFactor))});
}

// The text colour nearest to `text` on the way to `target` (or to black or white, whichever
// reads on `background`) that reaches kTextContrast.
QColor Readable(const QColor& text, const QColor& background, const QColor& target) {
  if (LeastContrast(text, background) >= kTextContrast) return text;
  QColor goal = target;
  if (LeastContrast(goal, background) < kTextContrast) {
    goal = LeastContrast(Qt::black, background) > LeastContrast(Qt::white, background)
               ? QColor(Qt::black)
               : QColor(Qt::white);
  }
  double low = 0;
  double high = 1;
  for (int step = 0; step < 20; ++step) {
    const double middle = (low + high) / 2;
    if (LeastContrast(Mix(text, goal, middle), background) >= kTextContrast) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return Mix(text, goal, high);
}

// The text roles and what each is drawn on.
constexpr std::array<std::pair<QPalette::ColorRole, QPalette::ColorRole>, 4> kTextOn = {{
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::ToolTipText, QPalette::ToolTipBase},
}};

class PaletteKeeper : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp && !applying_) {
      Apply();
    }
    return false;
  }

  void Apply() {
    const QPalette current = QApplication::palette();
    const QPalette readable = ReadablePalette(current);
    if (readable == current) return;
    applying_ = true;
    QApplication::setPalette(readable);
    applying_ = false;
  }

 private:
  bool applying_ = false;
};

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QPalette ReadablePalette(const QPalette& palette) {
  QPalette readable = palette;
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (const auto& [text, background] : kTextOn) {
      const QColor shown = palette.color(group, text);
      const QColor fixed =
          Readable(shown, palette.color(group, background), palette.color(QPalette::Active, text));
      // Only what falls short is set, so that every other colour goes on following the scheme.
      if (fixed != shown) readable.setColor(group, text, fixed);
    }
  }
  return readable;
}

void KeepTextReadable(QApplication& application) {
  auto* keeper = new PaletteKeeper(&application);
  application.installEventFilter(keeper);
  keeper->Apply();
}

}  // namespace app
