/*
 * Reads a key code file into the caller's table and writes a table out in the same layout.
 * Position decides which character a line belongs to, since the label before "= " is never
 * checked: line k, counted from 0, fills entries 2k and 2k + 1. Each number is stored as soon as
 * it passes its range check, so a failed read leaves the table partly changed, and Failure adds a
 * notice of this to its description.
 */
#include "keytext/key_code_file.h"

#include <optional>
#include <string_view>

#include "keytext/excerpt.h"
#include "keytext/file_bytes.h"
#include "keytext/key_token.h"
#include "keytext/number_text.h"

namespace keytext {

namespace {

constexpr std::string_view kSeparator = "= ";
constexpr int kMaxCode = 255;

// The caller goes ahead with the table as it stands, so every description says so.
constexpr std::string_view kAfterwards =
    " The codes read before the failure, on earlier lines and on the failing one, are in use; "
    "every other entry keeps its previous value. Correct the file or choose another key code "
    "file, then download the table again.";

// The problem is returned twice, once with the notice about the table's state appended and once
// bare.
KeyCodeFileResult Failure(int errorNumber, const std::string& problem, int linesRead) {
  return {KeyCodeFileOutcome::Failed, errorNumber, problem + std::string(kAfterwards), linesRead,
          problem};
}

// A field's number, or nullopt when it lies outside 0 to 255.
std::optional<std::uint8_t> FieldNumber(std::string_view field) {
  const int number = ReadLeadingNumber(field);
  // The check comes before the narrowing, because 256 cast to a byte would become 0 and pass as a
  // valid code.
  if (number < 0 || number > kMaxCode) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(number);
}

}  // namespace

KeyCodeFileResult ReadKeyCodeFile(const std::filesystem::path& path, LanguageTable& alternate,
                                  const std::function<void()>& beforeEachLine) {
  TextLineReader file(LineBreak::LineFeed, kMaxLineLength);
  std::string reason;
  if (!file.Open(path, reason)) {
    return Failure(kKeyCodeFileCannotOpen,
                   "The key code file " + QuotedPath(path) + " cannot be opened: " + reason + ".",
                   0);
  }

  std::string line;
  // Counting from 0, k is both the character code and the number of lines finished before this
  // one. Results therefore report k, while messages that name the current line say k + 1. Lines
  // after the last one needed are not read.
  for (int k = 0; k < kKeyCodeFileLines; ++k) {
    // The callback runs before the read, so it is also called for a line that then proves missing
    // or unreadable. An empty function is allowed.
    if (beforeEachLine) {
      beforeEachLine();
    }
    switch (file.ReadLine(line)) {
      case TextLineReader::Status::Line:
        break;
      case TextLineReader::Status::End:
        return Failure(kKeyCodeFileTooShort,
                       "The key code file " + QuotedPath(path) + " ends after line " +
                           std::to_string(k) +
                           ", but it needs 128 lines, one for each character "
                           "code 0 to 127.",
                       k);
      case TextLineReader::Status::TooLong:
        return Failure(kKeyCodeFileLineTooLong,
                       "Line " + std::to_string(k + 1) + " of the key code file " +
                           QuotedPath(path) + " runs on past " + std::to_string(kMaxLineLength) +
                           " bytes, so the file is not a key code file: each of its lines is a "
                           "label, \"= \" and two numbers.",
                       k);
      case TextLineReader::Status::ReadFailed:
        return Failure(kKeyCodeFileReadError,
                       "Reading the key code file " + QuotedPath(path) + " failed after line " +
                           std::to_string(k) + ".",
                       k);
    }

    // The search needs the space too, which keeps the label of the equals sign itself readable: in
    // "== 0,46" the match is at index 1, not 0.
    const std::size_t separator = line.find(kSeparator);
    if (separator == std::string::npos) {
      // This outcome carries no error number or text, unlike the failures around it; entries from
      // earlier lines are already in the table.
      return {KeyCodeFileOutcome::InvalidLine, 0, {}, k, {}};
    }
    // The fields are stored one by one as they are read, so a failure on a line leaves the
    // entries read before it on that line in the table.
    const std::string_view fields = std::string_view(line).substr(separator + kSeparator.size());
    const std::size_t comma = fields.find(',');
    const std::string lineName =
        "Line " + std::to_string(k + 1) + " of the key code file " + QuotedPath(path);
    const auto outOfRange = [&](const char* fieldName, std::string_view field) {
      return Failure(kKeyCodeFileNumberOutOfRange,
                     lineName + " holds the " + fieldName + " code " + QuotedExcerpt(field) +
                         ", which is outside 0 to 255.",
                     k);
    };
    // Without a comma this takes the whole rest of the line, so the modifier is still checked and
    // stored before the missing comma is reported.
    const std::string_view modifierField = fields.substr(0, comma);
    const std::optional<std::uint8_t> modifier = FieldNumber(modifierField);
    if (!modifier) {
      return outOfRange("modifier", modifierField);
    }
    alternate[2 * k] = *modifier;
    // This return must come before the usage field is cut: npos + 1 wraps to 0, and the modifier
    // would be read again as the usage.
    if (comma == std::string_view::npos) {
      return Failure(kKeyCodeFileNoComma,
                     lineName +
                         " has no \",\" after \"= \": it needs a modifier code and a key "
                         "usage code separated by a comma.",
                     k);
    }
    std::string_view usageField = fields.substr(comma + 1);
    // Anything from a second comma on is ignored, so "2,4,9" gives the usage field "4".
    usageField = usageField.substr(0, usageField.find(','));
    const std::optional<std::uint8_t> usage = FieldNumber(usageField);
    if (!usage) {
      return outOfRange("key usage", usageField);
    }
    // For "A= 2,4" on the line with k = 65, the modifier 2 is in entry 130 and the usage 4 goes to
    // entry 131.
    alternate[2 * k + 1] = *usage;
  }
  return {KeyCodeFileOutcome::Read, 0, {}, kKeyCodeFileLines, {}};
}

std::string InvalidKeyCodeFileMessage(const std::string& pathText) {
  return "Invalid key code file: " + pathText;
}

std::string FormatKeyCodeFile(const LanguageTable& table) {
  std::string text;
  for (int code = 0; code < kKeyCodeFileLines; ++code) {
    // Space (32) and DEL (127) fall outside this range and get a code label, so 32 is written as
    // "0x20".
    if (code >= 33 && code <= 126) {
      text.push_back(static_cast<char>(code));
    } else {
      // Characters that would not show are labelled with their code: the token without brackets.
      const std::string token = ControlCodeToken(code);
      text.append(token.substr(1, token.size() - 2));
    }
    text.append(kSeparator);
    text.append(std::to_string(table[2 * code]));
    text.push_back(',');
    text.append(std::to_string(table[2 * code + 1]));
    // ReadKeyCodeFile splits at LF and takes a CR before it as part of the break, so these endings
    // leave nothing behind in the fields.
    text.append("\r\n");
  }
  return text;
}

}  // namespace keytext
