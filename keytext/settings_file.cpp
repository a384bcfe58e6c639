#include "keytext/settings_file.h"

#include <algorithm>
#include <stdexcept>

#include "keytext/excerpt.h"
#include "keytext/line_end_advice.h"
#include "keytext/number_text.h"

namespace keytext {

namespace {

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
std::string WrittenValue(const SettingsLineFormat& line, const SettingsFileValue& value) {
  switch (line.kind) {
    case SettingsValueKind::EditText:
      return EscapeLineBreaks(value.text);
    case SettingsValueKind::RawText:
      return WithoutCarriageReturns(value.text);
    case SettingsValueKind::Number:
      return std::to_string(value.number);
  }
  throw std::out_of_range("no such settings value kind");
}

}  // namespace

std::string FormatSettingsFile(SettingsFileFormat format,
                               std::span<const SettingsFileValue> values) {
  std::string file;
  for (std::size_t i = 0; i < format.size(); ++i) {
    file.append(format[i].key);
    file.append(WrittenValue(format[i], values[i]));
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

SettingsReadResult ParseSettingsFile(SettingsFileFormat format, std::string_view fileBytes) {
  SettingsReadResult result;
  std::size_t position = 0;
  const std::string lineCount = std::to_string(format.size());
  for (int lineNumber = 1; lineNumber <= static_cast<int>(format.size()); ++lineNumber) {
    if (position >= fileBytes.size()) {
      const int lastLine = lineNumber - 1;
      // A file written with LF alone (as text tools write by default) reads as one line.
      const bool lineFeedsOnly = fileBytes.find('\r') == std::string_view::npos &&
                                 fileBytes.find('\n') != std::string_view::npos;
      result.stop = SettingsReadStop{
          lineNumber,
          lastLine == 0   ? "The file is empty; a settings file has " + lineCount + " lines."
          : lineFeedsOnly ? "The file ends after line " + std::to_string(lastLine) +
                                ": its lines end with LF only, but a settings file's " + lineCount +
                                " lines end with CR LF. " + LineEndConversionAdvice()
                          : "The file ends after line " + std::to_string(lastLine) +
                                "; a settings file has " + lineCount + " lines."};
      return result;
    }
    const std::size_t end = std::min(fileBytes.find('\r', position), fileBytes.size());
    const std::string_view line = fileBytes.substr(position, end - position);
    position = end + 1;
    if (position < fileBytes.size() && fileBytes[position] == '\n') {
      ++position;
    }

    const SettingsLineFormat& rule = format[static_cast<std::size_t>(lineNumber - 1)];
    const std::string_view value =
        line.size() > rule.key.size() ? line.substr(rule.key.size()) : std::string_view();
    switch (rule.kind) {
      case SettingsValueKind::EditText:
        result.lines.push_back({lineNumber, UnescapeValue(value), 0});
        break;
      case SettingsValueKind::RawText:
        result.lines.push_back({lineNumber, std::string(value), 0});
        break;
      case SettingsValueKind::Number: {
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
