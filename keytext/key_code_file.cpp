#include "keytext/key_code_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "keytext/key_token.h"
#include "keytext/number_text.h"

namespace keytext {

namespace {

constexpr std::string_view kSeparator = "= ";
constexpr int kMaxCode = 255;

KeyCodeFileResult Failure(int errorNumber, std::string description, int linesRead) {
  return {KeyCodeFileOutcome::Failed, errorNumber, std::move(description), linesRead};
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Why a key code file cannot be opened, in words.
std::string OpenFailureReason(const std::filesystem::path& path, int openErrno) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return "there is no such file";
  }
  if (std::filesystem::is_directory(path, error)) {
    return "it is a folder, not a file";
  }
  return openErrno != 0 ? std::strerror(openErrno) : "the file cannot be read";
}

// A field's number, or nullopt when it lies outside 0 to 255.
std::optional<std::uint8_t> FieldNumber(std::string_view field) {
  const int number = ReadLeadingNumber(field);
  if (number < 0 || number > kMaxCode) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(number);
}

}  // namespace

KeyCodeFileResult ReadKeyCodeFile(const std::filesystem::path& path, LanguageTable& alternate,
                                  const std::function<void()>& beforeEachLine) {
  // The caller goes ahead with the table as it stands, so every failure says so.
  const std::string afterwards =
      " The lines read before the failure are in use; every other character keeps its previous "
      "entry. Correct the file or choose another key code file, then download the table again.";

  // A folder opens as a stream on some systems and only fails when read; refuse it here.
  std::ifstream file;
  std::error_code error;
  errno = 0;
  if (!std::filesystem::is_directory(path, error)) {
    file.open(path, std::ios::binary);
  }
  const int openErrno = errno;
  if (!file.is_open()) {
    return Failure(kKeyCodeFileCannotOpen,
                   "The key code file " + Quoted(path) + " cannot be opened: " +
                       OpenFailureReason(path, openErrno) + "." + afterwards,
                   0);
  }

  std::string line;
  for (int k = 0; k < kKeyCodeFileLines; ++k) {
    if (beforeEachLine) {
      beforeEachLine();
    }
    if (!std::getline(file, line)) {
      if (file.bad()) {
        return Failure(kKeyCodeFileReadError,
                       "Reading the key code file " + Quoted(path) + " failed after line " +
                           std::to_string(k) + "." + afterwards,
                       k);
      }
      return Failure(kKeyCodeFileTooShort,
                     "The key code file " + Quoted(path) + " ends after line " +
                         std::to_string(k) + ", but it needs 128 lines, one for each character "
                         "code 0 to 127." + afterwards,
                     k);
    }
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }

    const std::size_t separator = line.find(kSeparator);
    if (separator == std::string::npos) {
      return {KeyCodeFileOutcome::InvalidLine, 0, {}, k};
    }
    const std::string_view fields = std::string_view(line).substr(separator + kSeparator.size());
    const std::size_t comma = fields.find(',');
    const std::string lineName = "Line " + std::to_string(k + 1) + " of the key code file " +
                                 Quoted(path);
    if (comma == std::string_view::npos) {
      return Failure(kKeyCodeFileNoComma,
                     lineName + " has no \",\" after \"= \": it needs a modifier code and a key "
                                "usage code separated by a comma." + afterwards,
                     k);
    }
    const std::string_view modifierField = fields.substr(0, comma);
    std::string_view usageField = fields.substr(comma + 1);
    usageField = usageField.substr(0, usageField.find(','));
    const std::optional<std::uint8_t> modifier = FieldNumber(modifierField);
    const std::optional<std::uint8_t> usage = FieldNumber(usageField);
    if (!modifier || !usage) {
      const std::string_view badField = modifier ? usageField : modifierField;
      return Failure(kKeyCodeFileNumberOutOfRange,
                     lineName + " holds the " + (modifier ? "key usage" : "modifier") +
                         " code \"" + std::string(badField) + "\", which is outside 0 to 255." +
                         afterwards,
                     k);
    }
    alternate[2 * k] = *modifier;
    alternate[2 * k + 1] = *usage;
  }
  return {KeyCodeFileOutcome::Read, 0, {}, kKeyCodeFileLines};
}

std::string InvalidKeyCodeFileMessage(const std::string& pathText) {
  return "Invalid key code file: " + pathText;
}

std::string FormatKeyCodeFile(const LanguageTable& table) {
  std::string text;
  for (int code = 0; code < kKeyCodeFileLines; ++code) {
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
    text.append("\r\n");
  }
  return text;
}

}  // namespace keytext

