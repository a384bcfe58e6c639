#include "hidhost/device_watch_windows.h"

// windows.h first: dbt.h builds on its types.
#include <windows.h>

#include <dbt.h>
extern "C" {
#include <hidsdi.h>
}

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "hidhost/platform_device_watch.h"
#include "hidhost/win32_reason.h"

namespace hidhost {

namespace {

fileio::Failure NotificationFailure(const char* what) {
  const std::optional<SystemReason> reason = ReasonOfError(GetLastError());
  return fileio::Failure(std::string(what) +
                         (reason ? ": " + FormatSystemReason(*reason) : std::string()));
}

LRESULT CALLBACK DeviceWatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    auto* watch =
        reinterpret_cast<DeviceNotificationWatch*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (watch != nullptr) watch->OnDeviceChange(wParam, lParam);
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

DeviceNotificationWatch::~DeviceNotificationWatch() {
  if (notification_ != nullptr) UnregisterDeviceNotification(notification_);
  if (window_ != nullptr) DestroyWindow(static_cast<HWND>(window_));
}

std::optional<fileio::Failure> DeviceNotificationWatch::Start(ChangesWaiting waiting) {
  waiting_ = std::move(waiting);
  if (window_ != nullptr) return std::nullopt;
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DeviceWatchWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kDeviceWatchWindowClass;
  // A second watch of the program finds the class registered by the first.
  if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return NotificationFailure("the watch's window class cannot be registered");
  }
  HWND window = CreateWindowExA(0, kDeviceWatchWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, instance, nullptr);
  if (window == nullptr) return NotificationFailure("the watch's window cannot be made");
  window_ = window;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  DEV_BROADCAST_DEVICEINTERFACE_A filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  HidD_GetHidGuid(&filter.dbcc_classguid);
  notification_ = RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  if (notification_ == nullptr) return NotificationFailure("RegisterDeviceNotification");
  return std::nullopt;
}

void DeviceNotificationWatch::OnDeviceChange(std::uintptr_t event, std::intptr_t data) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      header->dbch_size <= offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name)) {
    return;
  }
  const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(header);
  // The name fills the record to its size, zero-ended; never read past the record.
  const std::size_t room = header->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);
  std::string path(record->dbcc_name, strnlen(record->dbcc_name, room));
  DeviceChange change;
  change.kind =
      event == DBT_DEVICEARRIVAL ? DeviceChange::Kind::Arrived : DeviceChange::Kind::Removed;
  change.ids = IdsOfInterfacePath(path);
  change.path = std::move(path);
  changes_.push_back(std::move(change));
  if (waiting_) waiting_();
}

std::vector<DeviceChange> DeviceNotificationWatch::TakeChanges() {
  return std::exchange(changes_, {});
}

std::unique_ptr<DeviceWatch> CreatePlatformDeviceWatch() {
  return std::make_unique<DeviceNotificationWatch>();
}

}  // namespace hidhost
