/*
 * Turns the text of a control file into a Behaviour. ReadBehaviour settles what the file's absence
 * or type already decides, then hands the whole content to ParseBehaviour. There the first word
 * decides whether a number must, may or must not follow. Nothing is kept between calls, so each
 * one sees the file as it is then.
 */
#include "kernelrig/reader_behaviour.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace kernelrig {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has to leave here: substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<std::size_t> Count(std::string_view digits) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first non-digit without an error, so "5x" is caught only by the end
  // check; empty text, "-1" and an overflow set the error.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Behaviour> ParseBehaviour(std::string_view text) {
  text = Trimmed(text);
  const auto space = text.find_first_of(" \t");
  const std::string_view word = text.substr(0, space);
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view{} : Trimmed(text.substr(space));

  if (word == "short") {
    const auto length = Count(rest);
    if (!length) return std::nullopt;
    return Behaviour{.kind = Misbehaviour::Short, .shortLength = *length};
  }
  if (word == "unplug") {
    const auto at = rest.empty() ? std::optional<std::size_t>{1} : Count(rest);
    if (!at || *at == 0) return std::nullopt;
    return Behaviour{.kind = Misbehaviour::Unplug, .unplugAt = *at};
  }
  if (!rest.empty()) return std::nullopt;
  if (word.empty() || word == "answer") return Behaviour{};
  if (word == "error") return Behaviour{.kind = Misbehaviour::Error};
  if (word == "silent") return Behaviour{.kind = Misbehaviour::Silent};
  return std::nullopt;
}

std::optional<Behaviour> ReadBehaviour(const std::filesystem::path& controlFile) {
  if (controlFile.empty()) return Behaviour{};
  std::error_code error;
  const auto status = std::filesystem::status(controlFile, error);
  if (status.type() == std::filesystem::file_type::not_found) return Behaviour{};
  // Checked before opening, since opening a named pipe would wait for a writer. A status that
  // failed lands here too.
  if (status.type() != std::filesystem::file_type::regular) return std::nullopt;
  std::ifstream file(controlFile);
  if (!file) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  return ParseBehaviour(text);
}

}  // namespace kernelrig
