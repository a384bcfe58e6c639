#include "hidhost/sysfs_hidraw.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace hidhost {
namespace {

constexpr std::string_view kNodePrefix = "hidraw";
constexpr std::string_view kIdKey = "HID_ID=";
constexpr std::string_view kNameKey = "HID_NAME=";
constexpr std::string_view kUniqKey = "HID_UNIQ=";

// N of a "hidrawN" name; nullopt for any other name.
std::optional<std::uint64_t> NodeNumber(std::string_view name) {
  if (!name.starts_with(kNodePrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kNodePrefix.size());
  // "hidraw" alone and "hidraw3x" stop here, so the conversion below sees digits only.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // With digits only, what can still fail is a number too large for 64 bits; such a name is
  // ignored rather than sorted wrongly.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// A sysfs attribute file holds at most one page; more is not a uevent file.
constexpr std::size_t kMaxUeventBytes = 4096;

// A hex field of HID_ID: one to eight digits, nothing else.
std::optional<std::uint32_t> HexField(std::string_view text) {
  // Eight hex digits fill exactly 32 bits, so the value cannot overflow. from_chars takes no
  // prefix: "0x12" stops at the x and fails the end check.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// bus:vendor:product
std::optional<InterfaceIdentity> ParseHidId(std::string_view value) {
  const std::size_t first = value.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = value.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto bus = HexField(value.substr(0, first));
  const auto vendor = HexField(value.substr(first + 1, second - first - 1));
  // A third colon would stay in this part, where HexField refuses it.
  const auto product = HexField(value.substr(second + 1));
  if (!bus || !vendor || !product) return std::nullopt;
  InterfaceIdentity identity;
  identity.busType = *bus;
  identity.vendorId = static_cast<std::uint16_t>(*vendor);
  identity.productId = static_cast<std::uint16_t>(*product);
  return identity;
}

// The text of <classDir>/<node>/device/uevent; nullopt when it cannot be read or is longer than a
// sysfs attribute can be.
std::optional<std::string> ReadUevent(const std::filesystem::path& classDir,
                                      const std::string& node) {
  std::ifstream file(classDir / node / "device" / "uevent", std::ios::binary);
  if (!file) return std::nullopt;
  std::string text(kMaxUeventBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad() || static_cast<std::size_t>(file.gcount()) > kMaxUeventBytes) return std::nullopt;
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "BUS-PORT" or "BUS-PORT.PORT...", as the kernel names a USB device that is not a root hub.
bool IsUsbPortName(std::string_view name) {
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !AllDigits(name.substr(0, dash))) return false;
  std::string_view ports = name.substr(dash + 1);
  while (true) {
    const std::size_t dot = ports.find('.');
    if (!AllDigits(ports.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    ports = ports.substr(dot + 1);
  }
}

}  // namespace

std::optional<std::vector<std::string>> ListHidrawNodes(const std::filesystem::path& classDir) {
  std::error_code error;
  std::filesystem::directory_iterator it(classDir, error);
  // The class folder only exists while the hidraw driver is loaded.
  if (error == std::errc::no_such_file_or_directory) return std::vector<std::string>{};
  if (error) return std::nullopt;

  std::vector<std::pair<std::uint64_t, std::string>> nodes;
  // On an error the iterator becomes the end iterator, so the loop just stops; the check after it
  // tells a broken walk from a finished one.
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    if (const auto number = NodeNumber(name)) nodes.emplace_back(*number, std::move(name));
  }
  if (error) return std::nullopt;

  // Pairs compare by number first, so 2 comes before 10; the name only decides between equal
  // numbers such as "hidraw02" and "hidraw2".
  std::sort(nodes.begin(), nodes.end());
  std::vector<std::string> names;
  names.reserve(nodes.size());
  for (auto& node : nodes) names.push_back(std::move(node.second));
  return names;
}

std::optional<InterfaceIdentity> ParseHidUevent(std::string_view text) {
  std::optional<InterfaceIdentity> identity;
  std::string name;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline must empty the text here: npos + 1 wraps to 0 and would repeat
    // the same line forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.starts_with(kIdKey)) {
      identity = ParseHidId(line.substr(kIdKey.size()));
      if (!identity) return std::nullopt;
    } else if (line.starts_with(kNameKey)) {
      name = line.substr(kNameKey.size());
    }
  }
  // The name is attached after the loop because HID_NAME may come before HID_ID.
  if (identity) identity->name = std::move(name);
  return identity;
}

std::optional<InterfaceIdentity> ReadHidrawIdentity(const std::filesystem::path& classDir,
                                                    const std::string& node) {
  const std::optional<std::string> text = ReadUevent(classDir, node);
  if (!text) return std::nullopt;
  return ParseHidUevent(*text);
}

std::string ParseHidUniq(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.starts_with(kUniqKey)) return std::string(line.substr(kUniqKey.size()));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return {};
}

std::string UsbPortOfHidDevice(const std::filesystem::path& hidDevice) {
  const std::filesystem::path interface = hidDevice.parent_path();
  const std::string interfaceName = interface.filename().string();
  const std::string deviceName = interface.parent_path().filename().string();
  // The interface is named after its device's port, then ":" and configuration.interface.
  const std::string_view rest =
      std::string_view(interfaceName).substr(std::min(interfaceName.size(), deviceName.size()));
  const std::size_t dot = rest.find('.');
  const bool interfaceOfDevice = interfaceName.starts_with(deviceName) && rest.starts_with(':') &&
                                 dot != std::string_view::npos &&
                                 AllDigits(rest.substr(1, dot - 1)) &&
                                 AllDigits(rest.substr(dot + 1));
  if (!interfaceOfDevice || !IsUsbPortName(deviceName)) return {};
  return deviceName;
}

InterfaceLocation ReadHidrawLocation(const std::filesystem::path& classDir,
                                     const std::string& node) {
  InterfaceLocation location;
  std::error_code error;
  const std::filesystem::path hidDevice =
      std::filesystem::canonical(classDir / node / "device", error);
  if (!error) location.usbPort = UsbPortOfHidDevice(hidDevice);
  if (const std::optional<std::string> text = ReadUevent(classDir, node)) {
    location.serialNumber = ParseHidUniq(*text);
  }
  return location;
}

std::optional<std::uint16_t> ReadHidrawRelease(const std::filesystem::path& classDir,
                                               const std::string& node) {
  std::error_code error;
  // The link has to be resolved first: the parent of the unresolved path is the node's class
  // entry, not the USB interface.
  const std::filesystem::path hidDevice =
      std::filesystem::canonical(classDir / node / "device", error);
  if (error) return std::nullopt;
  // The USB interface above the HID device, then the USB device above that.
  std::filesystem::path folder = hidDevice.parent_path();
  for (int level = 0; level < 2; ++level, folder = folder.parent_path()) {
    std::ifstream file(folder / "bcdDevice", std::ios::binary);
    if (!file) continue;
    char digits[8] = {};
    file.read(digits, sizeof digits - 1);
    std::string_view text(digits, static_cast<std::size_t>(file.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    // "0211\n" is trimmed to four characters and becomes 0x0211. The first file that opens
    // decides: a malformed one ends the search instead of moving up a level.
    if (text.size() != 4) return std::nullopt;
    const auto value = HexField(text);
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
  }
  return std::nullopt;
}

}  // namespace hidhost
