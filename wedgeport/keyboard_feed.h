#pragma once

// The library's device and what it does with it: find it by vendor and
// product identifier, send it blocks of bytes as 9-byte feature reports,
// close it. The exported functions hold one of these for the whole process;
// the HID access and the wait between reports are handed in, so tests run
// it on the simulated bus without sleeping.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "hidhost/hid_host.h"
#include "wedgeport/device_id.h"

namespace wedgeport {

// Every report: the report ID 0, then 8 bytes.
inline constexpr std::size_t kReportLength = 9;
inline constexpr std::size_t kPieceLength = 8;
// The pause after each full 8-byte data report, which paces the device.
inline constexpr std::chrono::milliseconds kPieceInterval{5};
// Enumeration failures in a row, other than the end of the list, after which
// the search gives up: a list that fails at every index would otherwise be
// walked for ever.
inline constexpr int kEnumerationFailureLimit = 32;

using Report = std::array<std::uint8_t, kReportLength>;
using HostSource = std::function<std::shared_ptr<hidhost::HidHost>()>;
using WaitFunction = std::function<void(std::chrono::milliseconds)>;

class KeyboardFeed {
 public:
  // `hostSource` is asked for the HID access at the first Open after construction or Close; Close
  // lets go of it.
  KeyboardFeed(HostSource hostSource, WaitFunction wait);
  // Closes a device still open.
  ~KeyboardFeed();
  KeyboardFeed(const KeyboardFeed&) = delete;
  KeyboardFeed& operator=(const KeyboardFeed&) = delete;

  // KbdOpen, KbdSendData and KbdClose: see wedgeport.h.
  std::int32_t Open(const char* id);
  std::int32_t SendData(const unsigned char* data, std::uint32_t length);
  std::int32_t Close();

 private:
  hidhost::HidHost& Host();
  // The first present interface with these identifiers, opened; every other
  // interface opened on the way is closed again. kInvalidHandle if none.
  hidhost::DeviceHandle Search(const DeviceId& wanted);
  hidhost::DeviceHandle OpenIfWanted(hidhost::DeviceListHandle list, std::uint32_t index,
                                     const DeviceId& wanted);
  void CloseDevice();
  bool IsOpen() const { return device_.has_value() && *device_ != hidhost::kInvalidHandle; }

  HostSource hostSource_;
  WaitFunction wait_;
  std::shared_ptr<hidhost::HidHost> host_;
  // nullopt while closed (before the first Open and after Close);
  // kInvalidHandle after an Open that found nothing; the device otherwise.
  std::optional<hidhost::DeviceHandle> device_;
};

}  // namespace wedgeport
