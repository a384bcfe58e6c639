#include "session/swipe_model.h"

#include "protocol/read_back_contents.h"
#include "session/setting_table.h"

namespace session {

namespace {

// Card text setting indexes (CardTextTable()).
constexpr int kPackagePrefix = 0;
constexpr int kPackageSuffix = 1;
constexpr int kFirstTrackPrefix = 2;  // then the track's suffix; two per track
constexpr int kGoodReadDelimiter = 8;
constexpr int kFailedReadDelimiter = 9;
constexpr int kFirstTrackErrorMessage = 10;

constexpr std::array<std::array<int, kTrackCount>, 6> kOrders = {{
    {0, 1, 2},
    {0, 2, 1},
    {1, 0, 2},
    {1, 2, 0},
    {2, 0, 1},
    {2, 1, 0},
}};

int TextIndexOf(const SwipePart& part) {
  switch (part.kind) {
    case SwipePartKind::PackagePrefix:
      return kPackagePrefix;
    case SwipePartKind::PackageSuffix:
      return kPackageSuffix;
    case SwipePartKind::TrackPrefix:
      return kFirstTrackPrefix + 2 * part.track;
    case SwipePartKind::TrackSuffix:
      return kFirstTrackPrefix + 2 * part.track + 1;
    case SwipePartKind::GoodReadDelimiter:
      return kGoodReadDelimiter;
    case SwipePartKind::FailedReadDelimiter:
      return kFailedReadDelimiter;
    case SwipePartKind::TrackErrorMessage:
      return kFirstTrackErrorMessage + part.track;
    case SwipePartKind::TrackData:
      break;
  }
  return -1;
}

SwipeSettings FromDecode(std::array<std::string, kCardTextCount> texts,
                         const protocol::DecodeParameters& decode) {
  // Each value at its row's place among the decode frame's parameters.
  const auto byteOf = [&decode](SettingKind kind, int track) {
    return decode.at(static_cast<std::size_t>(SettingOf(kind, track).decodeByte));
  };
  SwipeSettings settings;
  settings.texts = std::move(texts);
  for (int track = 0; track < kTrackCount; ++track) {
    settings.modes[track] = byteOf(SettingKind::TrackMode, track);
    settings.startSentinels[track] = byteOf(SettingKind::StartSentinel, track);
    settings.endSentinels[track] = byteOf(SettingKind::EndSentinel, track);
  }
  settings.outputOrder = byteOf(SettingKind::OutputOrder, 0);
  return settings;
}

}  // namespace

SwipeSettings SwipeSettingsOf(const ReaderSettings& settings) {
  std::array<std::string, kCardTextCount> texts = RawTexts(settings);
  for (std::string& text : texts) text = protocol::SentCardText(text);
  return FromDecode(std::move(texts), DecodeParametersOf(settings));
}

SwipeSettings SwipeSettingsOf(const protocol::ReadBackStores& stores) {
  return FromDecode(protocol::HeldCardTexts(stores), protocol::HeldDecodeParameters(stores));
}

SampleCard TestCard() {
  SampleCard card;
  card.tracks[0] = "B4111111111111111^TEST/CARD^2912101";
  card.tracks[1] = "4111111111111111=2912101";
  return card;
}

std::array<int, kTrackCount> TrackOrder(int outputOrder) {
  if (outputOrder < 0 || outputOrder >= static_cast<int>(kOrders.size())) return kOrders[0];
  return kOrders[outputOrder];
}

std::vector<SwipePart> SwipeParts(const SwipeSettings& settings, const SampleCard& card) {
  std::vector<SwipePart> parts;
  const auto text = [&settings](SwipePartKind kind, int track) {
    SwipePart part{kind, track, {}};
    part.bytes = settings.texts[TextIndexOf(part)];
    return part;
  };
  parts.push_back(text(SwipePartKind::PackagePrefix, -1));
  bool anyRead = false;
  bool requiredMissed = false;
  for (const int track : TrackOrder(settings.outputOrder)) {
    if (settings.modes[track] == kTrackModeDisable) continue;
    const bool read = card.Read(track);
    anyRead = anyRead || read;
    requiredMissed = requiredMissed || (settings.modes[track] == kTrackModeRequired && !read);
    parts.push_back(text(SwipePartKind::TrackPrefix, track));
    if (read) {
      SwipePart data{SwipePartKind::TrackData, track, {}};
      if (settings.startSentinels[track] != 0)
        data.bytes += static_cast<char>(settings.startSentinels[track]);
      data.bytes += *card.tracks[track];
      if (settings.endSentinels[track] != 0)
        data.bytes += static_cast<char>(settings.endSentinels[track]);
      parts.push_back(std::move(data));
    } else {
      parts.push_back(text(SwipePartKind::TrackErrorMessage, track));
    }
    parts.push_back(text(SwipePartKind::TrackSuffix, track));
  }
  parts.push_back(text(anyRead && !requiredMissed ? SwipePartKind::GoodReadDelimiter
                                                  : SwipePartKind::FailedReadDelimiter,
                       -1));
  parts.push_back(text(SwipePartKind::PackageSuffix, -1));
  return parts;
}

std::string SwipePartName(const SwipePart& part) {
  if (part.kind == SwipePartKind::TrackData) {
    return "track " + std::to_string(part.track + 1) + " data";
  }
  return std::string(SettingOf(SettingKind::CardText, TextIndexOf(part)).name);
}

}  // namespace session
