#pragma once

// Reads a HID report descriptor far enough to answer a capabilities query:
// the usage of the first top-level collection and the length of every
// input, output and feature report. A pure function over the bytes; a
// descriptor that breaks the item grammar yields an error naming the byte
// at fault, and nothing is read past the end of the span.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>

namespace hidhost {

// Total bits of each report, by report ID. A descriptor without Report ID
// items has only report 0.
using ReportBits = std::map<std::uint8_t, std::uint32_t>;

struct ReportLayout {
  std::uint16_t usage_page = 0;  // of the first top-level collection
  std::uint16_t usage = 0;
  ReportBits input_bits;
  ReportBits output_bits;
  ReportBits feature_bits;
};

struct DescriptorError {
  std::size_t offset = 0;  // byte where the fault lies (the length for faults at the end)
  std::string message;     // says what is wrong, the offset included
};

using DescriptorParse = std::variant<ReportLayout, DescriptorError>;

// The longest report the parser accepts, in bytes: its length plus the
// report-ID byte must still fit the 16-bit length fields of the capabilities.
inline constexpr std::uint32_t kMaxReportBytes = 0xFFFE;

DescriptorParse ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

// The report length as the capabilities record gives it: the longest report
// of the kind rounded up to whole bytes, plus one byte for the report ID
// (always counted, also when the descriptor uses no report IDs); 0 when the
// descriptor has no report of that kind.
std::uint16_t ReportByteLength(const ReportBits& bits);

}  // namespace hidhost
