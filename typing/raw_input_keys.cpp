#include "typing/raw_input_keys.h"

#include "hidhost/device_watch.h"
#include "typing/key_table.h"

namespace typing {

namespace {

constexpr std::uint16_t kExtendedPrefix = 0xE000;
// The make code of a key the keyboard's buffer lost.
constexpr std::uint16_t kOverrun = 0xFF;

}  // namespace

std::optional<RawKeyEvent> DecodeRawKey(const RawKey& key) {
  if ((key.flags & kRawKeyE1) != 0 || key.virtualKey == kFakeVirtualKey ||
      key.makeCode == kOverrun || key.makeCode == 0) {
    return std::nullopt;
  }
  const auto scanCode = static_cast<std::uint16_t>(
      (key.flags & kRawKeyE0) != 0 ? kExtendedPrefix | key.makeCode : key.makeCode);
  const std::optional<std::uint8_t> usage = UsageOfScanCode(scanCode);
  if (!usage) return std::nullopt;
  return RawKeyEvent{*usage, (key.flags & kRawKeyBreak) == 0};
}

bool IsReaderKeyboard(std::string_view deviceName, std::uint16_t vendorId,
                      std::uint16_t productId) {
  const std::optional<hidhost::DeviceIds> ids = hidhost::IdsOfInterfacePath(deviceName);
  return ids && ids->vendorId == vendorId && ids->productId == productId;
}

}  // namespace typing
