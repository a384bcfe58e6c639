#include "wedgeport/device_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace wedgeport {
namespace {

TEST(DeviceIdTest, ReadsTheTwoNumbersFromTheirPlaces) {
  struct Case {
    const char* text;
    std::optional<DeviceId> id;
  };
  const Case cases[] = {
      {"VID_5A3C&PID_0034", DeviceId{0x5A3C, 0x0034}},
      {"VID_12AB&PID_0034", DeviceId{0x12AB, 0x0034}},
      {"vid_5a3c&pid_00ff", DeviceId{0x5A3C, 0x00FF}},
      {"VID_aBcD&PID_Ef09", DeviceId{0xABCD, 0xEF09}},
      {"VID_FFFF&PID_0000", DeviceId{0xFFFF, 0x0000}},
      // Only the eight places are read.
      {"????9876?????5432", DeviceId{0x9876, 0x5432}},
      {"HID\\VID_5A3C&PID_", std::nullopt},
      {"VID_5A3C&PID_0034&MI_00\\7&1234", DeviceId{0x5A3C, 0x0034}},
      {"VID_0C2G&PID_0034", std::nullopt},
      {"VID_5A3C&PID_003g", std::nullopt},
      {"VID_ C2E&PID_0034", std::nullopt},
      {"VID_0x2E&PID_0034", std::nullopt},
      {"VID_5A3C&PID_-034", std::nullopt},
      {"VID_5A3C&PID_003", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDeviceId(c.text), c.id);
  }
  EXPECT_EQ(ParseDeviceId(nullptr), std::nullopt);
}

TEST(DeviceIdTest, ReadsNothingAfterTheTerminatingZero) {
  // Digits after the zero must not count, and a text that ends early is
  // given in a block of exactly its length, so that a read past it shows in
  // the sanitizer build.
  const char zeroInside[] =
      "VID_5A3C&PID\0"
      "0034";
  EXPECT_EQ(ParseDeviceId(zeroInside), std::nullopt);
  for (std::size_t length = 0; length < 17; ++length) {
    SCOPED_TRACE(length);
    const std::string text = std::string("VID_5A3C&PID_0034").substr(0, length);
    auto exact = std::make_unique<char[]>(length + 1);
    std::memcpy(exact.get(), text.c_str(), length + 1);
    EXPECT_EQ(ParseDeviceId(exact.get()), std::nullopt);
  }
}

}  // namespace
}  // namespace wedgeport
