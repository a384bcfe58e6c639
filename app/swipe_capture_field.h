#pragma once

// The field "Swipe capture": while a capture runs it takes every key the host delivers, as any
// application would receive it (the characters as the host produced them, dead keys composed by
// the input method), each with its key's time, until the quiet period passes without a key. It
// shows only how many characters arrived: what it caught is card data, so it never becomes the
// field's text, tooltip or accessible value.

#include <chrono>
#include <functional>
#include <vector>

#include <QFrame>

#include "typing/key_capture.h"

class QTimer;

namespace app {

// The capture ends once this passes without a key.
inline constexpr int kSwipeQuietMs = 300;

class SwipeCaptureField : public QFrame {
  Q_OBJECT

 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // `clock` times the keys; the quiet period is the timer named "tmrSwipeQuiet".
  SwipeCaptureField(Clock clock, QWidget* parent);

  // Forgets what it caught, takes the focus and waits for the first key.
  void Start();
  // Stops and forgets what it caught.
  void Drop();
  bool Capturing() const { return capturing_; }
  const std::vector<typing::TimedCharacter>& Characters() const { return characters_; }

 signals:
  // The quiet period passed after at least one key: Characters() holds the swipe.
  void captured();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void paintEvent(QPaintEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Take(const QString& text);
  void Finish();

  Clock clock_;
  QTimer* quiet_ = nullptr;
  bool capturing_ = false;
  std::chrono::steady_clock::time_point start_{};
  std::vector<typing::TimedCharacter> characters_;
};

}  // namespace app
