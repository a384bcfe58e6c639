/*
 * Holds one compile-time table that ties each settings file line to a kind, an index, a place in
 * the decode frame, a name and its controls, and answers lookups on it. Static assertions check
 * the rows while compiling, so lookups can rely on line order and on unique indexes. A second
 * table, derived from the first, puts the card texts in send order. Callers pick a row by line,
 * decode byte or kind and index, then pass it to SlotOf to reach the value in their own
 * ReaderSettings.
 */
#include "session/setting_table.h"

#include <algorithm>
#include <stdexcept>

namespace session {

namespace {

using K = SettingKind;

// Prefixes and suffixes may grow to a whole frame's text once "<CR>" and "<SP>" are converted;
// the delimiters and error messages stay within the length the operator wrote.
constexpr std::size_t kEdit = 31;
constexpr std::size_t kLongRaw = 127;
constexpr std::size_t kShortRaw = 31;
constexpr std::size_t kSentinel = 1;
constexpr std::size_t kEncryptionKey = 16;

// The edit limit is the same for each card text, while the raw limit varies by row; RawTexts cuts
// to both.
constexpr SettingEntry Text(int line, int sendIndex, std::string_view name,
                            std::string_view editBox, std::string_view rawBox,
                            std::size_t rawLimit) {
  return {line, K::CardText, sendIndex, kNoDecodeByte, name, editBox, kEdit, rawBox, rawLimit};
}
// The empty raw box and raw limit 0 fit settings that are not card texts. The output order passes
// track 0, as it belongs to no track.
constexpr SettingEntry Decode(int line, K kind, int track, int decodeByte, std::string_view name,
                              std::string_view control, std::size_t limit) {
  return {line, kind, track, decodeByte, name, control, limit, {}, 0};
}
constexpr SettingEntry Other(int line, K kind, std::string_view name, std::string_view control,
                             std::size_t limit) {
  return {line, kind, 0, kNoDecodeByte, name, control, limit, {}, 0};
}

constexpr std::array<SettingEntry, keytext::kSettingsFileLines> kTable{{
    Text(1, 0, "package prefix", "package_prefix_01", "package_prefix", kLongRaw),
    Text(2, 1, "package suffix", "package_suffix_01", "package_suffix", kLongRaw),
    Text(3, 2, "track 1 prefix", "tk1_prefix_01", "tk1_prefix", kLongRaw),
    Text(4, 3, "track 1 suffix", "tk1_suffix_01", "tk1_suffix", kLongRaw),
    Text(5, 4, "track 2 prefix", "tk2_prefix_01", "tk2_prefix", kLongRaw),
    Text(6, 5, "track 2 suffix", "tk2_suffix_01", "tk2_suffix", kLongRaw),
    Text(7, 6, "track 3 prefix", "tk3_prefix_01", "tk3_prefix", kLongRaw),
    Text(8, 7, "track 3 suffix", "tk3_suffix_01", "tk3_suffix", kLongRaw),
    Decode(9, K::TrackMode, 0, 0, "track 1 mode", "tk1_mode", 0),
    Decode(10, K::TrackMode, 1, 1, "track 2 mode", "tk2_mode", 0),
    Decode(11, K::TrackMode, 2, 2, "track 3 mode", "tk3_mode", 0),
    Decode(12, K::OutputOrder, 0, 9, "output order", "output_order", 0),
    Other(13, K::LanguageTable, "keyboard layout table", "language", 0),
    Decode(14, K::StartSentinel, 0, 3, "track 1 start sentinel", "tk1_ss", kSentinel),
    Decode(15, K::EndSentinel, 0, 4, "track 1 end sentinel", "tk1_es", kSentinel),
    Decode(16, K::StartSentinel, 1, 5, "track 2 start sentinel", "tk2_ss", kSentinel),
    Decode(17, K::EndSentinel, 1, 6, "track 2 end sentinel", "tk2_es", kSentinel),
    Decode(18, K::StartSentinel, 2, 7, "track 3 start sentinel", "tk3_ss", kSentinel),
    Decode(19, K::EndSentinel, 2, 8, "track 3 end sentinel", "tk3_es", kSentinel),
    Text(20, 10, "track 1 error message", "txtTK1ErrMsg_01", "txtTK1ErrMsg", kShortRaw),
    Text(21, 11, "track 2 error message", "txtTK2ErrMsg_01", "txtTK2ErrMsg", kShortRaw),
    Text(22, 12, "track 3 error message", "txtTK3ErrMsg_01", "txtTK3ErrMsg", kShortRaw),
    Text(23, 8, "delimiter after a good read", "txtOKPrefix_01", "txtOKPrefix", kShortRaw),
    Text(24, 9, "delimiter after a failed read", "txtFailedPrefix_01", "txtFailedPrefix",
         kShortRaw),
    Other(25, K::EncryptEnabled, "data encryption", "optDataEncription", 0),
    Other(26, K::EncryptionKey, "encryption key", "txtEncryptionKey", kEncryptionKey),
}};

// A row left out leaves a line with no setting: rows stand in line order, each naming its line.
constexpr bool RowsFollowTheLines() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    // With too few initializers the last rows are zeroed, so their fileLine is 0 and fails here; a
    // surplus row does not compile.
    if (kTable[i].fileLine != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(RowsFollowTheLines(), "one row per settings file line, in line order");

constexpr int CountOf(K kind, int index) {
  return static_cast<int>(std::count_if(kTable.begin(), kTable.end(), [&](const SettingEntry& e) {
    return e.kind == kind && e.index == index;
  }));
}

constexpr bool EveryCardTextOnce() {
  for (int index = 0; index < kCardTextCount; ++index) {
    if (CountOf(K::CardText, index) != 1) return false;
  }
  // The loop proves that indexes 0 to 12 occur once; this total also rejects an extra card text
  // whose index lies outside that range.
  return std::count_if(kTable.begin(), kTable.end(), [](const SettingEntry& e) {
           return e.kind == K::CardText;
         }) == kCardTextCount;
}
static_assert(EveryCardTextOnce(), "each card text's send index once");

constexpr bool EveryTrackOnce() {
  for (const K kind : {K::TrackMode, K::StartSentinel, K::EndSentinel}) {
    for (int track = 0; track < kTrackCount; ++track) {
      if (CountOf(kind, track) != 1) return false;
    }
  }
  return true;
}
static_assert(EveryTrackOnce(), "each track's mode and sentinels once");

// Rows with kNoDecodeByte (-1) are never counted, since the loop starts at 0.
constexpr bool EveryDecodeByteOnce() {
  for (int at = 0; at < static_cast<int>(protocol::kDecodeParameterCount); ++at) {
    if (std::count_if(kTable.begin(), kTable.end(),
                      [at](const SettingEntry& e) { return e.decodeByte == at; }) != 1) {
      return false;
    }
  }
  return true;
}
static_assert(EveryDecodeByteOnce(), "each parameter of the decode frame carries one setting");

constexpr std::array<SettingEntry, kCardTextCount> CardTextsInSendOrder() {
  std::array<SettingEntry, kCardTextCount> texts{};
  for (const SettingEntry& entry : kTable) {
    if (entry.kind == K::CardText) texts[static_cast<std::size_t>(entry.index)] = entry;
  }
  return texts;
}

constexpr std::array<SettingEntry, kCardTextCount> kCardTexts = CardTextsInSendOrder();

// Returns the first match as a reference into kTable, which stays valid for the whole run; `what`
// becomes the exception's message.
template <typename Match>
const SettingEntry& Find(Match match, const char* what) {
  const auto found = std::find_if(kTable.begin(), kTable.end(), match);
  if (found == kTable.end()) throw std::out_of_range(what);
  return *found;
}

}  // namespace

const std::array<SettingEntry, keytext::kSettingsFileLines>& SettingTable() {
  return kTable;
}

const std::array<SettingEntry, kCardTextCount>& CardTextTable() {
  return kCardTexts;
}

const SettingEntry& SettingOfLine(int fileLine) {
  return kTable.at(static_cast<std::size_t>(fileLine - 1));
}

// Pass 0 or more: kNoDecodeByte would match the first row that has no decode byte, not throw.
const SettingEntry& SettingOfDecodeByte(int decodeByte) {
  return Find([decodeByte](const SettingEntry& e) { return e.decodeByte == decodeByte; },
              "no setting at this decode byte");
}

// The index must match even for kinds without one, so the output order is found with 0 and throws
// with 1.
const SettingEntry& SettingOf(SettingKind kind, int index) {
  return Find([kind, index](const SettingEntry& e) { return e.kind == kind && e.index == index; },
              "no such setting");
}

// Exactly one pointer of the result is set, and callers tell text from number by testing it. It
// points into `settings`, so it must not outlive that object. The entry's limit is not applied
// here; whoever stores a text cuts it.
SettingSlot SlotOf(ReaderSettings& settings, const SettingEntry& entry) {
  const auto at = static_cast<std::size_t>(entry.index);
  switch (entry.kind) {
    case K::CardText:
      return {&settings.texts.at(at), nullptr};
    case K::TrackMode:
      return {nullptr, &settings.trackModes.at(at)};
    case K::OutputOrder:
      return {nullptr, &settings.outputOrder};
    case K::LanguageTable:
      return {nullptr, &settings.language};
    case K::StartSentinel:
      return {&settings.startSentinels.at(at), nullptr};
    case K::EndSentinel:
      return {&settings.endSentinels.at(at), nullptr};
    case K::EncryptEnabled:
      return {nullptr, &settings.encryptEnabled};
    // Leaves the switch for the final return, so that every path returns a slot.
    case K::EncryptionKey:
      break;
  }
  return {&settings.encryptionKey, nullptr};
}

}  // namespace session
