#pragma once

// What the reader types for a swiped card, from the settings it holds: the package prefix; for
// each track in the output order whose mode is not Disable, its prefix, then its start sentinel,
// data and end sentinel when the track was read, or its error message when it was not
// (unreadable, or not on the card), then its suffix; the delimiter after a good read when every
// Required track was read and at least one track was, else the delimiter after a failed read;
// the package suffix.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "readersim/reader_wire.h"

namespace readersim {

struct SwipedCard {
  // Each track's data as the card holds it, without sentinels; none for a track the card does
  // not carry.
  std::array<std::optional<std::string>, kTrackCount> tracks;
  // Tracks the card carries but the head could not read.
  std::array<bool, kTrackCount> unreadable{};
};

// The card a swipe uses unless told otherwise: a well-known test card with tracks 1 and 2.
SwipedCard TestCard();

// The bytes the reader types for `card`; `cardText` gives card text 0 to 12, `decode` the ten
// decode bytes. A sentinel byte of 0 (an empty box) types no sentinel; an output order beyond
// the six the reader knows is taken as track 1, 2, 3.
std::string SwipeBytes(const std::function<std::string(int)>& cardText,
                       const std::array<std::uint8_t, kDecodeSettingsLength>& decode,
                       const SwipedCard& card);

}  // namespace readersim
