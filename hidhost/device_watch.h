#pragma once

// Tells of HID interfaces plugged in or pulled out, as the system reports them. One backend per
// platform (the kernel's uevents through libudev on Linux, the window messages of
// RegisterDeviceNotification on Windows) and one on the simulated bus; what a change means for
// the reader is decided above (session/). Nothing here waits: a watch either has a descriptor
// for the caller's event loop to watch, or it tells through the function handed to Start, from
// the thread's own event loop.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/failure.h"

namespace hidhost {

// A device's USB identifiers, where the system names them with the change.
struct DeviceIds {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;

  friend bool operator==(const DeviceIds&, const DeviceIds&) = default;
};

struct DeviceChange {
  enum class Kind { Arrived, Removed };
  Kind kind = Kind::Arrived;
  // The interface's path as HidHost::GetInterfacePath gives it (/dev/hidraw0, the interface's
  // symbolic link on Windows); empty when the system did not name it.
  std::string path;
  // Who it is; none when the system did not say (a device that is gone can no longer be asked).
  std::optional<DeviceIds> ids;

  friend bool operator==(const DeviceChange&, const DeviceChange&) = default;
};

class DeviceWatch {
 public:
  // Changes wait to be taken (TakeChanges).
  using ChangesWaiting = std::function<void()>;

  virtual ~DeviceWatch() = default;

  // Starts watching. A watch without a descriptor calls `waiting` whenever changes arrive; one
  // with a descriptor leaves that to the caller's event loop. The reason, when the system
  // refuses to tell of its devices.
  virtual std::optional<fileio::Failure> Start(ChangesWaiting waiting) = 0;
  // A descriptor that is readable while changes wait, once started; none for a watch that calls
  // `waiting` itself.
  virtual std::optional<int> Descriptor() const = 0;
  // The changes that arrived since the last call, oldest first. Never waits.
  virtual std::vector<DeviceChange> TakeChanges() = 0;
};

// The identifiers in a HID device's HID_ID property ("0003:00001209:00000001": bus, vendor,
// product in hexadecimal); none for anything else.
std::optional<DeviceIds> IdsOfHidId(std::string_view hidId);
// The identifiers a Windows interface path names ("...#VID_1209&PID_0001#..."), in either
// case; none when it names none.
std::optional<DeviceIds> IdsOfInterfacePath(std::string_view path);

}  // namespace hidhost
