#pragma once

// Everything a reader is configured with, as the operator writes it: the thirteen card texts in
// key-token notation, the decode settings, the keyboard layout choice and the encryption fields.
// Front ends bind their controls or arguments to this value; "Update" and settings files work on
// it.

#include <array>
#include <string>

#include "protocol/card_settings.h"

namespace session {

inline constexpr int kCardTextCount = protocol::kCardTextCount;
inline constexpr int kTrackCount = 3;

// Track modes as the drop-down lists hold them (their row's choices); -1 is "no selection".
inline constexpr int kTrackModeDisable = 0;
inline constexpr int kTrackModeRequired = 1;
inline constexpr int kTrackModeEnable = 2;

// The keyboard layout choice.
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageOthers = 1;

// The encryption key delivered with the program: the start text of the key box unless the
// installation sets its own.
inline constexpr const char* kDeliveredEncryptionKey = "HV47-PLOMBER-XQT";

struct ReaderSettings {
  // In send order (see CardTextTable()), tokens as written: "<CR>", "<SP>", "<0x1B>".
  std::array<std::string, kCardTextCount> texts{};
  std::array<int, kTrackCount> trackModes{kTrackModeEnable, kTrackModeEnable, kTrackModeEnable};
  int outputOrder = 0;  // the entry of the output order list (its row's choices); -1 none
  // One character each; the reader gets the first byte, an empty sentinel sends 0.
  std::array<std::string, kTrackCount> startSentinels{"%", ";", "+"};
  std::array<std::string, kTrackCount> endSentinels{"?", "?", "?"};
  int language = kLanguageEnglish;
  // The key code file read for kLanguageOthers, as UTF-8 text.
  std::string keyCodeFile;
  int encryptEnabled = 1;
  std::string encryptionKey;

  bool operator==(const ReaderSettings&) const = default;
};

// The settings a front end starts with. The key code file path and the encryption key come from
// the installation and are left empty here.
ReaderSettings StartupSettings();

// The bytes sent for each card text: "<CR>" and "<SP>" converted, cut to what the reader's raw
// text holds (see CardTextTable()).
std::array<std::string, kCardTextCount> RawTexts(const ReaderSettings& settings);

// The decode frame's parameters: each setting of the table that has a decodeByte, in its place.
protocol::DecodeParameters DecodeParametersOf(const ReaderSettings& settings);

}  // namespace session
