// The Windows device watch on the system's own window and notification calls (under Wine in the
// cross build's test run). The system is not asked to plug a device in: the tests send the
// watch's window the WM_DEVICECHANGE messages the system sends, with the records it sends, and
// check what the watch makes of them.

#include "hidhost/device_watch_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "hidhost/platform_device_watch.h"

namespace hidhost {
namespace {

constexpr const char* kReaderPath =
    R"(\\?\HID#VID_1209&PID_0001#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";

// An interface record as the system sends it: the header, the class, the name to the record's end.
std::vector<std::byte> InterfaceRecord(const std::string& name) {
  std::vector<std::byte> bytes(offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) + name.size() +
                               1);
  auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_A*>(bytes.data());
  record->dbcc_size = static_cast<DWORD>(bytes.size());
  record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  std::memcpy(record->dbcc_name, name.c_str(), name.size() + 1);
  return bytes;
}

LRESULT Send(const DeviceNotificationWatch& watch, WPARAM event, std::vector<std::byte>& record) {
  return SendMessageA(static_cast<HWND>(watch.Window()), WM_DEVICECHANGE, event,
                      reinterpret_cast<LPARAM>(record.data()));
}

TEST(DeviceNotificationWatch, RegistersItsWindowForTheHidInterfaceClass) {
  const auto watch = CreatePlatformDeviceWatch();
  EXPECT_EQ(watch->Start({}), std::nullopt);
  EXPECT_EQ(watch->Descriptor(), std::nullopt);
  const auto* notifications = dynamic_cast<const DeviceNotificationWatch*>(watch.get());
  ASSERT_NE(notifications, nullptr);
  EXPECT_NE(notifications->Window(), nullptr);
  // A second watch of the same program finds the window class registered.
  const auto second = CreatePlatformDeviceWatch();
  EXPECT_EQ(second->Start({}), std::nullopt);
}

TEST(DeviceNotificationWatch, TellsOfAHidInterfaceThatArrivesAndGoes) {
  DeviceNotificationWatch watch;
  int waiting = 0;
  ASSERT_EQ(watch.Start([&] { ++waiting; }), std::nullopt);
  std::vector<std::byte> record = InterfaceRecord(kReaderPath);
  EXPECT_EQ(Send(watch, DBT_DEVICEARRIVAL, record), TRUE);
  Send(watch, DBT_DEVICEREMOVECOMPLETE, record);

  EXPECT_EQ(waiting, 2);
  using Kind = DeviceChange::Kind;
  const std::vector<DeviceChange> expected = {
      {Kind::Arrived, kReaderPath, DeviceIds{0x1209, 0x0001}},
      {Kind::Removed, kReaderPath, DeviceIds{0x1209, 0x0001}},
  };
  EXPECT_EQ(watch.TakeChanges(), expected);
  EXPECT_TRUE(watch.TakeChanges().empty());
}

TEST(DeviceNotificationWatch, LeavesOtherMessagesAndRecordsAlone) {
  DeviceNotificationWatch watch;
  ASSERT_EQ(watch.Start({}), std::nullopt);
  // "Devices changed" carries no record; a removal that is only asked for has not happened.
  SendMessageA(static_cast<HWND>(watch.Window()), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  std::vector<std::byte> record = InterfaceRecord(kReaderPath);
  Send(watch, DBT_DEVICEQUERYREMOVE, record);
  // A volume, not an interface.
  std::vector<std::byte> volume(sizeof(DEV_BROADCAST_VOLUME));
  auto* header = reinterpret_cast<DEV_BROADCAST_HDR*>(volume.data());
  header->dbch_size = static_cast<DWORD>(volume.size());
  header->dbch_devicetype = DBT_DEVTYP_VOLUME;
  Send(watch, DBT_DEVICEARRIVAL, volume);
  EXPECT_TRUE(watch.TakeChanges().empty());
}

TEST(DeviceNotificationWatch, ReadsANameNoFurtherThanItsRecord) {
  DeviceNotificationWatch watch;
  ASSERT_EQ(watch.Start({}), std::nullopt);
  std::vector<std::byte> record = InterfaceRecord(kReaderPath);
  // The record says it ends four characters into the name, which has no zero there.
  auto* header = reinterpret_cast<DEV_BROADCAST_HDR*>(record.data());
  header->dbch_size = static_cast<DWORD>(offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) + 4);
  Send(watch, DBT_DEVICEARRIVAL, record);
  const std::vector<DeviceChange> changes = watch.TakeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].path, R"(\\?\)");
  EXPECT_EQ(changes[0].ids, std::nullopt);
}

}  // namespace
}  // namespace hidhost
