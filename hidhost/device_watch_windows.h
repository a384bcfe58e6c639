#pragma once

// The Windows device watch: a message-only window of its own registered with
// RegisterDeviceNotification for the HID interface class. The thread's event loop dispatches the
// window's WM_DEVICECHANGE messages, as it does every window's, so the watch needs no thread.

#include <cstdint>

#include "hidhost/device_watch.h"

namespace hidhost {

inline constexpr const char* kDeviceWatchWindowClass = "MsrReaderDeviceWatch";

class DeviceNotificationWatch : public DeviceWatch {
 public:
  DeviceNotificationWatch() = default;
  ~DeviceNotificationWatch() override;
  DeviceNotificationWatch(const DeviceNotificationWatch&) = delete;
  DeviceNotificationWatch& operator=(const DeviceNotificationWatch&) = delete;

  // Makes the window and registers it; `waiting` is called from the window's message handler.
  std::optional<fileio::Failure> Start(ChangesWaiting waiting) override;
  std::optional<int> Descriptor() const override { return std::nullopt; }
  std::vector<DeviceChange> TakeChanges() override;

  // The WM_DEVICECHANGE message with `event` (DBT_DEVICEARRIVAL, ...) and `data` (a
  // DEV_BROADCAST_HDR): the change it tells of, when it is a HID interface that arrived or went.
  void OnDeviceChange(std::uintptr_t event, std::intptr_t data);
  // The watch's message-only window (an HWND) once started, for a test that sends it messages.
  void* Window() const { return window_; }

 private:
  void* window_ = nullptr;        // HWND
  void* notification_ = nullptr;  // HDEVNOTIFY
  ChangesWaiting waiting_;
  std::vector<DeviceChange> changes_;
};

}  // namespace hidhost
