#include "hidhost/device_watch.h"

#include <cctype>
#include <charconv>
#include <cstddef>

namespace hidhost {

namespace {

// The number `text` holds in hexadecimal, all of it; none when it holds anything else or more
// than 16 bits.
std::optional<std::uint16_t> HexNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// Where `key` starts in `text`, compared without case; npos when it does not occur.
std::size_t FindWithoutCase(std::string_view text, std::string_view key) {
  if (key.size() > text.size()) return std::string_view::npos;
  for (std::size_t at = 0; at + key.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(text[at + i])) ==
             std::tolower(static_cast<unsigned char>(key[i]));
    }
    if (same) return at;
  }
  return std::string_view::npos;
}

// The four hexadecimal digits after `key` in `path`.
std::optional<std::uint16_t> IdAfter(std::string_view path, std::string_view key) {
  const std::size_t at = FindWithoutCase(path, key);
  if (at == std::string_view::npos || at + key.size() + 4 > path.size()) return std::nullopt;
  return HexNumber(path.substr(at + key.size(), 4));
}

}  // namespace

std::optional<DeviceIds> IdsOfHidId(std::string_view hidId) {
  const std::size_t first = hidId.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = hidId.find(':', first + 1);
  if (second == std::string_view::npos || hidId.find(':', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  // The kernel writes the bus in four digits and each identifier in eight.
  const std::string_view bus = hidId.substr(0, first);
  const std::string_view vendor = hidId.substr(first + 1, second - first - 1);
  const std::string_view product = hidId.substr(second + 1);
  if (bus.empty() || vendor.size() != 8 || product.size() != 8 || vendor.substr(0, 4) != "0000" ||
      product.substr(0, 4) != "0000") {
    return std::nullopt;
  }
  const std::optional<std::uint16_t> vendorId = HexNumber(vendor.substr(4));
  const std::optional<std::uint16_t> productId = HexNumber(product.substr(4));
  if (!HexNumber(bus) || !vendorId || !productId) return std::nullopt;
  return DeviceIds{*vendorId, *productId};
}

std::optional<DeviceIds> IdsOfInterfacePath(std::string_view path) {
  const std::optional<std::uint16_t> vendorId = IdAfter(path, "vid_");
  const std::optional<std::uint16_t> productId = IdAfter(path, "pid_");
  if (!vendorId || !productId) return std::nullopt;
  return DeviceIds{*vendorId, *productId};
}

}  // namespace hidhost
