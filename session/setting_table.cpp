#include "session/setting_table.h"

#include <algorithm>
#include <stdexcept>

namespace session {

namespace {

using K = SettingKind;
using C = SettingControl;
using V = keytext::SettingsValueKind;

// Prefixes and suffixes may grow to a whole frame's text once "<CR>" and "<SP>" are converted;
// the delimiters and error messages stay within the length the operator wrote.
constexpr std::size_t kEdit = 31;
constexpr std::size_t kLongRaw = 127;
constexpr std::size_t kShortRaw = 31;
constexpr std::size_t kSentinel = 1;
constexpr std::size_t kEncryptionKey = 16;

// The entries of the lists and the captions of the options, in the order of their numbers.
constexpr std::array<std::string_view, 3> kTrackModes{"Disable", "Required", "Enable"};
constexpr std::array<std::string_view, 6> kOutputOrders{
    "TK1-TK2-TK3", "TK1-TK3-TK2", "TK2-TK1-TK3", "TK2-TK3-TK1", "TK3-TK1-TK2", "TK3-TK2-TK1"};
constexpr std::array<std::string_view, 2> kLanguages{"English", "Others"};
constexpr std::array<std::string_view, 2> kEncryptOptions{"No", "Yes"};
static_assert(kLanguages.size() == kLanguageOthers + 1);

constexpr std::string_view kTrackModeRange = "a track mode is -1 (none), 0, 1 or 2";

// A card text: an edit box over the raw box that holds what is sent.
constexpr SettingEntry Text(int line, std::string_view key, int sendIndex, std::string_view name,
                            std::string_view accessibleName, std::string_view editBox,
                            std::string_view rawBox, std::size_t rawLimit) {
  return {line,           {key, V::EditText, 0, 0, {}},
          K::CardText,    sendIndex,
          kNoDecodeByte,  name,
          C::TextBox,     editBox,
          accessibleName, {},
          kEdit,          {},
          rawBox,         rawLimit};
}
// A sentinel: one character, kept as it is.
constexpr SettingEntry Sentinel(int line, std::string_view key, K kind, int track, int decodeByte,
                                std::string_view name, std::string_view accessibleName,
                                std::string_view box) {
  return {line,
          {key, V::RawText, 0, 0, {}},
          kind,
          track,
          decodeByte,
          name,
          C::TextBox,
          box,
          accessibleName,
          {},
          kSentinel,
          {},
          {},
          0};
}
// A number chosen in a list (-1: no entry chosen) or with options; its line holds the number.
constexpr SettingEntry Choice(int line, std::string_view key, K kind, int track, int decodeByte,
                              std::string_view name, C controlKind, std::string_view control,
                              std::string_view accessibleName, std::string_view label,
                              std::span<const std::string_view> choices,
                              std::string_view rangeText) {
  const int minimum = controlKind == C::List ? -1 : 0;
  const int maximum = static_cast<int>(choices.size()) - 1;
  return {line,
          {key, V::Number, minimum, maximum, rangeText},
          kind,
          track,
          decodeByte,
          name,
          controlKind,
          control,
          accessibleName,
          label,
          0,
          choices,
          {},
          0};
}
constexpr SettingEntry EncryptionKeyRow(int line, std::string_view key) {
  return {line,
          {key, V::EditText, 0, 0, {}},
          K::EncryptionKey,
          0,
          kNoDecodeByte,
          "encryption key",
          C::TextBox,
          "txtEncryptionKey",
          "Encryption key",
          {},
          kEncryptionKey,
          {},
          {},
          0};
}

constexpr auto kTable = std::to_array<SettingEntry>({
    Text(1, "PP:", 0, "package prefix", "Package prefix", "package_prefix_01", "package_prefix",
         kLongRaw),
    Text(2, "PS:", 1, "package suffix", "Package suffix", "package_suffix_01", "package_suffix",
         kLongRaw),
    Text(3, "TK1P:", 2, "track 1 prefix", "Track 1 prefix", "tk1_prefix_01", "tk1_prefix",
         kLongRaw),
    Text(4, "TK1S:", 3, "track 1 suffix", "Track 1 suffix", "tk1_suffix_01", "tk1_suffix",
         kLongRaw),
    Text(5, "TK2P:", 4, "track 2 prefix", "Track 2 prefix", "tk2_prefix_01", "tk2_prefix",
         kLongRaw),
    Text(6, "TK2S:", 5, "track 2 suffix", "Track 2 suffix", "tk2_suffix_01", "tk2_suffix",
         kLongRaw),
    Text(7, "TK3P:", 6, "track 3 prefix", "Track 3 prefix", "tk3_prefix_01", "tk3_prefix",
         kLongRaw),
    Text(8, "TK3S:", 7, "track 3 suffix", "Track 3 suffix", "tk3_suffix_01", "tk3_suffix",
         kLongRaw),
    Choice(9, "TK1M:", K::TrackMode, 0, 0, "track 1 mode", C::List, "tk1_mode",
           "Track 1 decode mode", "lblModeTK1", kTrackModes, kTrackModeRange),
    Choice(10, "TK2M:", K::TrackMode, 1, 1, "track 2 mode", C::List, "tk2_mode",
           "Track 2 decode mode", "lblModeTK2", kTrackModes, kTrackModeRange),
    Choice(11, "TK3M:", K::TrackMode, 2, 2, "track 3 mode", C::List, "tk3_mode",
           "Track 3 decode mode", "lblModeTK3", kTrackModes, kTrackModeRange),
    Choice(12, "OO:", K::OutputOrder, 0, 9, "output order", C::List, "output_order", "Output order",
           "lblOutputOrder", kOutputOrders, "the output order is -1 (none) to 5"),
    Choice(13, "L:", K::LanguageTable, 0, kNoDecodeByte, "keyboard layout table", C::Options,
           "language", {}, {}, kLanguages, "the language is 0 (English) or 1 (Others)"),
    Sentinel(14, "TK1SS:", K::StartSentinel, 0, 3, "track 1 start sentinel",
             "Track 1 start sentinel", "tk1_ss"),
    Sentinel(15, "TK1ES:", K::EndSentinel, 0, 4, "track 1 end sentinel", "Track 1 end sentinel",
             "tk1_es"),
    Sentinel(16, "TK2SS:", K::StartSentinel, 1, 5, "track 2 start sentinel",
             "Track 2 start sentinel", "tk2_ss"),
    Sentinel(17, "TK2ES:", K::EndSentinel, 1, 6, "track 2 end sentinel", "Track 2 end sentinel",
             "tk2_es"),
    Sentinel(18, "TK3SS:", K::StartSentinel, 2, 7, "track 3 start sentinel",
             "Track 3 start sentinel", "tk3_ss"),
    Sentinel(19, "TK3ES:", K::EndSentinel, 2, 8, "track 3 end sentinel", "Track 3 end sentinel",
             "tk3_es"),
    Text(20, "TK1ErrMsg:", 10, "track 1 error message", "Track 1 error message", "txtTK1ErrMsg_01",
         "txtTK1ErrMsg", kShortRaw),
    Text(21, "TK2ErrMsg:", 11, "track 2 error message", "Track 2 error message", "txtTK2ErrMsg_01",
         "txtTK2ErrMsg", kShortRaw),
    Text(22, "TK3ErrMsg:", 12, "track 3 error message", "Track 3 error message", "txtTK3ErrMsg_01",
         "txtTK3ErrMsg", kShortRaw),
    Text(23, "OKPrefix:", 8, "delimiter after a good read", "Delimiter after a good read",
         "txtOKPrefix_01", "txtOKPrefix", kShortRaw),
    Text(24, "FailedPrefix:", 9, "delimiter after a failed read", "Delimiter after a failed read",
         "txtFailedPrefix_01", "txtFailedPrefix", kShortRaw),
    Choice(25, "EncryptEnabled:", K::EncryptEnabled, 0, kNoDecodeByte, "data encryption",
           C::Options, "optDataEncription", {}, {}, kEncryptOptions,
           "data encryption is 0 (No) or 1 (Yes)"),
    EncryptionKeyRow(26, "EncryptionKey:"),
});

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

// A text is typed into a box of a length; a number is chosen from entries or options.
constexpr bool EveryControlFitsItsValue() {
  return std::all_of(kTable.begin(), kTable.end(), [](const SettingEntry& e) {
    const bool text = e.controlKind == C::TextBox;
    return text == (e.file.kind != V::Number) && text == (e.limit > 0) && text == e.choices.empty();
  });
}
static_assert(EveryControlFitsItsValue(), "a text row has a box's limit, a number row its choices");

constexpr std::array<keytext::SettingsLineFormat, kTable.size()> FileFormatOfTheTable() {
  std::array<keytext::SettingsLineFormat, kTable.size()> format{};
  for (std::size_t i = 0; i < kTable.size(); ++i) format[i] = kTable[i].file;
  return format;
}

constexpr std::array<keytext::SettingsLineFormat, kTable.size()> kFileFormat =
    FileFormatOfTheTable();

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

std::span<const SettingEntry> SettingTable() {
  return kTable;
}

keytext::SettingsFileFormat SettingsFileFormat() {
  return kFileFormat;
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

SettingSlot SlotOf(ReaderSettings& settings, const SettingEntry& entry) {
  const auto at = static_cast<std::size_t>(entry.index);
  // No default: a kind left out is an error in every build (-Werror=switch).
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
    case K::EncryptionKey:
      return {&settings.encryptionKey, nullptr};
  }
  throw std::out_of_range("no such setting kind");
}

}  // namespace session
