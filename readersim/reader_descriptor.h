#pragma once

// The reader's HID report descriptor, as a real reader declares itself: a vendor-defined
// collection carrying the 130-byte feature reports of its commands, then a keyboard collection
// carrying boot-keyboard input reports (modifier bits, a reserved byte, six key usages of 0 to
// 255) and the keyboard's LED output report. No report IDs: every report is report 0.

#include <cstdint>
#include <span>

namespace readersim {

std::span<const std::uint8_t> ReaderReportDescriptor();

// The vendor-defined collection alone, as a reader declares it whose keyboard is a USB interface
// of its own: the start of ReaderReportDescriptor.
std::span<const std::uint8_t> ReaderCommandsDescriptor();

}  // namespace readersim
