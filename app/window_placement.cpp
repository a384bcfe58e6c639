#include "app/window_placement.h"

#include <algorithm>
#include <array>
#include <limits>

namespace app {

namespace {

// Keeps `start` so that [start, start + length) lies inside [low, high) where it fits; a
// window larger than the screen keeps its top or left edge on it.
int Clamp(int start, int length, int low, int high) {
  return std::max(low, std::min(start, high - length));
}

long long Area(const QRect& rect) {
  return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

}  // namespace

QPoint PlaceBesideOwner(const QRect& owner, const QSize& size, const QRect& available) {
  const int right = available.x() + available.width();
  const int bottom = available.y() + available.height();
  const int besideY = Clamp(owner.y(), size.height(), available.y(), bottom);
  const int besideX = Clamp(owner.x(), size.width(), available.x(), right);
  // In order of preference: beside the owner, then pushed against each edge of the screen.
  const std::array<QPoint, 8> candidates = {
      QPoint(owner.x() + owner.width(), besideY),  QPoint(owner.x() - size.width(), besideY),
      QPoint(besideX, owner.y() + owner.height()), QPoint(besideX, owner.y() - size.height()),
      QPoint(right - size.width(), besideY),       QPoint(available.x(), besideY),
      QPoint(besideX, bottom - size.height()),     QPoint(besideX, available.y())};
  QPoint best;
  long long leastHidden = std::numeric_limits<long long>::max();
  int hiddenBottom = std::numeric_limits<int>::max();
  for (const QPoint& candidate : candidates) {
    const QPoint corner(Clamp(candidate.x(), size.width(), available.x(), right),
                        Clamp(candidate.y(), size.height(), available.y(), bottom));
    const QRect covered = QRect(corner, size).intersected(owner);
    const long long hidden = Area(covered);
    // Of two places that hide as much, the one that leaves the owner's lower part in view: the
    // main window's information line and buttons are there.
    const int coveredBottom = hidden == 0 ? 0 : covered.bottom();
    if (hidden < leastHidden || (hidden == leastHidden && coveredBottom < hiddenBottom)) {
      leastHidden = hidden;
      hiddenBottom = coveredBottom;
      best = corner;
    }
  }
  return best;
}

QRect PlaceToolWindow(const QRect& owner, const QRect& keepInView, const QSize& natural,
                      const QSize& minimum, const QRect& available) {
  const auto placed = [&owner, &natural](const QRect& room) {
    const QSize size = natural.boundedTo(room.size());
    return QRect(PlaceBesideOwner(owner, size, room), size);
  };
  const QRect keep = keepInView.intersected(available);
  const std::array<QRect, 5> rooms = {
      available,
      QRect(QPoint(available.left(), available.top()), QPoint(available.right(), keep.top() - 1)),
      QRect(QPoint(available.left(), keep.bottom() + 1),
            QPoint(available.right(), available.bottom())),
      QRect(QPoint(available.left(), available.top()), QPoint(keep.left() - 1, available.bottom())),
      QRect(QPoint(keep.right() + 1, available.top()),
            QPoint(available.right(), available.bottom()))};
  QRect best;
  long long bestShown = -1;
  long long bestHidden = 0;
  for (const QRect& room : rooms) {
    if (room.width() < minimum.width() || room.height() < minimum.height()) continue;
    const QRect candidate = placed(room);
    if (!keep.isEmpty() && candidate.intersects(keep)) continue;
    const long long shown = Area(candidate);
    const long long hidden = Area(candidate.intersected(owner));
    if (shown > bestShown || (shown == bestShown && hidden < bestHidden)) {
      best = candidate;
      bestShown = shown;
      bestHidden = hidden;
    }
  }
  return bestShown < 0 ? placed(available) : best;
}

}  // namespace app
