#include "session/reader_name.h"

#include <algorithm>

namespace session {

ReaderName ParseReaderName(std::string_view text) {
  if (text.starts_with(kUsbPortPrefix)) {
    return {ReaderNameKind::UsbPort, std::string(text.substr(kUsbPortPrefix.size()))};
  }
  if (text.starts_with(kSerialNumberPrefix)) {
    return {ReaderNameKind::SerialNumber, std::string(text.substr(kSerialNumberPrefix.size()))};
  }
  return {ReaderNameKind::Path, std::string(text)};
}

std::vector<std::string> StableNamesOf(const HidInterfaceEntry& entry) {
  std::vector<std::string> names;
  if (!entry.location.usbPort.empty()) {
    names.push_back(std::string(kUsbPortPrefix) + entry.location.usbPort);
  }
  if (!entry.location.serialNumber.empty()) {
    names.push_back(std::string(kSerialNumberPrefix) + entry.location.serialNumber);
  }
  return names;
}

std::vector<const HidInterfaceEntry*> InterfacesNamed(const HidInterfaceList& list,
                                                      const ReaderName& name) {
  std::vector<const HidInterfaceEntry*> named;
  for (const HidInterfaceEntry& entry : list.interfaces) {
    const std::string& value = name.kind == ReaderNameKind::UsbPort ? entry.location.usbPort
                               : name.kind == ReaderNameKind::SerialNumber
                                   ? entry.location.serialNumber
                                   : entry.path;
    // An empty port or serial number names nothing.
    if (!value.empty() && value == name.value) named.push_back(&entry);
  }
  const bool anyReader = std::any_of(
      named.begin(), named.end(), [](const HidInterfaceEntry* entry) { return entry->isReader; });
  if (named.size() > 1 && anyReader) {
    std::erase_if(named, [](const HidInterfaceEntry* entry) { return !entry->isReader; });
  }
  return named;
}

}  // namespace session
