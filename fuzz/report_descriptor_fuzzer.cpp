// The report descriptor parser of the hidraw backend: an error names a byte inside the input
// (or its length, for a fault at the end) and says which; a layout's report lengths fit the
// capabilities record.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "fuzz/fuzz_support.h"
#include "hidhost/report_descriptor.h"

namespace {

void RequireLengthsFit(const hidhost::ReportBits& bits) {
  for (const auto& [id, reportBits] : bits) {
    fuzz::Require(reportBits <= hidhost::kMaxReportBytes * 8u, "a report longer than the limit");
  }
  const std::uint32_t length = hidhost::ReportByteLength(bits);
  fuzz::Require(bits.empty() ? length == 0 : length >= 1, "a report byte length out of place");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hidhost::DescriptorParse parse = hidhost::ParseReportDescriptor(std::span(data, size));
  if (const auto* error = std::get_if<hidhost::DescriptorError>(&parse)) {
    fuzz::Require(error->offset <= size, "an error offset past the end of the descriptor");
    fuzz::Require(error->message.find(std::to_string(error->offset)) != std::string::npos,
                  "an error message without its offset");
    return 0;
  }
  const auto& layout = std::get<hidhost::ReportLayout>(parse);
  RequireLengthsFit(layout.input_bits);
  RequireLengthsFit(layout.output_bits);
  RequireLengthsFit(layout.feature_bits);
  return 0;
}
