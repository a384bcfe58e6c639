#include "hidhost/sim_bus.h"

#include <algorithm>

namespace hidhost {

namespace {

// The number a handle of any kind carries, for the log.
std::intptr_t Value(auto handle) {
  return static_cast<std::intptr_t>(handle);
}

constexpr std::uint32_t kUsbBusType = 3;

// Gives each access mode its own log name, so CountCalls("OpenPath") leaves out the feature-only
// and query-only opens.
const char* OpenCallName(Access access) {
  switch (access) {
    case Access::ReadWrite:
      return "OpenPath";
    case Access::FeatureOnly:
      return "OpenPathFeatureOnly";
    case Access::QueryOnly:
      return "OpenPathQueryOnly";
  }
  // Reached only by a value that no case names.
  return "OpenPath";
}

}  // namespace

SimHidBus::SimHidBus() = default;

SimHidBus::~SimHidBus() {
  // A device may outlive its bus: its input then reaches no one.
  for (const Plugged& plugged : devices_) {
    if (plugged.config.device) plugged.config.device->DisconnectInput(this);
  }
}

std::size_t SimHidBus::AddDevice(SimDeviceConfig config) {
  const std::size_t place = devices_.size();
  if (config.device) {
    config.device->ConnectInput(this, [this, place](std::span<const std::uint8_t> report) {
      return DeliverInput(place, report);
    });
  }
  devices_.push_back(Plugged{std::move(config), {}, true});
  TellPresence(place);
  return place;
}

bool SimHidBus::DeliverInput(std::size_t place, std::span<const std::uint8_t> report) {
  const Plugged& device = devices_.at(place);
  const bool ok = device.present && !report.empty() &&
                  report.size() == device.config.caps.InputReportByteLength;
  SimCall call{"InputReport", device.config.path, 0, ok,
               std::vector<std::uint8_t>(report.begin(), report.end())};
  if (inDeviceCall_) {
    heldInput_.push_back(std::move(call));
  } else {
    Record(std::move(call));
  }
  return ok;
}

void SimHidBus::RecordHeldInput() {
  std::vector<SimCall> held;
  held.swap(heldInput_);
  for (SimCall& call : held) Record(std::move(call));
}

std::shared_ptr<SimDevice> SimHidBus::PresentDevice(const std::string& path) const {
  const Plugged* device = DeviceAt(path);
  return device == nullptr ? nullptr : device->config.device;
}

void SimHidBus::SetPresent(std::size_t place, bool present) {
  if (devices_.at(place).present == present) return;
  devices_[place].present = present;
  TellPresence(place);
}

int SimHidBus::WatchPresence(PresenceWatcher watcher) {
  presenceWatchers_.emplace(nextWatcher_, std::move(watcher));
  return nextWatcher_++;
}

void SimHidBus::StopWatchingPresence(int watcher) {
  presenceWatchers_.erase(watcher);
}

void SimHidBus::TellPresence(std::size_t place) {
  // A watcher may stop watching (or another start) while it is told: tell those watching now
  // that still watch.
  std::vector<int> watching;
  for (const auto& entry : presenceWatchers_) watching.push_back(entry.first);
  for (const int number : watching) {
    const auto found = presenceWatchers_.find(number);
    if (found == presenceWatchers_.end()) continue;
    const PresenceWatcher watcher = found->second;
    watcher(devices_[place].config, devices_[place].present);
  }
}

// The faults are read afresh on each call, so a change made through this reference also affects
// handles that are already open.
SimDeviceFaults& SimHidBus::DeviceFaults(std::size_t place) {
  return devices_.at(place).faults;
}

// Refused reports are included, since SetFeature logs the bytes whatever the outcome. Calls that
// the log limit has dropped are missing.
std::vector<std::vector<std::uint8_t>> SimHidBus::SetFeatureReports() const {
  std::vector<std::vector<std::uint8_t>> reports;
  for (const auto& call : log_) {
    if (call.name == "SetFeature") reports.push_back(call.bytes);
  }
  return reports;
}

std::vector<std::vector<std::uint8_t>> SimHidBus::DeliveredInputReports() const {
  std::vector<std::vector<std::uint8_t>> reports;
  for (const auto& call : log_) {
    if (call.name == "InputReport" && call.ok) reports.push_back(call.bytes);
  }
  return reports;
}

// Counts failed calls as well as successful ones, but only those still in the log.
int SimHidBus::CountCalls(const std::string& name) const {
  return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                        [&](const SimCall& call) { return call.name == name; }));
}

void SimHidBus::SetLogLimit(std::size_t limit) {
  logLimit_ = limit;
  while (log_.size() > logLimit_) log_.pop_front();
}

// Callers change their state before they record, so a hook that unplugs a device here affects the
// next call and not the result of this one.
void SimHidBus::Record(SimCall call) {
  // With a limit of 0 nothing is stored, and there would be no oldest entry to drop below, but the
  // hook still sees each call.
  if (logLimit_ == 0) {
    if (afterCall) afterCall(call);
    return;
  }
  // Makes room first: with a limit of 3 and three calls stored, the oldest goes and the new one
  // brings the log back to 3.
  if (log_.size() >= logLimit_) log_.pop_front();
  log_.push_back(std::move(call));
  if (afterCall) afterCall(log_.back());
}

// Returns null for an unknown or closed handle and for a device that is unplugged now. `access` is
// written only on success, so callers set a value beforehand.
const SimHidBus::Plugged* SimHidBus::DeviceBehind(DeviceHandle handle, Access* access) const {
  const auto found = handles_.find(handle);
  if (found == handles_.end()) return nullptr;
  const Plugged& device = devices_[found->second.place];
  if (!device.present) return nullptr;
  if (access != nullptr) *access = found->second.access;
  return &device;
}

const SimHidBus::Plugged* SimHidBus::DeviceAt(const std::string& path) const {
  const auto found = std::find_if(devices_.begin(), devices_.end(), [&](const Plugged& device) {
    return device.present && device.config.path == path;
  });
  return found == devices_.end() ? nullptr : &*found;
}

// A query-only handle carries feature reports only on a readOnlyNode device, the case where
// OpenPath grants no other mode yet reports still work. An onlyQueryOnly device can be opened but
// moves no reports.
bool SimHidBus::MovesReports(const Plugged& device, Access access) {
  return access != Access::QueryOnly || device.faults.readOnlyNode;
}

const std::vector<std::size_t>* SimHidBus::ListMembers(DeviceListHandle list) const {
  const auto found = lists_.find(list);
  return found == lists_.end() ? nullptr : &found->second;
}

DeviceListHandle SimHidBus::OpenDeviceList() {
  lastError_.reset();
  DeviceListHandle list = kInvalidDeviceList;
  if (!faults_.deviceListFails) {
    list = DeviceListHandle{nextId_++};
    std::vector<std::size_t> members;
    for (std::size_t place = 0; place < devices_.size(); ++place) {
      if (devices_[place].present) members.push_back(place);
    }
    lists_[list] = std::move(members);
  }
  Record({"OpenDeviceList", {}, Value(list), list != kInvalidDeviceList, {}});
  return list;
}

EnumResult SimHidBus::EnumerateInterface(DeviceListHandle list, std::uint32_t index) {
  lastError_.reset();
  EnumResult result = EnumResult::Failed;
  if (const auto* members = ListMembers(list)) {
    if (faults_.enumerationFailsAt.count(index) != 0) {
      result = EnumResult::Failed;
    } else if (index >= members->size()) {
      result = EnumResult::NoMoreItems;
    } else {
      result = EnumResult::Ok;
    }
  }
  Record(
      {"EnumerateInterface", {}, static_cast<std::intptr_t>(index), result == EnumResult::Ok, {}});
  return result;
}

std::optional<std::string> SimHidBus::GetInterfacePath(DeviceListHandle list, std::uint32_t index) {
  lastError_.reset();
  std::optional<std::string> path;
  const auto* members = ListMembers(list);
  if (members != nullptr && index < members->size()) {
    const Plugged& device = devices_[(*members)[index]];
    if (!device.faults.pathUnreadable) path = device.config.path;
  }
  Record({"GetInterfacePath",
          path.value_or(""),
          static_cast<std::intptr_t>(index),
          path.has_value(),
          {}});
  return path;
}

void SimHidBus::DestroyDeviceList(DeviceListHandle list) {
  const bool ok = lists_.erase(list) != 0;
  Record({"DestroyDeviceList", {}, Value(list), ok, {}});
}

std::optional<InterfaceIdentity> SimHidBus::GetInterfaceIdentity(DeviceListHandle list,
                                                                 std::uint32_t index) {
  std::optional<InterfaceIdentity> identity;
  const auto* members = ListMembers(list);
  if (members != nullptr && index < members->size()) {
    const Plugged& device = devices_[(*members)[index]];
    if (!device.faults.identityHidden) {
      identity = InterfaceIdentity{
          kUsbBusType, device.config.attributes.VendorID, device.config.attributes.ProductID, {}};
    }
  }
  Record({"GetInterfaceIdentity", {}, static_cast<std::intptr_t>(index), identity.has_value(), {}});
  return identity;
}

InterfaceLocation SimHidBus::GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) {
  const auto* members = ListMembers(list);
  if (members == nullptr || index >= members->size()) return {};
  const SimDeviceConfig& config = devices_[(*members)[index]].config;
  return {config.usbPort, config.serialNumber};
}

// permissionDenied outranks readOnlyNode. A device with only onlyQueryOnly set gives nullopt, the
// same answer as a path with no present device.
std::optional<NodeAccess> SimHidBus::GetPathAccess(const std::string& path) {
  std::optional<NodeAccess> access;
  if (const Plugged* device = DeviceAt(path)) {
    if (device->faults.permissionDenied) {
      access = NodeAccess::None;
    } else if (device->faults.readOnlyNode) {
      access = NodeAccess::ReadOnly;
    } else if (!device->faults.onlyQueryOnly) {
      access = NodeAccess::ReadWrite;
    }
  }
  Record({"GetPathAccess", path, 0, access.has_value(), {}});
  return access;
}

bool SimHidBus::CarriesFeatureReports(DeviceHandle handle) {
  Access access = Access::ReadWrite;
  const Plugged* device = DeviceBehind(handle, &access);
  return device != nullptr && MovesReports(*device, access);
}

DeviceHandle SimHidBus::OpenPath(const std::string& path, Access access) {
  lastError_.reset();
  DeviceHandle handle = kInvalidHandle;
  for (std::size_t place = 0; place < devices_.size(); ++place) {
    const Plugged& device = devices_[place];
    if (!device.present || device.config.path != path) continue;
    const bool onlyReading = device.faults.onlyQueryOnly || device.faults.readOnlyNode;
    const bool refused = device.faults.openFails || device.faults.permissionDenied ||
                         (onlyReading && access != Access::QueryOnly);
    if (refused) {
      lastError_ = device.faults.openReason;
    } else {
      handle = DeviceHandle{nextId_++};
      handles_[handle] = OpenHandle{place, access};
    }
    break;
  }
  Record({OpenCallName(access), path, Value(handle), handle != kInvalidHandle, {}});
  return handle;
}

bool SimHidBus::CloseDevice(DeviceHandle handle) {
  lastError_.reset();
  const bool ok = handles_.erase(handle) != 0;
  Record({"CloseDevice", {}, Value(handle), ok, {}});
  return ok;
}

bool SimHidBus::GetAttributes(DeviceHandle handle, HidAttributes& attributes) {
  lastError_.reset();
  const Plugged* device = DeviceBehind(handle);
  const bool ok = device != nullptr && !device->faults.attributesFail;
  if (ok) {
    const std::uint32_t size = attributes.Size;
    attributes = device->config.attributes;
    attributes.Size = size;
  }
  Record({"GetAttributes", {}, Value(handle), ok, {}});
  return ok;
}

PreparsedData SimHidBus::GetPreparsedData(DeviceHandle handle) {
  lastError_.reset();
  PreparsedData data = kNoPreparsedData;
  const Plugged* device = DeviceBehind(handle);
  if (device != nullptr && !device->faults.preparsedDataFails) {
    data = PreparsedData{nextId_++};
    preparsed_[data] = handles_.at(handle).place;
  }
  Record({"GetPreparsedData", {}, Value(handle), data != kNoPreparsedData, {}});
  return data;
}

void SimHidBus::FreePreparsedData(PreparsedData data) {
  const bool ok = preparsed_.erase(data) != 0;
  Record({"FreePreparsedData", {}, Value(data), ok, {}});
}

std::uint32_t SimHidBus::GetCaps(PreparsedData data, HidCaps& caps) {
  lastError_.reset();
  std::uint32_t status = kHidpStatusInvalidPreparsedData;
  const auto found = preparsed_.find(data);
  if (found != preparsed_.end() && !devices_[found->second].faults.capsFail) {
    caps = devices_[found->second].config.caps;
    status = kHidpStatusSuccess;
  }
  Record({"GetCaps", {}, Value(data), status == kHidpStatusSuccess, {}});
  return status;
}

bool SimHidBus::SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) {
  lastError_.reset();
  ++setFeatureCount_;
  Access access = Access::ReadWrite;
  const Plugged* device = DeviceBehind(handle, &access);
  bool ok = device != nullptr && MovesReports(*device, access) && !report.empty() &&
            (report.size() == device->config.caps.FeatureReportByteLength ||
             device->config.extraSetFeatureLengths.contains(report.size()));
  if (ok && faults_.refuseSetFeature.contains(setFeatureCount_)) {
    ok = false;
    lastError_ = faults_.refusalReason;
  }
  if (ok && device->config.device != nullptr) {
    inDeviceCall_ = true;
    ok = device->config.device->OnSetFeature(report);
    inDeviceCall_ = false;
  } else {
    ok = false;
  }
  Record({"SetFeature",
          {},
          Value(handle),
          ok,
          std::vector<std::uint8_t>(report.begin(), report.end())});
  RecordHeldInput();
  return ok;
}

bool SimHidBus::GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) {
  lastError_.reset();
  ++getFeatureCount_;
  Access access = Access::ReadWrite;
  const Plugged* device = DeviceBehind(handle, &access);
  bool ok = device != nullptr && MovesReports(*device, access) && !report.empty() &&
            report.size() == device->config.caps.FeatureReportByteLength;
  if (ok && faults_.refuseGetFeature.contains(getFeatureCount_)) {
    ok = false;
    lastError_ = faults_.refusalReason;
  }
  if (ok) {
    // The device answers into a copy so that a refused request leaves the
    // caller's buffer untouched.
    std::vector<std::uint8_t> answer(report.begin(), report.end());
    ok = device->config.device != nullptr && device->config.device->OnGetFeature(answer);
    if (ok) std::copy(answer.begin(), answer.end(), report.begin());
  }
  Record(
      {"GetFeature",
       {},
       Value(handle),
       ok,
       ok ? std::vector<std::uint8_t>(report.begin(), report.end()) : std::vector<std::uint8_t>{}});
  return ok;
}

LockResult SimHidBus::LockDevice(const std::string& path, DeviceLock& lock) {
  lastError_.reset();
  lock = kNoDeviceLock;
  ++lockAttempts_;
  const auto device = std::find_if(devices_.begin(), devices_.end(), [&](const Plugged& plugged) {
    return plugged.present && plugged.config.path == path;
  });
  if (device == devices_.end() || device->faults.lockFails || device->faults.permissionDenied) {
    return LockResult::Failed;
  }
  if (device->faults.lockBusyAttempts > 0) {
    --device->faults.lockBusyAttempts;
    return LockResult::Busy;
  }
  if (IsLocked(path)) return LockResult::Busy;
  lock = DeviceLock{nextId_++};
  locks_.emplace(lock, path);
  return LockResult::Held;
}

void SimHidBus::UnlockDevice(DeviceLock lock) {
  locks_.erase(lock);
}

bool SimHidBus::IsLocked(const std::string& path) const {
  return std::any_of(locks_.begin(), locks_.end(),
                     [&path](const auto& held) { return held.second == path; });
}

EventHandle SimHidBus::CreateReadEvent() {
  lastError_.reset();
  EventHandle event = kNoEvent;
  if (faults_.createEventFails) {
    lastError_ = faults_.createEventReason;
  } else {
    event = EventHandle{nextId_++};
    events_.insert(event);
  }
  Record({"CreateReadEvent", {}, Value(event), event != kNoEvent, {}});
  return event;
}

std::optional<SystemReason> SimHidBus::LastError() const {
  return lastError_;
}

void SimHidBus::CloseEvent(EventHandle event) {
  // Closing an unknown or already closed event changes nothing but is logged as failed, which lets
  // a test spot a double close.
  const bool ok = events_.erase(event) != 0;
  Record({"CloseEvent", {}, Value(event), ok, {}});
}

}  // namespace hidhost
