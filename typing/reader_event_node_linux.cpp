// Where the kernel puts a HID keyboard's event node: the HID device the hidraw node belongs to
// has an input device for each of its application collections it drives (input/inputN), each
// with its event node (input/inputN/eventM). A reader that gives its keyboard an interface of
// its own has it under another HID device of the same USB device.

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "typing/key_capture_linux.h"

namespace typing {

namespace {

namespace fs = std::filesystem;

constexpr int kEvKey = 1;       // EV_KEY
constexpr int kLetterKey = 30;  // KEY_A

// The folders of `folder` whose name starts with `prefix`.
std::vector<fs::path> Children(const fs::path& folder, std::string_view prefix) {
  std::vector<fs::path> children;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with(prefix)) children.push_back(it->path());
  }
  return children;
}

// The words of a capabilities file ("120013", "e080ffdf01cfffff fffffffffffffffe"), the last
// holding bits 0 upwards; bits below 32 sit in the last word whatever the kernel's word size.
bool HasLowBit(const fs::path& file, int bit) {
  std::ifstream in(file);
  std::string word;
  std::string last;
  while (in >> word) last = word;
  if (last.size() > 8) last = last.substr(last.size() - 8);
  std::uint32_t value = 0;
  const auto [end, problem] = std::from_chars(last.data(), last.data() + last.size(), value, 16);
  return problem == std::errc{} && end == last.data() + last.size() && ((value >> bit) & 1u) != 0;
}

struct Found {
  bool letters = false;
  unsigned number = 0;
  std::string name;
};

void AddKeyboards(const fs::path& hidDevice, std::vector<Found>& found) {
  for (const fs::path& input : Children(hidDevice / "input", "input")) {
    if (!HasLowBit(input / "capabilities" / "ev", kEvKey)) continue;
    const bool letters = HasLowBit(input / "capabilities" / "key", kLetterKey);
    for (const fs::path& event : Children(input, "event")) {
      const std::string name = event.filename().string();
      unsigned number = 0;
      const char* digits = name.data() + 5;
      const auto [end, problem] = std::from_chars(digits, name.data() + name.size(), number);
      if (problem != std::errc{} || end != name.data() + name.size()) continue;
      found.push_back({letters, number, name});
    }
  }
}

bool IsUsbInterface(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "bInterfaceNumber", error);
}

// A HID device's folder is named bus:vendor:product.instance ("0003:1209:0001.0004").
bool IsHidDevice(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return name.size() == 19 && name[4] == ':' && name[9] == ':' && name[14] == '.';
}

}  // namespace

std::vector<std::string> ReaderEventNodes(const fs::path& sysfs, std::string_view hidrawNode) {
  const std::string node(fs::path(hidrawNode).filename().string());
  std::error_code error;
  const fs::path hidDevice = fs::canonical(sysfs / "class" / "hidraw" / node / "device", error);
  if (error) return {};
  std::vector<Found> found;
  AddKeyboards(hidDevice, found);
  const fs::path usbInterface = hidDevice.parent_path();
  if (found.empty() && IsUsbInterface(usbInterface)) {
    for (const fs::path& sibling : Children(usbInterface.parent_path(), "")) {
      if (sibling == usbInterface || !IsUsbInterface(sibling)) continue;
      for (const fs::path& other : Children(sibling, "")) {
        if (IsHidDevice(other)) AddKeyboards(other, found);
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.letters != b.letters) return a.letters;
    return a.number < b.number;
  });
  std::vector<std::string> names;
  for (const Found& keyboard : found) names.push_back(keyboard.name);
  return names;
}

}  // namespace typing
