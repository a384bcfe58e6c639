#include "app/swipe_capture_field.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace app {

SwipeCaptureField::SwipeCaptureField(Clock clock, QWidget* parent)
    : QFrame(parent), clock_(std::move(clock)) {
  setObjectName("txtSwipeCapture");
  setAccessibleName(QStringLiteral("Swipe capture"));
  setAccessibleDescription(
      QStringLiteral("Takes what the reader types while a swipe test runs; it shows only how "
                     "many characters arrived."));
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  // Dead keys reach the field composed, as the input method gives them to any program.
  setAttribute(Qt::WA_InputMethodEnabled);
  setMinimumHeight(2 * fontMetrics().lineSpacing());
  quiet_ = new QTimer(this);
  quiet_->setObjectName("tmrSwipeQuiet");
  quiet_->setSingleShot(true);
  quiet_->setInterval(kSwipeQuietMs);
  connect(quiet_, &QTimer::timeout, this, &SwipeCaptureField::Finish);
}

void SwipeCaptureField::Start() {
  characters_.clear();
  capturing_ = true;
  start_ = clock_();
  quiet_->stop();
  setFocus(Qt::OtherFocusReason);
  update();
}

void SwipeCaptureField::Drop() {
  // Overwritten before it is let go: the vector's storage held card data.
  for (typing::TimedCharacter& character : characters_) character = {};
  characters_.clear();
  characters_.shrink_to_fit();
  capturing_ = false;
  quiet_->stop();
  update();
}

bool SwipeCaptureField::event(QEvent* event) {
  // While capturing, Tab and Backtab are what the reader typed, not a move to another control.
  if (capturing_ && event->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  // No shortcut of the window fires on what a swipe types.
  if (capturing_ && event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QFrame::event(event);
}

void SwipeCaptureField::keyPressEvent(QKeyEvent* event) {
  if (!capturing_) {
    QFrame::keyPressEvent(event);
    return;
  }
  event->accept();
  Take(event->text());
  // A key that typed nothing (a modifier, a dead key) still keeps the capture open.
  quiet_->start();
}

void SwipeCaptureField::inputMethodEvent(QInputMethodEvent* event) {
  if (!capturing_) {
    QFrame::inputMethodEvent(event);
    return;
  }
  event->accept();
  Take(event->commitString());
  quiet_->start();
}

QVariant SwipeCaptureField::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The input method learns nothing of what was typed.
  if (query == Qt::ImEnabled) return capturing_;
  return QVariant();
}

void SwipeCaptureField::Take(const QString& text) {
  const auto time = std::chrono::duration_cast<typing::KeyTime>(clock_() - start_);
  for (const char32_t character : text.toUcs4()) characters_.push_back({character, time});
  update();
}

void SwipeCaptureField::Finish() {
  if (!capturing_ || characters_.empty()) return;
  capturing_ = false;
  update();
  emit captured();
}

void SwipeCaptureField::focusOutEvent(QFocusEvent* event) {
  // The swipe has to reach this field: a capture that loses the focus stops waiting.
  if (capturing_ && characters_.empty()) {
    capturing_ = false;
    update();
  }
  QFrame::focusOutEvent(event);
}

void SwipeCaptureField::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  QString text;
  if (capturing_) {
    text = characters_.empty()
               ? QStringLiteral("Swipe the card now...")
               : QStringLiteral("%1 characters received...").arg(characters_.size());
  } else {
    text = QStringLiteral("Press \"Swipe a card\" to start.");
  }
  painter.drawText(contentsRect().adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

}  // namespace app
