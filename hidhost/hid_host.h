#pragma once

// The operating system's HID access, one call per step the program takes:
// list the present HID interfaces, walk them one index at a time, read a
// path, open it, query attributes and capabilities, move feature reports,
// close. Each backend (hidraw, win32, sim) implements this interface; errors
// are values the caller checks, nothing throws, and the system's reason for
// the latest failure can be asked for (LastError).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hidhost {

// The four kinds of handle are distinct types, so that one kind cannot be
// passed where another is expected. Each holds the platform's value; a
// backend makes one with DeviceHandle{value} and reads it back with
// static_cast.
enum class DeviceListHandle : std::intptr_t {};
enum class DeviceHandle : std::intptr_t {};
enum class PreparsedData : std::intptr_t {};
enum class EventHandle : std::intptr_t {};
enum class DeviceLock : std::intptr_t {};

inline constexpr DeviceListHandle kInvalidDeviceList{-1};
// All bits set, as the platform's invalid file handle.
inline constexpr DeviceHandle kInvalidHandle{-1};
inline constexpr PreparsedData kNoPreparsedData{0};
inline constexpr EventHandle kNoEvent{0};
inline constexpr DeviceLock kNoDeviceLock{-1};

// Status of a successful capabilities query, as the HID parser reports it.
inline constexpr std::uint32_t kHidpStatusSuccess = 0x00110000;
// Status for preparsed data the backend does not know or cannot parse.
inline constexpr std::uint32_t kHidpStatusInvalidPreparsedData = 0xC0110001;

enum class EnumResult { Ok, NoMoreItems, Failed };

// What the system said when one of its calls failed: its error number (errno
// on Linux, the GetLastError value on Windows) and its own text for it, with
// no line end and no closing period. The text is empty when the system has
// none for the number.
struct SystemReason {
  std::int64_t code = 0;
  std::string text;

  friend bool operator==(const SystemReason&, const SystemReason&) = default;
};

// A reason as the trace and the messages give it: "Broken pipe, error 32"
// ("error 32" alone when there is no text).
std::string FormatSystemReason(const SystemReason& reason);

// What an attempt to hold a device for one command found.
enum class LockResult {
  Held,    // the device is the caller's until it unlocks it
  Busy,    // another holder has it (another program, or another lock of this one)
  Failed,  // the device cannot be held: its node cannot be opened
};

// How a path is opened.
// ReadWrite: for every request.
// FeatureOnly: to send and receive feature reports without reading input.
//   On Windows the open requests no access rights and shares reading and
//   writing, which the system allows even on a keyboard it holds for itself;
//   on hidraw it is a read-write descriptor, since sending a report writes
//   to the device and the node has to grant that.
// QueryOnly: the fallback for a device that refuses the others. The open
//   requests no access rights (hidraw: a read-only descriptor); attributes
//   and capabilities can be read through it. Whether feature reports pass
//   depends on the system: CarriesFeatureReports says so per handle.
enum class Access { ReadWrite, FeatureOnly, QueryOnly };

// What this user may do with an interface's device node, as the system's
// permission check answers without opening it.
enum class NodeAccess { ReadWrite, ReadOnly, None };

// Who an interface is, as the system describes it without an open.
struct InterfaceIdentity {
  std::uint32_t busType = 0;  // 3 for USB
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string name;  // the device's own name, may be empty
};

// The names an interface keeps when its device path changes (on replug, on reboot): where it is
// plugged in and the serial number it reports.
struct InterfaceLocation {
  // The port path of its USB device as the system names it: the kernel's "1-2.3" (bus 1, port 2
  // of the root hub, port 3 of the hub there), on Windows the location path
  // ("PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)#USB(3)"). Empty when the device sits on no USB port
  // (one made by uhid, one on Bluetooth) or the system does not tell it.
  std::string usbPort;
  // Its serial number string; empty when it reports none.
  std::string serialNumber;

  friend bool operator==(const InterfaceLocation&, const InterfaceLocation&) = default;
};

struct HidAttributes {
  std::uint32_t Size = 0;
  std::uint16_t VendorID = 0;
  std::uint16_t ProductID = 0;
  std::uint16_t VersionNumber = 0;
  // False when the system does not tell the release number (VersionNumber is then 0).
  bool VersionKnown = true;
};

// The capabilities record. FeatureReportByteLength counts the report-ID byte.
struct HidCaps {
  std::uint16_t Usage = 0;
  std::uint16_t UsagePage = 0;
  std::uint16_t InputReportByteLength = 0;
  std::uint16_t OutputReportByteLength = 0;
  std::uint16_t FeatureReportByteLength = 0;
  std::uint16_t NumberLinkCollectionNodes = 0;
  std::uint16_t NumberInputButtonCaps = 0;
  std::uint16_t NumberInputValueCaps = 0;
  std::uint16_t NumberInputDataIndices = 0;
  std::uint16_t NumberOutputButtonCaps = 0;
  std::uint16_t NumberOutputValueCaps = 0;
  std::uint16_t NumberOutputDataIndices = 0;
  std::uint16_t NumberFeatureButtonCaps = 0;
  std::uint16_t NumberFeatureValueCaps = 0;
  std::uint16_t NumberFeatureDataIndices = 0;
};

class HidHost {
 public:
  virtual ~HidHost() = default;

  // Snapshot of the present HID interfaces; kInvalidDeviceList on failure.
  virtual DeviceListHandle OpenDeviceList() = 0;
  // Whether interface `index` of the list exists. Failed is any error other
  // than the end of the list.
  virtual EnumResult EnumerateInterface(DeviceListHandle list, std::uint32_t index) = 0;
  // The device path of interface `index`; nullopt when its detail cannot be
  // read (the interface is then skipped without an open attempt).
  virtual std::optional<std::string> GetInterfacePath(DeviceListHandle list,
                                                      std::uint32_t index) = 0;
  virtual void DestroyDeviceList(DeviceListHandle list) = 0;

  // The identity of interface `index` read without opening it; nullopt when
  // the system does not tell it that way (the caller then has to open the
  // interface to know it). The default knows none.
  virtual std::optional<InterfaceIdentity> GetInterfaceIdentity(DeviceListHandle list,
                                                                std::uint32_t index);
  // Where interface `index` is plugged in and its serial number, as far as the system tells them;
  // the default tells neither.
  virtual InterfaceLocation GetInterfaceLocation(DeviceListHandle list, std::uint32_t index);
  // This user's access to the device node at `path`; nullopt when the system
  // cannot say without an open (or has no such notion, as the default).
  virtual std::optional<NodeAccess> GetPathAccess(const std::string& path);

  // kInvalidHandle on failure.
  virtual DeviceHandle OpenPath(const std::string& path, Access access) = 0;
  virtual bool CloseDevice(DeviceHandle handle) = 0;

  virtual bool GetAttributes(DeviceHandle handle, HidAttributes& attributes) = 0;
  // kNoPreparsedData on failure; what is returned must be freed.
  virtual PreparsedData GetPreparsedData(DeviceHandle handle) = 0;
  virtual void FreePreparsedData(PreparsedData data) = 0;
  // kHidpStatusSuccess when `caps` was filled.
  virtual std::uint32_t GetCaps(PreparsedData data, HidCaps& caps) = 0;

  // Whether feature reports can move through this open handle. Every open
  // of a kind other than QueryOnly carries them; a query-only one does where
  // the system allows it (hidraw does: its feature ioctls do not look at the
  // descriptor's write mode). This default says yes for every handle; a
  // backend whose query-only opens refuse feature reports overrides it.
  virtual bool CarriesFeatureReports(DeviceHandle handle);

  // The whole report, byte 0 the report ID. SetFeature is true only when the
  // device took exactly report.size() bytes. GetFeature is true when the
  // device delivered the report-ID byte and at most report.size() bytes; a
  // shorter answer is completed with zeros, never left with older bytes.
  virtual bool SetFeature(DeviceHandle handle, std::span<const std::uint8_t> report) = 0;
  virtual bool GetFeature(DeviceHandle handle, std::span<std::uint8_t> report) = 0;

  // Holds the device at `path` for one command, without waiting: while the caller holds it,
  // every other LockDevice of it, by any program that takes this lock, answers Busy. The hold
  // does not depend on an open handle, so a command may close and reopen the device inside it.
  // The lock is advisory: it keeps out the programs of this suite. On Held, `lock` is what
  // UnlockDevice takes; otherwise kNoDeviceLock.
  virtual LockResult LockDevice(const std::string& path, DeviceLock& lock) = 0;
  virtual void UnlockDevice(DeviceLock lock) = 0;

  // A manual-reset event object, created non-signalled; kNoEvent on failure.
  virtual EventHandle CreateReadEvent() = 0;
  virtual void CloseEvent(EventHandle event) = 0;

  // The system's reason for the failure of this host's latest call of those that tell a
  // failure: OpenDeviceList, EnumerateInterface, GetInterfacePath, OpenPath, CloseDevice,
  // GetAttributes, GetPreparsedData, GetCaps, SetFeature, GetFeature, LockDevice and
  // CreateReadEvent. Each of these replaces it: nullopt when the call succeeded (NoMoreItems and
  // Busy are answers, not failures) or failed without a system call's reason (a handle this host
  // did not make, a length it refuses, a short transfer, a descriptor it cannot parse). The
  // other calls leave it as it was. Read it right after the call, as the platform's own
  // last-error query. The default knows no reason.
  virtual std::optional<SystemReason> LastError() const;
};

}  // namespace hidhost
