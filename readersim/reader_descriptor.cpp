#include "readersim/reader_descriptor.h"

#include <array>

namespace readersim {

namespace {

constexpr std::array<std::uint8_t, 87> kDescriptor = {
    // The commands: vendor page 0xFF00, usage 1.
    0x06, 0x00, 0xFF,  // usage page 0xFF00
    0x09, 0x01,        // usage 1
    0xA1, 0x01,        // collection (application)
    0x15, 0x00,        //   logical minimum 0
    0x26, 0xFF, 0x00,  //   logical maximum 255
    0x75, 0x08,        //   report size 8 bits
    0x96, 0x82, 0x00,  //   report count 130
    0x09, 0x02,        //   usage 2
    0xB1, 0x02,        //   feature (data, variable, absolute)
    0xC0,              // end collection
    // The keyboard: generic desktop, usage keyboard.
    0x05, 0x01,        // usage page generic desktop
    0x09, 0x06,        // usage keyboard
    0xA1, 0x01,        // collection (application)
    0x05, 0x07,        //   usage page keyboard
    0x19, 0xE0,        //   usage minimum 224 (left control)
    0x29, 0xE7,        //   usage maximum 231 (right GUI)
    0x15, 0x00,        //   logical minimum 0
    0x25, 0x01,        //   logical maximum 1
    0x75, 0x01,        //   report size 1 bit
    0x95, 0x08,        //   report count 8
    0x81, 0x02,        //   input (data, variable, absolute): the modifier bits
    0x75, 0x08,        //   report size 8 bits
    0x95, 0x01,        //   report count 1
    0x81, 0x01,        //   input (constant): the reserved byte
    0x05, 0x08,        //   usage page LEDs
    0x19, 0x01,        //   usage minimum 1 (num lock)
    0x29, 0x05,        //   usage maximum 5 (kana)
    0x75, 0x01,        //   report size 1 bit
    0x95, 0x05,        //   report count 5
    0x91, 0x02,        //   output (data, variable, absolute): the LEDs
    0x75, 0x03,        //   report size 3 bits
    0x95, 0x01,        //   report count 1
    0x91, 0x01,        //   output (constant): padding
    0x05, 0x07,        //   usage page keyboard
    0x19, 0x00,        //   usage minimum 0
    0x2A, 0xFF, 0x00,  //   usage maximum 255
    0x15, 0x00,        //   logical minimum 0
    0x26, 0xFF, 0x00,  //   logical maximum 255
    0x75, 0x08,        //   report size 8 bits
    0x95, 0x06,        //   report count 6
    0x81, 0x00,        //   input (data, array, absolute): the keys down
    0xC0,              // end collection
};

// The bytes of the commands' collection, up to its end.
constexpr std::size_t kCommandsLength = 22;

}  // namespace

std::span<const std::uint8_t> ReaderReportDescriptor() {
  return kDescriptor;
}

std::span<const std::uint8_t> ReaderCommandsDescriptor() {
  return std::span<const std::uint8_t>(kDescriptor).first(kCommandsLength);
}

}  // namespace readersim
