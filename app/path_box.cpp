#include "app/path_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace app {

namespace {
// The room QLineEdit leaves between its frame and its text.
constexpr int kHorizontalMargin = 2;
}  // namespace

PathBox::PathBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
}

QRect PathBox::TextArea() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
      .adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

QString PathBox::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextArea().width());
}

void PathBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  // The window's colour in every scheme, with the text colour made for it.
  panel.palette.setBrush(QPalette::Base, panel.palette.window());
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  painter.setPen(panel.palette.color(QPalette::WindowText));
  painter.drawText(TextArea(), Qt::AlignVCenter | Qt::AlignLeft, ShownText());
}

}  // namespace app
