#pragma once

// The one table of a reader's settings, one row per settings file line: the line's key and what it
// may hold, where the setting lives in ReaderSettings, where "Update" sends it, its name in
// messages and JSON, and the control the window shows it in, with its entries or options and its
// accessible name. Settings files, the decode frame, the checks, the export, the wording and the
// window iterate it, so that a setting is added as one row here and its control.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "keytext/settings_file.h"
#include "protocol/card_settings.h"
#include "session/reader_settings.h"

namespace session {

// What a setting is, which says where it lives in ReaderSettings (SlotOf).
enum class SettingKind {
  CardText,        // texts[index]; sent in the card-text frame of that index
  TrackMode,       // trackModes[index], the track 0 to 2
  OutputOrder,     // outputOrder
  LanguageTable,   // language: the choice of the keyboard layout table that Update sends
  StartSentinel,   // startSentinels[index]
  EndSentinel,     // endSentinels[index]
  EncryptEnabled,  // encryptEnabled; settings files carry it, the reader is never sent it
  EncryptionKey,   // encryptionKey; likewise
};

// How the operator sets it.
enum class SettingControl {
  TextBox,  // a box of `limit` characters; the setting is a text
  List,     // a drop-down list of `choices`; the number is the entry chosen, -1 none
  Options,  // one option per entry of `choices`; the number is the option chosen
};

// The decodeByte of a setting that the decode frame does not carry.
inline constexpr int kNoDecodeByte = -1;

struct SettingEntry {
  int fileLine;                      // its line in a settings file, from 1
  keytext::SettingsLineFormat file;  // that line's key and what the line may hold
  SettingKind kind;
  int index;              // a card text's send index (byte 2 of its frame), a track from 0; else 0
  int decodeByte;         // its place among the decode frame's parameters, or kNoDecodeByte
  std::string_view name;  // in messages and JSON: "track 1 start sentinel"
  SettingControl controlKind;
  std::string_view control;         // object name of the control the operator sets; of options, the
                                    // option array's name
  std::string_view accessibleName;  // what a screen reader calls the control; empty for options,
                                    // whose captions say it
  std::string_view label;  // object name of a list's own caption, which names it; else empty
  std::size_t limit;       // characters a text box holds; 0 for a list or options
  std::span<const std::string_view> choices;  // a list's entries or the options' captions, in
                                              // the order of their numbers
  std::string_view rawBox;  // a card text's box beneath the edit box, that holds what is sent
  std::size_t rawLimit;     // characters sent of a card text after the conversion
};

// Every setting, in settings file line order: a settings file has one line per row.
std::span<const SettingEntry> SettingTable();

// The lines of a settings file, as keytext reads and writes them.
keytext::SettingsFileFormat SettingsFileFormat();

// The thirteen card texts, in send order.
const std::array<SettingEntry, kCardTextCount>& CardTextTable();

// The setting of a settings file line, from 1.
const SettingEntry& SettingOfLine(int fileLine);

// The setting of a decode frame parameter, 0 to protocol::kDecodeParameterCount - 1.
const SettingEntry& SettingOfDecodeByte(int decodeByte);

// The setting of `kind` and `index` (0 for a setting that has no index).
const SettingEntry& SettingOf(SettingKind kind, int index);

// Where a setting lives in a ReaderSettings: a text, cut to its entry's limit when stored, or a
// number.
struct SettingSlot {
  std::string* text = nullptr;
  int* number = nullptr;
};

SettingSlot SlotOf(ReaderSettings& settings, const SettingEntry& entry);

}  // namespace session
