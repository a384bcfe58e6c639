#pragma once

// An in-process HID bus of emulated devices. Every call of HidHost can be
// made to fail, every call is logged with its bytes (the whole run, or only
// the latest calls for a bus that runs for long), and the bus counts what is
// held (lists, handles, preparsed data, events) so tests can prove that
// nothing leaks.

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "hidhost/hid_host.h"

namespace hidhost {

// The device side of an emulated interface: what it does with the feature
// reports it is sent and what it answers, and the input reports it sends of
// its own accord (the keys a keyboard types).
class SimDevice {
 public:
  // Takes one input report for the host; false when it did not reach one.
  using InputLine = std::function<bool(std::span<const std::uint8_t>)>;

  virtual ~SimDevice() = default;
  // Returns false to refuse the report.
  virtual bool OnSetFeature(std::span<const std::uint8_t> report) = 0;
  // Fills `report` (byte 0 is the report ID); false to refuse.
  virtual bool OnGetFeature(std::span<std::uint8_t> report) = 0;

  // Where SendInputReport delivers: the bus the device was last plugged into connects itself, a
  // rig of another kind (the kernel's uhid) its own line. `owner` names who connected it, so
  // that only the latest one disconnects it.
  void ConnectInput(const void* owner, InputLine line) {
    inputOwner_ = owner;
    inputLine_ = std::move(line);
  }
  void DisconnectInput(const void* owner) {
    if (owner != inputOwner_) return;
    inputOwner_ = nullptr;
    inputLine_ = nullptr;
  }

 protected:
  // Sends one input report, byte 0 the report ID; false when nothing is connected or the host
  // did not take it.
  bool SendInputReport(std::span<const std::uint8_t> report) const {
    return inputLine_ && inputLine_(report);
  }

 private:
  const void* inputOwner_ = nullptr;
  InputLine inputLine_;
};

struct SimDeviceConfig {
  std::string path;
  HidAttributes attributes;
  HidCaps caps;
  std::shared_ptr<SimDevice> device;
  // Its USB port path and serial number (InterfaceLocation); empty for none.
  std::string usbPort = {};
  std::string serialNumber = {};
  // Set-feature lengths the device takes besides caps.FeatureReportByteLength,
  // for a device that also understands shorter reports.
  std::set<std::size_t> extraSetFeatureLengths = {};
};

// Faults for one device, by its place on the bus.
struct SimDeviceFaults {
  bool pathUnreadable = false;
  bool openFails = false;  // every open fails, though the node would allow it
  // What the system gives as the reason of each open these faults refuse (LastError). None by
  // default: a refused open then reads as on a system that tells no reason.
  std::optional<SystemReason> openReason;
  // Only query-only opens succeed, and feature reports through them are
  // refused (a system whose query-only opens carry no reports).
  bool onlyQueryOnly = false;
  // This user may not open the node at all: every open fails and the
  // node's access reads None.
  bool permissionDenied = false;
  // This user may only read the node: only query-only opens succeed, they
  // carry feature reports as hidraw's read-only descriptors do, and the
  // node's access reads ReadOnly.
  bool readOnlyNode = false;
  // The system does not tell the device's identity without an open.
  bool identityHidden = false;
  bool attributesFail = false;
  bool preparsedDataFails = false;
  bool capsFail = false;
  // Another program holds the device: this many lock attempts answer Busy.
  int lockBusyAttempts = 0;
  // The device cannot be locked at all.
  bool lockFails = false;
};

struct SimFaults {
  bool deviceListFails = false;
  bool createEventFails = false;
  std::optional<SystemReason> createEventReason;  // LastError of that failure; none by default
  std::set<std::uint32_t> enumerationFailsAt;     // list indices answering Failed
  // 1-based counts over the whole bus: the n-th set-feature (get-feature)
  // request is refused.
  std::set<int> refuseSetFeature;
  std::set<int> refuseGetFeature;
  // LastError of the requests these two refuse; none by default.
  std::optional<SystemReason> refusalReason;
};

struct SimCall {
  // The HidHost method, e.g. "SetFeature"; OpenPath is logged as "OpenPath",
  // "OpenPathFeatureOnly" or "OpenPathQueryOnly" after its access. An input
  // report a device sent is logged as "InputReport".
  std::string name;
  std::string path;                 // for OpenPath, GetInterfacePath and InputReport
  std::intptr_t argument = 0;       // value of the handle, list index or preparsed data
  bool ok = false;                  // for InputReport: the bus delivered it to the host
  std::vector<std::uint8_t> bytes;  // report bytes for Set/GetFeature and InputReport
};

class SimHidBus : public HidHost {
 public:
  SimHidBus();
  ~SimHidBus() override;

  // Plugs a device in at the end of the enumeration order; returns its place. The device's
  // input reports come to this bus from now on.
  std::size_t AddDevice(SimDeviceConfig config);
  // Unplugs (or plugs back) the device: it leaves the enumeration and every
  // call on a handle already open to it fails.
  void SetPresent(std::size_t place, bool present);
  bool IsPresent(std::size_t place) const { return devices_.at(place).present; }

  // Told, right after the change, of each device that is plugged in (AddDevice, SetPresent) or
  // pulled out (SetPresent), as a system tells its device watchers. Returns the number that
  // StopWatchingPresence takes.
  using PresenceWatcher = std::function<void(const SimDeviceConfig& device, bool present)>;
  int WatchPresence(PresenceWatcher watcher);
  void StopWatchingPresence(int watcher);
  SimDeviceFaults& DeviceFaults(std::size_t place);
  SimFaults& Faults() { return faults_; }

  // Called after every logged call, so tests can act between two calls
  // (unplug a device, press a button).
  std::function<void(const SimCall&)> afterCall;

  // The logged calls, oldest first: every call since the last ClearLog, or
  // only the latest `limit` of them after SetLogLimit(limit). A limit of 0
  // keeps no log; afterCall still sees every call.
  const std::deque<SimCall>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  void SetLogLimit(std::size_t limit);
  // Bytes of the logged set-feature requests (accepted or not) in order.
  std::vector<std::vector<std::uint8_t>> SetFeatureReports() const;
  // Bytes of the logged input reports the bus delivered, in order, report-ID byte first.
  std::vector<std::vector<std::uint8_t>> DeliveredInputReports() const;
  // The device plugged in at `path` and present, or null.
  std::shared_ptr<SimDevice> PresentDevice(const std::string& path) const;
  int CountCalls(const std::string& name) const;

  // Set-feature (get-feature) requests so far, the base of the counts in SimFaults.
  int SetFeatureRequests() const { return setFeatureCount_; }
  int GetFeatureRequests() const { return getFeatureCount_; }

  int OpenLists() const { return static_cast<int>(lists_.size()); }
  int OpenHandles() const { return static_cast<int>(handles_.size()); }
  int HeldPreparsedData() const { return static_cast<int>(preparsed_.size()); }
  int OpenEvents() const { return static_cast<int>(events_.size()); }
  int HeldLocks() const { return static_cast<int>(locks_.size()); }
  // Whether a lock of the device at `path` is held now.
  bool IsLocked(const std::string& path) const;
  // Lock attempts so far, answered or not.
  int LockAttempts() const { return lockAttempts_; }

  DeviceListHandle OpenDeviceList() override;
  EnumResult EnumerateInterface(DeviceListHandle list, std::uint32_t index) override;
  std::optional<std::string> GetInterfacePath(DeviceListHandle list, std::uint32_t index) override;
  void DestroyDeviceList(DeviceListHandle list) override;
  // The configured attributes' identifiers on bus type USB, the name empty.
  std::optional<InterfaceIdentity> GetInterfaceIdentity(DeviceListHandle list,
                                                        std::uint32_t index) override;
  // The configured port and serial number. Not logged: the log is the
  // reader's traffic and what the listing asks.
  InterfaceLocation GetInterfaceLocation(DeviceListHandle list, std::uint32_t index) override;
  // None, ReadOnly or ReadWrite after the permission faults; nullopt for a
  // path of no present device and for one that only opens query-only.
  std::optional<NodeAccess> GetPathAccess(const std::string& path) override;
  bool CarriesFeatureReports(DeviceHandle handle) override;
  DeviceHandle OpenPath(const std::string& path, Access access) override;
  bool CloseDevice(DeviceHandle handle) override;
  bool GetAttributes(DeviceHandle handle, HidAttributes& attributes) override;
  PreparsedData GetPreparsedData(DeviceHandle handle) override;
  void FreePreparsedData(PreparsedData data) override;
  std::uint32_t GetCaps(PreparsedData data, HidCaps& caps) override;
  bool SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) override;
  bool GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) override;
  // One holder per present device path, as a lock file would have; the device faults make it
  // busy or fail. Lock calls are counted, not logged: the log is the reader's traffic.
  LockResult LockDevice(const std::string& path, DeviceLock& lock) override;
  void UnlockDevice(DeviceLock lock) override;
  EventHandle CreateReadEvent() override;
  void CloseEvent(EventHandle event) override;
  // The reason an injected fault carries (openReason, createEventReason, refusalReason) for the
  // call it made fail; every other failure gives none.
  std::optional<SystemReason> LastError() const override;

 private:
  struct Plugged {
    SimDeviceConfig config;
    SimDeviceFaults faults;
    bool present = true;
  };
  struct OpenHandle {
    std::size_t place;
    Access access;
  };

  void Record(SimCall call);
  // An input report from the device at `place`: delivered while the device is present and the
  // report has the length of its capabilities, as a system takes a device's input. Reports a
  // device sends while it handles a request are logged after that request.
  bool DeliverInput(std::size_t place, std::span<const std::uint8_t> report);
  void RecordHeldInput();
  const Plugged* DeviceBehind(DeviceHandle handle, Access* access = nullptr) const;
  // The present device at `path`, or null.
  const Plugged* DeviceAt(const std::string& path) const;
  // Whether a feature request may pass through a handle of this access.
  static bool MovesReports(const Plugged& device, Access access);
  // Places of the devices present when the list was taken.
  const std::vector<std::size_t>* ListMembers(DeviceListHandle list) const;

  void TellPresence(std::size_t place);

  std::vector<Plugged> devices_;
  std::map<int, PresenceWatcher> presenceWatchers_;
  int nextWatcher_ = 1;
  SimFaults faults_;
  std::deque<SimCall> log_;
  std::size_t logLimit_ = std::numeric_limits<std::size_t>::max();
  std::map<DeviceListHandle, std::vector<std::size_t>> lists_;
  std::map<DeviceHandle, OpenHandle> handles_;
  std::map<PreparsedData, std::size_t> preparsed_;
  std::set<EventHandle> events_;
  std::map<DeviceLock, std::string> locks_;  // lock -> the path it holds
  int lockAttempts_ = 0;
  std::intptr_t nextId_ = 0x100;
  int setFeatureCount_ = 0;
  int getFeatureCount_ = 0;
  std::optional<SystemReason> lastError_;
  // While a device handles a request: the input reports it sent meanwhile.
  bool inDeviceCall_ = false;
  std::vector<SimCall> heldInput_;
};

}  // namespace hidhost
