#pragma once

// The one table of the thirteen card texts: where each is sent, which controls show it, which
// settings file line carries it and how long it may be.

#include <array>
#include <cstddef>
#include <string_view>

#include "session/reader_settings.h"

namespace session {

struct CardTextEntry {
  int sendIndex;                 // byte 2 of its frame; also its place in ReaderSettings::texts
  std::string_view settingName;  // "track 1 prefix"
  std::string_view editBox;      // object name of the box the operator types into
  std::string_view rawBox;       // object name of the box beneath it that holds what is sent
  int fileLine;                  // its line in a settings file, 1 to 26
  std::size_t editLimit;         // characters the operator may write
  std::size_t rawLimit;          // characters sent after the conversion
};

const std::array<CardTextEntry, kCardTextCount>& CardTextTable();

// The entry of a settings file line, or null when the line carries no card text.
const CardTextEntry* CardTextOfFileLine(int fileLine);

}  // namespace session
