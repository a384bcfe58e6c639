#include "readersim/card_swipe.h"

namespace readersim {

namespace {

// The six output orders by their decode byte, tracks counted from 0.
constexpr std::array<std::array<int, kTrackCount>, 6> kOutputOrders = {{
    {0, 1, 2},
    {0, 2, 1},
    {1, 0, 2},
    {1, 2, 0},
    {2, 0, 1},
    {2, 1, 0},
}};

void AppendSentinel(std::string& out, std::uint8_t sentinel) {
  if (sentinel != 0) out += static_cast<char>(sentinel);
}

}  // namespace

SwipedCard TestCard() {
  SwipedCard card;
  card.tracks[0] = "B4111111111111111^TEST/CARD^2912101";
  card.tracks[1] = "4111111111111111=2912101";
  return card;
}

std::string SwipeBytes(const std::function<std::string(int)>& cardText,
                       const std::array<std::uint8_t, kDecodeSettingsLength>& decode,
                       const SwipedCard& card) {
  const std::size_t orderIndex = decode[kDecodeOutputOrder];
  const auto& order = kOutputOrders[orderIndex < kOutputOrders.size() ? orderIndex : 0];

  std::string out = cardText(kTextPackagePrefix);
  bool anyRead = false;
  bool requiredMissed = false;
  for (const int track : order) {
    const std::uint8_t mode = decode[kDecodeModeBase + track];
    if (mode == kTrackModeDisable) continue;
    const auto& data = card.tracks[track];
    const bool read = data.has_value() && !card.unreadable[track];
    out += cardText(kTextTrackPrefixBase + 2 * track);
    if (read) {
      AppendSentinel(out, decode[kDecodeStartSentinelBase + 2 * track]);
      out += *data;
      AppendSentinel(out, decode[kDecodeEndSentinelBase + 2 * track]);
      anyRead = true;
    } else {
      out += cardText(kTextTrackErrorBase + track);
      if (mode == kTrackModeRequired) requiredMissed = true;
    }
    out += cardText(kTextTrackSuffixBase + 2 * track);
  }
  out += cardText(anyRead && !requiredMissed ? kTextGoodReadDelimiter : kTextFailedReadDelimiter);
  out += cardText(kTextPackageSuffix);
  return out;
}

}  // namespace readersim
