#pragma once

// Building and fetching 131-byte reports for the reader tests.

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string_view>
#include <vector>

#include "readersim/emulated_reader.h"

namespace readersim::testing {

using Bytes = std::vector<std::uint8_t>;

// A 131-byte report: `head` from byte 0, then `text`, zeros after.
inline Bytes Report(std::initializer_list<std::uint8_t> head, std::string_view text = {}) {
  Bytes report(131, 0);
  std::size_t at = 0;
  for (const std::uint8_t byte : head) report[at++] = byte;
  for (const char c : text) report[at++] = static_cast<std::uint8_t>(c);
  return report;
}

// Sends a read request and fetches `count` answers.
inline std::vector<Bytes> ReadBack(EmulatedReader& reader, std::uint8_t group, int count) {
  std::vector<Bytes> answers;
  if (!reader.OnSetFeature(Report({0x00, group}))) return answers;
  for (int i = 0; i < count; ++i) {
    Bytes answer(131, 0xEE);
    if (!reader.OnGetFeature(answer)) break;
    answers.push_back(answer);
  }
  return answers;
}

// A report the reader must refuse, named in the test output instead of dumping its bytes.
struct RefusedCase {
  const char* name;
  Bytes report;
};

inline void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

// The report one byte short.
inline Bytes Shortened(Bytes report) {
  report.pop_back();
  return report;
}

}  // namespace readersim::testing
