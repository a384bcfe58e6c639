#include "cli/read_back_file.h"

#include <cstdio>
#include <vector>

#include "fileio/failure.h"
#include "session/outcome_names.h"

namespace cli {

namespace {

constexpr std::string_view kFirstLine = "msrctl-read-back 1";
constexpr std::string_view kHexDigits = "0123456789abcdef";

// Returns -1 for anything but a hex digit. Upper case is accepted on reading, though RowHex writes
// lower case.
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// The closing space belongs to the start, so that "language 1 " does not match a line beginning
// "language 10 ".
std::string RecordStart(const session::ReadStoreEntry& entry, std::size_t row) {
  return std::string(entry.fileLabel) + " " + std::to_string(row) + " ";
}

// The results are views into `text`, which must outlive them. A final LF adds no line: "a\nb\n"
// and "a\nb" both give two, while "a\n\n" gives "a" and an empty one.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Fills `row` from the hex digits after the record's start; returns why they are not a row.
std::optional<fileio::Failure> ReadRow(std::string_view hex, protocol::StoreRow& row) {
  if (hex.size() != 2 * protocol::kStoreRowLength) {
    return fileio::Failure("it holds " + std::to_string(hex.size()) +
                           " hex digits after the row number, but a row is " +
                           std::to_string(2 * protocol::kStoreRowLength) + " (" +
                           std::to_string(protocol::kStoreRowLength) + " bytes)");
  }
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) {
      const std::size_t at = 2 * i + (high < 0 ? 0 : 1);
      return fileio::Failure("hex digit " + std::to_string(at + 1) + " of the row is \"" +
                             std::string(1, hex[at]) + "\", not a hex digit");
    }
    row[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return std::nullopt;
}

}  // namespace

std::string RowHex(const protocol::StoreRow& row) {
  std::string hex;
  for (const std::uint8_t byte : row) {
    // The high half goes first, as ReadRow expects: 0x7f is written "7f" and read back as 7 * 16 +
    // 15 = 127.
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0f];
  }
  return hex;
}

std::string FormatReadBackFile(const protocol::ReadBackStores& stores) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const session::ReadStoreEntry& entry : session::ReadStoreTable()) {
    const auto rows = stores.Rows(entry.store);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      text += RecordStart(entry, row) + RowHex(rows[row]) + "\n";
    }
  }
  return text;
}

std::optional<ReadBackFileProblem> ParseReadBackFile(std::string_view text,
                                                     protocol::ReadBackStores& stores) {
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty() || lines.front() != kFirstLine) {
    return ReadBackFileProblem{1, "it does not start with \"" + std::string(kFirstLine) + "\""};
  }
  std::size_t next = 1;
  for (const session::ReadStoreEntry& entry : session::ReadStoreTable()) {
    const auto rows = stores.Rows(entry.store);
    for (std::size_t row = 0; row < rows.size(); ++row, ++next) {
      const int lineNumber = static_cast<int>(next) + 1;
      const std::string start = RecordStart(entry, row);
      if (next >= lines.size()) {
        return ReadBackFileProblem{lineNumber, "the file ends before the record \"" + start +
                                                   "...\"; a read-back file "
                                                   "has " +
                                                   std::to_string(protocol::kStoredReportCount) +
                                                   " records"};
      }
      const std::string_view line = lines[next];
      if (line.substr(0, start.size()) != start) {
        return ReadBackFileProblem{lineNumber, "the record should start with \"" + start + "\""};
      }
      if (const auto failure = ReadRow(line.substr(start.size()), rows[row])) {
        return ReadBackFileProblem{lineNumber, failure->reason};
      }
    }
  }
  if (next < lines.size()) {
    return ReadBackFileProblem{
        static_cast<int>(next) + 1,
        "the file goes on after its " + std::to_string(protocol::kStoredReportCount) + " records"};
  }
  return std::nullopt;
}

}  // namespace cli
