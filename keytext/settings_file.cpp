#include "keytext/settings_file.h"

#include <algorithm>
#include <array>

#include "keytext/excerpt.h"
#include "keytext/line_end_advice.h"
#include "keytext/number_text.h"

namespace keytext {

namespace {

enum class ValueKind {
  EditText,  // read back through UnescapeValue
  RawText,   // read back unchanged
  Number,    // a number within [minimum, maximum]
};

struct LineRule {
  std::string_view key;
  ValueKind kind;
  int minimum;
  int maximum;
  std::string_view rangeText;  // the allowed values, in words, for a stop reason
};

constexpr LineRule Edit(std::string_view key) {
  return {key, ValueKind::EditText, 0, 0, {}};
}
constexpr LineRule Raw(std::string_view key) {
  return {key, ValueKind::RawText, 0, 0, {}};
}
constexpr LineRule Number(std::string_view key, int minimum, int maximum,
                          std::string_view rangeText) {
  return {key, ValueKind::Number, minimum, maximum, rangeText};
}

constexpr std::string_view kTrackMode = "a track mode is -1 (none), 0, 1 or 2";

const std::array<LineRule, kSettingsFileLines> kLines = {
    Edit("PP:"),
    Edit("PS:"),
    Edit("TK1P:"),
    Edit("TK1S:"),
    Edit("TK2P:"),
    Edit("TK2S:"),
    Edit("TK3P:"),
    Edit("TK3S:"),
    Number("TK1M:", -1, 2, kTrackMode),
    Number("TK2M:", -1, 2, kTrackMode),
    Number("TK3M:", -1, 2, kTrackMode),
    Number("OO:", -1, 5, "the output order is -1 (none) to 5"),
    Number("L:", 0, 1, "the language is 0 (English) or 1 (Others)"),
    Raw("TK1SS:"),
    Raw("TK1ES:"),
    Raw("TK2SS:"),
    Raw("TK2ES:"),
    Raw("TK3SS:"),
    Raw("TK3ES:"),
    Edit("TK1ErrMsg:"),
    Edit("TK2ErrMsg:"),
    Edit("TK3ErrMsg:"),
    Edit("OKPrefix:"),
    Edit("FailedPrefix:"),
    Number("EncryptEnabled:", 0, 1, "data encryption is 0 (No) or 1 (Yes)"),
    Edit("EncryptionKey:"),
};

constexpr char kEscapedLineBreak = '\x01';

// An edit-box value, which is read back through UnescapeValue: every line break becomes the
// escape byte, so that the value stays on one line and reads back as a line break.
std::string EscapeLineBreaks(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      escaped.push_back(kEscapedLineBreak);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      escaped.push_back(text[i]);
    }
  }
  return escaped;
}

// A sentinel value, which is read back unchanged: written as it is, since an escape byte would
// load as itself. Only a CR cannot be written, as it would end the line and shift every line
// after it; it is left out.
std::string WithoutCarriageReturns(std::string_view text) {
  std::string written;
  written.reserve(text.size());
  for (char c : text) {
    if (c != '\r') {
      written.push_back(c);
    }
  }
  return written;
}

// The bytes written for a line's value.
std::string WrittenValue(const LineRule& rule, const SettingsFileValue& value) {
  switch (rule.kind) {
    case ValueKind::EditText:
      return EscapeLineBreaks(value.text);
    case ValueKind::RawText:
      return WithoutCarriageReturns(value.text);
    case ValueKind::Number:
      break;
  }
  return std::to_string(value.number);
}

}  // namespace

std::string_view SettingsKey(int lineNumber) {
  return kLines.at(lineNumber - 1).key;
}

bool IsNumberLine(int lineNumber) {
  return kLines.at(lineNumber - 1).kind == ValueKind::Number;
}

int LargestNumber(int lineNumber) {
  return kLines.at(lineNumber - 1).maximum;
}

std::string FormatSettingsFile(const SettingsFileValues& values) {
  std::string file;
  for (std::size_t i = 0; i < kLines.size(); ++i) {
    file.append(kLines[i].key);
    file.append(WrittenValue(kLines[i], values[i]));
    file.append("\r\n");
  }
  return file;
}

std::string UnescapeValue(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (char c : value) {
    if (c == kEscapedLineBreak) {
      text.append("\r\n");
    } else if (c != '\n') {
      text.push_back(c);
    }
  }
  return text;
}

SettingsReadResult ParseSettingsFile(std::string_view fileBytes) {
  SettingsReadResult result;
  std::size_t position = 0;
  for (int lineNumber = 1; lineNumber <= kSettingsFileLines; ++lineNumber) {
    if (position >= fileBytes.size()) {
      const int lastLine = lineNumber - 1;
      // A file written with LF alone (as text tools write by default) reads as one line.
      const bool lineFeedsOnly = fileBytes.find('\r') == std::string_view::npos &&
                                 fileBytes.find('\n') != std::string_view::npos;
      result.stop = SettingsReadStop{
          lineNumber,
          lastLine == 0 ? std::string("The file is empty; a settings file has 26 lines.")
          : lineFeedsOnly
              ? "The file ends after line " + std::to_string(lastLine) +
                    ": its lines end with LF only, but a settings file's 26 lines end with CR "
                    "LF. " +
                    LineEndConversionAdvice()
              : "The file ends after line " + std::to_string(lastLine) +
                    "; a settings file has 26 lines."};
      return result;
    }
    const std::size_t end = std::min(fileBytes.find('\r', position), fileBytes.size());
    const std::string_view line = fileBytes.substr(position, end - position);
    position = end + 1;
    if (position < fileBytes.size() && fileBytes[position] == '\n') {
      ++position;
    }

    const LineRule& rule = kLines[lineNumber - 1];
    const std::string_view value =
        line.size() > rule.key.size() ? line.substr(rule.key.size()) : std::string_view();
    switch (rule.kind) {
      case ValueKind::EditText:
        result.lines.push_back({lineNumber, UnescapeValue(value), 0});
        break;
      case ValueKind::RawText:
        result.lines.push_back({lineNumber, std::string(value), 0});
        break;
      case ValueKind::Number: {
        const int number = ReadLeadingNumber(value);
        if (number < rule.minimum || number > rule.maximum) {
          result.stop = SettingsReadStop{lineNumber, "Line " + std::to_string(lineNumber) + " (\"" +
                                                         std::string(rule.key) + "\") holds " +
                                                         QuotedExcerpt(value) + ", but " +
                                                         std::string(rule.rangeText) + "."};
          return result;
        }
        result.lines.push_back({lineNumber, std::string(value), number});
        break;
      }
    }
  }
  return result;
}

}  // namespace keytext
