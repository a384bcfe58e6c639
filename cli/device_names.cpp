#include "cli/device_names.h"

#include <algorithm>

#include "cli/command_failure.h"
#include "cli/exit_status.h"
#include "session/reader_name.h"

namespace cli {

namespace {

constexpr const char* kNothingSentForName = " Nothing was sent to a reader.";

// "/dev/hidraw2 (usb:1-2.1, serial:A1)", or "(no USB port, no serial number)".
std::string WithNames(const session::HidInterfaceEntry& entry) {
  const std::vector<std::string> names = session::StableNamesOf(entry);
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return entry.path + " (" + (text.empty() ? "no USB port, no serial number" : text) + ")";
}

std::string ReadersPresent(const session::HidInterfaceList& present) {
  std::string readers;
  for (const session::HidInterfaceEntry& entry : present.interfaces) {
    if (entry.isReader) readers += (readers.empty() ? "" : ", ") + WithNames(entry);
  }
  return readers.empty() ? "No card reader is present." : "The readers present: " + readers + ".";
}

std::string PathOf(const std::string& given, const session::HidInterfaceList& present) {
  const session::ReaderName name = session::ParseReaderName(given);
  if (name.kind == session::ReaderNameKind::Path) return given;
  const bool byPort = name.kind == session::ReaderNameKind::UsbPort;
  if (name.value.empty()) {
    throw CommandFailure(kExitUsage, "--device " + given + " names no " +
                                         (byPort ? "port: give it as usb:PORT (usb:1-2.3)"
                                                 : "serial number: give it as serial:SERIAL") +
                                         "; \"msrctl devices\" lists each reader's names." +
                                         kNothingSentForName);
  }
  const std::vector<const session::HidInterfaceEntry*> named =
      session::InterfacesNamed(present, name);
  if (named.empty()) {
    throw CommandFailure(kExitUsage,
                         "--device " + given + ": no HID interface present " +
                             (byPort ? "is plugged into USB port " + name.value
                                     : "has the serial number \"" + name.value + "\"") +
                             ". " + ReadersPresent(present) +
                             " \"msrctl devices\" lists every interface with its names." +
                             kNothingSentForName);
  }
  if (named.size() > 1) {
    std::string paths;
    for (const session::HidInterfaceEntry* entry : named) {
      paths += (paths.empty() ? "" : ", ") + WithNames(*entry);
    }
    throw CommandFailure(
        kExitUsage, "--device " + given + " names " + std::to_string(named.size()) +
                        " interfaces: " + paths + "; name one of them by " +
                        (byPort ? "its path." : "its USB port or its path.") + kNothingSentForName);
  }
  return named.front()->path;
}

}  // namespace

bool NamesByPortOrSerial(const std::vector<std::string>& given) {
  return std::any_of(given.begin(), given.end(), [](const std::string& text) {
    return session::ParseReaderName(text).kind != session::ReaderNameKind::Path;
  });
}

std::vector<std::string> DevicePathsOf(const std::vector<std::string>& given,
                                       const session::HidInterfaceList& present) {
  std::vector<std::string> paths;
  for (std::size_t at = 0; at < given.size(); ++at) {
    std::string path = PathOf(given[at], present);
    const auto same = std::find(paths.begin(), paths.end(), path);
    // The same text twice is refused as such where several readers are worked on.
    if (same != paths.end() && given[static_cast<std::size_t>(same - paths.begin())] != given[at]) {
      throw CommandFailure(kExitUsage,
                           "--device " + given[static_cast<std::size_t>(same - paths.begin())] +
                               " and --device " + given[at] + " name the same interface, " + path +
                               "; name each reader once." + kNothingSentForName);
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace cli
