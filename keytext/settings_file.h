#pragma once

// Settings files (.map): a reader's settings as 26 lines of key and value,
// each ending in CR LF, in a fixed order. Reading takes the lines by position: each line's key
// is skipped by its length and never compared.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keytext/file_bytes.h"

namespace keytext {

inline constexpr int kSettingsFileLines = 26;
// How ParseSettingsFile separates lines, for reading only the lines it needs.
inline constexpr LineBreak kSettingsFileLineBreak = LineBreak::CarriageReturn;

// The value written on one line: `text` on the text lines, `number` on the number lines (9 to 13
// and 25).
struct SettingsFileValue {
  std::string text;
  int number = 0;

  bool operator==(const SettingsFileValue&) const = default;
};
using SettingsFileValues = std::array<SettingsFileValue, kSettingsFileLines>;

// The key of a line, 1 to 26 ("PP:" for line 1).
std::string_view SettingsKey(int lineNumber);
// Whether line 1 to 26 holds a number (9 to 13 and 25) rather than a text.
bool IsNumberLine(int lineNumber);
// The largest number a number line may hold.
int LargestNumber(int lineNumber);

// The whole file text: exactly 26 lines, each key directly followed by its value and CR LF.
// Numbers are decimal, -1 for no selection. Every value loads back as it was, except what the
// format cannot carry:
// - an edit-box value (lines 1-8, 20-24, 26) is read back through UnescapeValue, so each line
//   break in it (CR LF, a lone CR or a lone LF) is written as the single byte 0x01 and loads back
//   as CR LF; a byte 0x01 of its own also loads back as CR LF;
// - a sentinel (lines 14-19) is read back unchanged and is written unchanged, an LF or a 0x01
//   included; only a CR, which would end the line, cannot be written and is left out.
std::string FormatSettingsFile(const SettingsFileValues& values);

// The box text of a stored value: byte 0x01 becomes CR LF, every LF is dropped, all else stays.
std::string UnescapeValue(std::string_view value);

// One line read from a settings file, ready to be put into the window.
struct SettingsLine {
  int lineNumber;     // 1 to 26
  std::string value;  // the box text: through UnescapeValue on lines 1-8, 20-24 and 26,
                      // unchanged on lines 14-19; the text the number was read from on 9-13, 25
  int number;         // lines 9-13 and 25: the number read; 0 on the other lines
};

// Where and why a load stopped; the lines before lineNumber have been read.
struct SettingsReadStop {
  int lineNumber;
  std::string reason;
};

struct SettingsReadResult {
  std::vector<SettingsLine> lines;  // in file order, to be applied one by one
  std::optional<SettingsReadStop> stop;
};

// Reads the lines of a settings file up to the first that cannot be used. Lines are separated by
// CR (an LF right after it belongs to the separator; any other LF is part of the line); lines
// after the 26th are ignored. Box length limits are left to the boxes the values go into.
SettingsReadResult ParseSettingsFile(std::string_view fileBytes);

}  // namespace keytext
