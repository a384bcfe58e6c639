#pragma once

// Where a tool window opens and how large: on the screen, clear of the owner's buttons, and where
// it hides as little of its owner as the screen allows.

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

// The frame geometry of a tool window whose whole content needs `natural` (frame included): as
// large as it can be up to that size, on the `available` area of the screen and clear of
// `keepInView` (the owner's buttons, which must stay in reach of the mouse), placed by
// PlaceBesideOwner within the room it has. Of the rooms clear of `keepInView` (the whole screen,
// or the parts above, below, left or right of it) the one that shows the most of the window
// wins, at least `minimum` large; where none is, the window keeps the whole screen.
QRect PlaceToolWindow(const QRect& owner, const QRect& keepInView, const QSize& natural,
                      const QSize& minimum, const QRect& available);

}  // namespace app
