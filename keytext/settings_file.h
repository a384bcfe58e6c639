#pragma once

// Settings files (.map): a reader's settings as lines of key and value, each ending in CR LF, in a
// fixed order. Reading takes the lines by position: each line's key is skipped by its length and
// never compared. Which lines a file has, their keys and what each may hold, is the caller's
// format (the settings model's table); keytext knows the notation, not the settings.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keytext/file_bytes.h"

namespace keytext {

// How ParseSettingsFile separates lines, for reading only the lines it needs.
inline constexpr LineBreak kSettingsFileLineBreak = LineBreak::CarriageReturn;

// What a line's value is.
enum class SettingsValueKind {
  EditText,  // an edit box's text: line breaks written as byte 0x01, read back through
             // UnescapeValue
  RawText,   // written and read back unchanged (only a CR, which would end the line, is left out)
  Number,    // a decimal number within [minimum, maximum]; -1 is no selection
};

// One line of the format.
struct SettingsLineFormat {
  std::string_view key;  // "PP:"
  SettingsValueKind kind;
  int minimum = 0;             // of a number line
  int maximum = 0;             // of a number line
  std::string_view rangeText;  // of a number line: the allowed values, in words, for a stop reason
};

// The lines of a settings file in file order; line n is format[n - 1].
using SettingsFileFormat = std::span<const SettingsLineFormat>;

// The value written on one line: `text` on the text lines, `number` on the number lines.
struct SettingsFileValue {
  std::string text;
  int number = 0;

  bool operator==(const SettingsFileValue&) const = default;
};

// The whole file text: one line per line of the format, each key directly followed by its value
// and CR LF; values[i] is the value of line i + 1. Every value loads back as it was, except what
// the format cannot carry:
// - an edit-box value is read back through UnescapeValue, so each line break in it (CR LF, a lone
//   CR or a lone LF) is written as the single byte 0x01 and loads back as CR LF; a byte 0x01 of
//   its own also loads back as CR LF;
// - a raw value (a sentinel) is read back unchanged and is written unchanged, an LF or a 0x01
//   included; only a CR, which would end the line, cannot be written and is left out.
std::string FormatSettingsFile(SettingsFileFormat format,
                               std::span<const SettingsFileValue> values);

// The box text of a stored value: byte 0x01 becomes CR LF, every LF is dropped, all else stays.
std::string UnescapeValue(std::string_view value);

// One line read from a settings file, ready to be put into the window.
struct SettingsLine {
  int lineNumber;     // from 1
  std::string value;  // the box text: through UnescapeValue on an edit-box line, unchanged on a
                      // raw line; the text the number was read from on a number line
  int number;         // a number line's number read; 0 on the other lines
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
// after the format's last are ignored. Box length limits are left to the boxes the values go into.
SettingsReadResult ParseSettingsFile(SettingsFileFormat format, std::string_view fileBytes);

}  // namespace keytext
