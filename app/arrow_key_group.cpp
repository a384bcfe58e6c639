#include "app/arrow_key_group.h"

#include <cstdlib>
#include <limits>

#include <QKeyEvent>

namespace app {

ArrowKeyGroup::ArrowKeyGroup(std::vector<QWidget*> members, QObject* parent, TabStops stops)
    : QObject(parent), members_(std::move(members)), stops_(stops) {
  for (QWidget* member : members_) member->installEventFilter(this);
  if (stops_ == TabStops::One && !members_.empty()) MakeTabStop(members_.front());
}

void ArrowKeyGroup::MakeTabStop(const QWidget* stop) {
  // Tab passes over a member without Qt::TabFocus; a click still focuses it.
  for (QWidget* member : members_) {
    member->setFocusPolicy(member == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

bool ArrowKeyGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && stops_ == TabStops::One) {
    MakeTabStop(static_cast<QWidget*>(watched));
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      break;
    default:
      return false;
  }
  if (QWidget* next = Next(static_cast<QWidget*>(watched), key->key())) {
    next->setFocus(key->key() == Qt::Key_Left || key->key() == Qt::Key_Up ? Qt::BacktabFocusReason
                                                                          : Qt::TabFocusReason);
  }
  // At the group's edge the key does nothing rather than leave the group.
  return true;
}

QWidget* ArrowKeyGroup::Next(const QWidget* from, int key) const {
  const QPoint origin = from->mapToGlobal(from->rect().center());
  QWidget* best = nullptr;
  long long bestScore = std::numeric_limits<long long>::max();
  for (QWidget* member : members_) {
    if (member == from || !member->isVisible() || !member->isEnabled()) continue;
    const QPoint delta = member->mapToGlobal(member->rect().center()) - origin;
    // Along the arrow, then across it; a member not ahead in that direction is passed over.
    int along = 0;
    int across = 0;
    switch (key) {
      case Qt::Key_Left:
        along = -delta.x();
        across = delta.y();
        break;
      case Qt::Key_Right:
        along = delta.x();
        across = delta.y();
        break;
      case Qt::Key_Up:
        along = -delta.y();
        across = delta.x();
        break;
      default:
        along = delta.y();
        across = delta.x();
        break;
    }
    // Only members ahead, within 45 degrees of the arrow, count; among them the one most in line
    // with the focus wins.
    if (along <= 0 || std::abs(across) > along) continue;
    const long long score = static_cast<long long>(along) + 4LL * std::abs(across);
    if (score < bestScore) {
      bestScore = score;
      best = member;
    }
  }
  return best;
}

}  // namespace app
