#pragma once

// Where a tool window opens: where it hides as little of its owner as the screen allows.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace app {

// The top-left corner for a window of `size` (frame included) on the `available` area of the
// screen: beside `owner` (its frame) where there is room, right before left before below before
// above; otherwise the place on the screen that covers the least of the owner (of equals, the
// one that leaves the owner's lower part in view). The window stays
// on the screen as far as its size allows.
QPoint PlaceBesideOwner(const QRect& owner, const QSize& size, const QRect& available);

}  // namespace app
