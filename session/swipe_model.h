#pragma once

// What a swipe types, as the emulated reader models a reader's firmware: the parts of its
// output in order, each with the bytes the reader holds for it. A real reader's firmware may
// differ; its live test shows its own.
//
//   package prefix; then for each track in the output order whose mode is not "Disable": its
//   prefix, its start sentinel + data + end sentinel when it was read or its error message when
//   not, its suffix; then the delimiter after a good read when every "Required" track was read
//   and at least one track was, else the delimiter after a failed read; the package suffix.
//
// Every part is listed, an empty one too, so that a front end shows where a text would go.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/read_back.h"
#include "session/reader_settings.h"

namespace session {

// What the output depends on, as the reader holds it: raw bytes ("<CR>" already CR LF).
struct SwipeSettings {
  std::array<std::string, kCardTextCount> texts{};  // by setting index (CardTextTable())
  // 0 "Disable", 1 "Required"; any other value a track the reader decodes and may miss.
  std::array<int, kTrackCount> modes{};
  // 0 for none: the reader types no sentinel.
  std::array<std::uint8_t, kTrackCount> startSentinels{};
  std::array<std::uint8_t, kTrackCount> endSentinels{};
  int outputOrder = 0;  // 0 "TK1-TK2-TK3" ... 5 "TK3-TK2-TK1"; any other value as 0
};

// What Update of `settings` makes the reader hold.
SwipeSettings SwipeSettingsOf(const ReaderSettings& settings);
// What the stores of a complete read-back say the reader holds.
SwipeSettings SwipeSettingsOf(const protocol::ReadBackStores& stores);

// A card swiped: each track's data without sentinels (in the reader's code page), or none for a
// track the card does not carry.
struct SampleCard {
  std::array<std::optional<std::string>, kTrackCount> tracks{};
  // A track the reader could not read although the card carries it.
  std::array<bool, kTrackCount> unreadable{};

  bool Read(int track) const { return tracks[track].has_value() && !unreadable[track]; }
  bool operator==(const SampleCard&) const = default;
};

// A well-known test card: track 1 "B4111111111111111^TEST/CARD^2912101", track 2
// "4111111111111111=2912101", no track 3.
SampleCard TestCard();

enum class SwipePartKind {
  PackagePrefix,
  TrackPrefix,
  TrackData,          // start sentinel + data + end sentinel
  TrackErrorMessage,  // in place of the data of a track that was not read
  TrackSuffix,
  GoodReadDelimiter,
  FailedReadDelimiter,
  PackageSuffix,
};

struct SwipePart {
  SwipePartKind kind = SwipePartKind::PackagePrefix;
  int track = -1;  // 0 to 2 for the track parts, -1 for the others
  std::string bytes;

  bool operator==(const SwipePart&) const = default;
};

// The parts of the output, in the order typed.
std::vector<SwipePart> SwipeParts(const SwipeSettings& settings, const SampleCard& card);

// The tracks in the order `outputOrder` types them, from 0.
std::array<int, kTrackCount> TrackOrder(int outputOrder);

// The part's name in messages and JSON: the setting's name for a text ("track 1 prefix",
// "delimiter after a good read"), "track 1 data" for the data.
std::string SwipePartName(const SwipePart& part);

}  // namespace session
