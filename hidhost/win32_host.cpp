#include "hidhost/win32_host.h"

// windows.h first: the others build on its types. hidsdi.h brings the HID
// usages and hidpi.h in the order they need; it declares C functions without
// saying so to a C++ compiler.
#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hidhost/win32_reason.h"

namespace hidhost {

namespace {

HDEVINFO ToDeviceInfo(DeviceListHandle list) {
  return reinterpret_cast<HDEVINFO>(static_cast<std::intptr_t>(list));
}

HANDLE ToHandle(DeviceHandle handle) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

HANDLE ToHandle(EventHandle event) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(event));
}

HANDLE ToHandle(DeviceLock lock) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(lock));
}

// The device mutexes held in this process, by name.
std::mutex& HeldNamesGuard() {
  static std::mutex guard;
  return guard;
}

std::set<std::string>& HeldNames() {
  static std::set<std::string> names;
  return names;
}

// The reason for the failure of the system call just made.
std::optional<SystemReason> LastErrorReason() {
  return ReasonOfError(GetLastError());
}

PHIDP_PREPARSED_DATA ToPreparsed(PreparsedData data) {
  return reinterpret_cast<PHIDP_PREPARSED_DATA>(static_cast<std::intptr_t>(data));
}

GUID HidInterfaceClass() {
  GUID guid{};
  HidD_GetHidGuid(&guid);
  return guid;
}

// The interface record of entry `index`, as the detail query needs it.
std::optional<SP_DEVICE_INTERFACE_DATA> InterfaceAt(DeviceListHandle list, std::uint32_t index,
                                                    DWORD& error) {
  GUID guid = HidInterfaceClass();
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  if (!SetupDiEnumDeviceInterfaces(ToDeviceInfo(list), nullptr, &guid, index, &data)) {
    error = GetLastError();
    return std::nullopt;
  }
  return data;
}

// The device path of interface `entry` and, with `device`, the device it belongs to; nullopt
// with `error` set when the system does not tell them (ERROR_SUCCESS for a record that makes no
// sense).
std::optional<std::string> InterfaceDetail(DeviceListHandle list, SP_DEVICE_INTERFACE_DATA& entry,
                                           SP_DEVINFO_DATA* device, DWORD& error) {
  error = ERROR_SUCCESS;
  // The first call only asks how large the detail record is; it has to fail
  // for want of a buffer.
  DWORD required = 0;
  if (SetupDiGetDeviceInterfaceDetailA(ToDeviceInfo(list), &entry, nullptr, 0, &required,
                                       nullptr)) {
    return std::nullopt;
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    error = GetLastError();
    return std::nullopt;
  }
  if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return std::nullopt;
  // DWORD elements keep the record aligned for its size field.
  std::vector<DWORD> buffer((required + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
  // The size of the fixed part, not of the whole buffer: 5 in a 32-bit
  // process, where the record is packed to single bytes.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  if (!SetupDiGetDeviceInterfaceDetailA(ToDeviceInfo(list), &entry, detail, required, nullptr,
                                        device)) {
    error = GetLastError();
    return std::nullopt;
  }
  const std::size_t pathBytes = required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
  return std::string(detail->DevicePath, strnlen(detail->DevicePath, pathBytes));
}

// The first string of a device node's registry property, empty when it has none.
std::string NodeProperty(DEVINST node, ULONG property) {
  char text[1024] = {};
  ULONG length = sizeof text - 2;
  if (CM_Get_DevNode_Registry_PropertyA(node, property, nullptr, text, &length, 0) != CR_SUCCESS) {
    return {};
  }
  return std::string(text, strnlen(text, sizeof text));
}

// Where the USB device behind HID device node `node` is plugged in: the location path of the
// nearest node above it that has one ("PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)#USB(3)"; the HID
// collection has none, and the interface of a composite device ends in "#USBMI(n)", which is cut
// so that every interface of one device is named by its port), or else the location information
// ("Port_#0003.Hub_#0002"). Empty for a device on no USB port.
std::string UsbLocationOf(DEVINST node) {
  std::string information;
  for (int level = 0; level < 4; ++level) {
    std::string path = NodeProperty(node, CM_DRP_LOCATION_PATHS);
    if (path.find("USB(") != std::string::npos) {
      const std::size_t usbInterface = path.rfind("#USBMI(");
      if (usbInterface != std::string::npos) path.erase(usbInterface);
      return path;
    }
    if (information.empty()) information = NodeProperty(node, CM_DRP_LOCATION_INFORMATION);
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS) break;
    node = parent;
  }
  return information.starts_with("Port_#") ? information : std::string();
}

// The serial number string of the HID interface at `path`, through an open without access rights
// (which the system allows on every interface, keyboards included); empty when it has none.
std::string SerialNumberAt(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // USB string descriptors hold at most 126 UTF-16 units.
  wchar_t wide[128] = {};
  const bool read = HidD_GetSerialNumberString(file, wide, sizeof wide - sizeof wide[0]);
  CloseHandle(file);
  if (!read) return {};
  const int units = static_cast<int>(wcsnlen(wide, 127));
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, units, text.data(), bytes, nullptr, nullptr);
  return text;
}

}  // namespace

Win32Host::Win32Host() = default;

Win32Host::~Win32Host() {
  for (const PreparsedData data : preparsed_) HidD_FreePreparsedData(ToPreparsed(data));
  for (const auto& device : devices_) CloseHandle(ToHandle(device.first));
  for (const EventHandle event : events_) CloseHandle(ToHandle(event));
  for (const DeviceListHandle list : lists_) SetupDiDestroyDeviceInfoList(ToDeviceInfo(list));
  while (!locks_.empty()) UnlockDevice(locks_.begin()->first);
}

std::string MutexNameOf(const std::string& path) {
  // A backslash separates namespaces in object names; the rest of an interface path may stand.
  std::string key;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    key += c == '\\' ? '#' : static_cast<char>(byte < 0x80 ? std::tolower(byte) : byte);
  }
  constexpr std::size_t kKeptLength = 160;
  if (key.size() > kKeptLength) {
    // Too long for an object name: the end (which tells interfaces apart) and a hash of the whole.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    key = std::string(hex) + key.substr(key.size() - kKeptLength);
  }
  return "Global\\msr-reader-" + key;
}

LockResult Win32Host::LockDevice(const std::string& path, DeviceLock& lock) {
  lastError_.reset();
  lock = kNoDeviceLock;
  const std::string name = MutexNameOf(path);
  std::lock_guard<std::mutex> guard(HeldNamesGuard());
  if (HeldNames().contains(name)) return LockResult::Busy;
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    lastError_ = LastErrorReason();
    return LockResult::Failed;
  }
  // An abandoned mutex was left by a command that ended without letting go: it is ours now.
  const DWORD wait = WaitForSingleObject(mutex, 0);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    if (wait == WAIT_FAILED) lastError_ = LastErrorReason();
    CloseHandle(mutex);
    return wait == WAIT_TIMEOUT ? LockResult::Busy : LockResult::Failed;
  }
  lock = DeviceLock{reinterpret_cast<std::intptr_t>(mutex)};
  locks_[lock] = name;
  HeldNames().insert(name);
  return LockResult::Held;
}

void Win32Host::UnlockDevice(DeviceLock lock) {
  const auto held = locks_.find(lock);
  if (held == locks_.end()) return;
  ReleaseMutex(ToHandle(lock));
  CloseHandle(ToHandle(lock));
  {
    std::lock_guard<std::mutex> guard(HeldNamesGuard());
    HeldNames().erase(held->second);
  }
  locks_.erase(held);
}

DeviceListHandle Win32Host::OpenDeviceList() {
  lastError_.reset();
  GUID guid = HidInterfaceClass();
  const HDEVINFO info =
      SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (info == INVALID_HANDLE_VALUE) {
    lastError_ = LastErrorReason();
    return kInvalidDeviceList;
  }
  const DeviceListHandle list{reinterpret_cast<std::intptr_t>(info)};
  lists_.insert(list);
  return list;
}

EnumResult Win32Host::EnumerateInterface(DeviceListHandle list, std::uint32_t index) {
  lastError_.reset();
  if (!lists_.contains(list)) return EnumResult::Failed;
  DWORD error = ERROR_SUCCESS;
  if (InterfaceAt(list, index, error)) return EnumResult::Ok;
  if (error == ERROR_NO_MORE_ITEMS) return EnumResult::NoMoreItems;
  lastError_ = ReasonOfError(error);
  return EnumResult::Failed;
}

std::optional<std::string> Win32Host::GetInterfacePath(DeviceListHandle list, std::uint32_t index) {
  lastError_.reset();
  if (!lists_.contains(list)) return std::nullopt;
  DWORD error = ERROR_SUCCESS;
  auto entry = InterfaceAt(list, index, error);
  if (!entry) {
    lastError_ = ReasonOfError(error);
    return std::nullopt;
  }
  std::optional<std::string> path = InterfaceDetail(list, *entry, nullptr, error);
  if (!path) lastError_ = ReasonOfError(error);
  return path;
}

InterfaceLocation Win32Host::GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) {
  InterfaceLocation location;
  if (!lists_.contains(list)) return location;
  DWORD error = ERROR_SUCCESS;
  auto entry = InterfaceAt(list, index, error);
  if (!entry) return location;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  const std::optional<std::string> path = InterfaceDetail(list, *entry, &device, error);
  if (!path) return location;
  location.usbPort = UsbLocationOf(device.DevInst);
  location.serialNumber = SerialNumberAt(*path);
  return location;
}

void Win32Host::DestroyDeviceList(DeviceListHandle list) {
  if (lists_.erase(list) != 0) SetupDiDestroyDeviceInfoList(ToDeviceInfo(list));
}

DeviceHandle Win32Host::OpenPath(const std::string& path, Access access) {
  lastError_.reset();
  // Child processes may inherit the handle, as programs started from this
  // one expect.
  SECURITY_ATTRIBUTES security{};
  security.nLength = sizeof security;
  security.bInheritHandle = TRUE;
  const DWORD rights = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : 0;
  const DWORD flags = access == Access::QueryOnly ? 0 : FILE_FLAG_OVERLAPPED;
  const HANDLE file = CreateFileA(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &security, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    lastError_ = LastErrorReason();
    return kInvalidHandle;
  }
  const DeviceHandle handle{reinterpret_cast<std::intptr_t>(file)};
  devices_[handle] = access;
  return handle;
}

bool Win32Host::CloseDevice(DeviceHandle handle) {
  lastError_.reset();
  if (devices_.erase(handle) == 0) return false;
  if (CloseHandle(ToHandle(handle))) return true;
  lastError_ = LastErrorReason();
  return false;
}

bool Win32Host::GetAttributes(DeviceHandle handle, HidAttributes& attributes) {
  lastError_.reset();
  if (!devices_.contains(handle)) return false;
  HIDD_ATTRIBUTES read{};
  read.Size = sizeof read;
  if (!HidD_GetAttributes(ToHandle(handle), &read)) {
    lastError_ = LastErrorReason();
    return false;
  }
  attributes.Size = read.Size;
  attributes.VendorID = read.VendorID;
  attributes.ProductID = read.ProductID;
  attributes.VersionNumber = read.VersionNumber;
  return true;
}

PreparsedData Win32Host::GetPreparsedData(DeviceHandle handle) {
  lastError_.reset();
  if (!devices_.contains(handle)) return kNoPreparsedData;
  PHIDP_PREPARSED_DATA parsed = nullptr;
  if (!HidD_GetPreparsedData(ToHandle(handle), &parsed)) {
    lastError_ = LastErrorReason();
    return kNoPreparsedData;
  }
  if (parsed == nullptr) return kNoPreparsedData;
  const PreparsedData data{reinterpret_cast<std::intptr_t>(parsed)};
  preparsed_.insert(data);
  return data;
}

void Win32Host::FreePreparsedData(PreparsedData data) {
  if (preparsed_.erase(data) != 0) HidD_FreePreparsedData(ToPreparsed(data));
}

std::uint32_t Win32Host::GetCaps(PreparsedData data, HidCaps& caps) {
  // The HID parser answers with a status of its own, not the last error.
  lastError_.reset();
  if (!preparsed_.contains(data)) return kHidpStatusInvalidPreparsedData;
  HIDP_CAPS read{};
  const NTSTATUS status = HidP_GetCaps(ToPreparsed(data), &read);
  if (status != HIDP_STATUS_SUCCESS) return static_cast<std::uint32_t>(status);
  caps.Usage = read.Usage;
  caps.UsagePage = read.UsagePage;
  caps.InputReportByteLength = read.InputReportByteLength;
  caps.OutputReportByteLength = read.OutputReportByteLength;
  caps.FeatureReportByteLength = read.FeatureReportByteLength;
  caps.NumberLinkCollectionNodes = read.NumberLinkCollectionNodes;
  caps.NumberInputButtonCaps = read.NumberInputButtonCaps;
  caps.NumberInputValueCaps = read.NumberInputValueCaps;
  caps.NumberInputDataIndices = read.NumberInputDataIndices;
  caps.NumberOutputButtonCaps = read.NumberOutputButtonCaps;
  caps.NumberOutputValueCaps = read.NumberOutputValueCaps;
  caps.NumberOutputDataIndices = read.NumberOutputDataIndices;
  caps.NumberFeatureButtonCaps = read.NumberFeatureButtonCaps;
  caps.NumberFeatureValueCaps = read.NumberFeatureValueCaps;
  caps.NumberFeatureDataIndices = read.NumberFeatureDataIndices;
  return kHidpStatusSuccess;
}

bool Win32Host::MayMoveFeatures(DeviceHandle handle) const {
  // The system would let a query-only handle move reports too; the other
  // backends refuse, and so does this one.
  const auto it = devices_.find(handle);
  return it != devices_.end() && it->second != Access::QueryOnly;
}

bool Win32Host::SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) {
  lastError_.reset();
  if (!MayMoveFeatures(handle) || report.empty()) return false;
  // The call takes a writable buffer.
  std::vector<std::uint8_t> buffer(report.begin(), report.end());
  if (HidD_SetFeature(ToHandle(handle), buffer.data(), static_cast<ULONG>(buffer.size()))) {
    return true;
  }
  lastError_ = LastErrorReason();
  return false;
}

bool Win32Host::GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) {
  lastError_.reset();
  if (!MayMoveFeatures(handle) || report.empty()) return false;
  if (HidD_GetFeature(ToHandle(handle), report.data(), static_cast<ULONG>(report.size()))) {
    return true;
  }
  lastError_ = LastErrorReason();
  return false;
}

EventHandle Win32Host::CreateReadEvent() {
  lastError_.reset();
  const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) {
    lastError_ = LastErrorReason();
    return kNoEvent;
  }
  const EventHandle made{reinterpret_cast<std::intptr_t>(event)};
  events_.insert(made);
  return made;
}

void Win32Host::CloseEvent(EventHandle event) {
  if (events_.erase(event) != 0) CloseHandle(ToHandle(event));
}

std::optional<SystemReason> Win32Host::LastError() const {
  return lastError_;
}

}  // namespace hidhost
