#pragma once

// A read-only box that shows a file path. A path longer than the box loses characters in its
// middle, so that both its start and the file name stay in view; the text (and what assistive
// tools read) is the whole path. The box is drawn in the window's colour, as a caption is.

#include <QLineEdit>

namespace app {

class PathBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit PathBox(QWidget* parent = nullptr);

  // The path as the box shows it at its present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextArea() const;
};

}  // namespace app
