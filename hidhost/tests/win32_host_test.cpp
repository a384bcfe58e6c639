// The Windows backend on the system's own SetupAPI, hid.dll and kernel32 (under Wine in the
// cross build's test run). No HID device is needed: the device list is walked to its end, and
// a plain file stands in where the system must refuse a HID request.

#include "hidhost/win32_host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "testsupport/temp_folder.h"

namespace hidhost {
namespace {

HANDLE SystemHandle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

TEST(Win32HostTest, WalksThePresentHidInterfacesToTheEndOfTheList) {
  Win32Host host;
  const DeviceListHandle list = host.OpenDeviceList();
  ASSERT_NE(list, kInvalidDeviceList);
  std::uint32_t index = 0;
  EnumResult result = EnumResult::Ok;
  // A machine has far fewer HID interfaces than this; the bound only keeps a broken list finite.
  for (; index < 1000; ++index) {
    result = host.EnumerateInterface(list, index);
    if (result != EnumResult::Ok) break;
    const std::optional<std::string> path = host.GetInterfacePath(list, index);
    ASSERT_TRUE(path.has_value()) << "interface " << index;
    EXPECT_FALSE(path->empty()) << "interface " << index;
  }
  EXPECT_EQ(result, EnumResult::NoMoreItems);
  EXPECT_EQ(host.GetInterfacePath(list, index), std::nullopt);

  host.DestroyDeviceList(list);
  EXPECT_EQ(host.EnumerateInterface(list, 0), EnumResult::Failed);
}

TEST(Win32HostTest, RefusesHandlesItDidNotMake) {
  Win32Host host;
  const DeviceListHandle foreignList{12345};
  const DeviceHandle foreignDevice{12345};
  EXPECT_EQ(host.EnumerateInterface(foreignList, 0), EnumResult::Failed);
  EXPECT_EQ(host.GetInterfacePath(foreignList, 0), std::nullopt);
  EXPECT_FALSE(host.CloseDevice(foreignDevice));
  HidAttributes attributes;
  EXPECT_FALSE(host.GetAttributes(foreignDevice, attributes));
  EXPECT_EQ(host.GetPreparsedData(foreignDevice), kNoPreparsedData);
  HidCaps caps;
  EXPECT_EQ(host.GetCaps(PreparsedData{12345}, caps), kHidpStatusInvalidPreparsedData);
  std::array<std::uint8_t, 9> report{};
  EXPECT_FALSE(host.SetFeature(foreignDevice, report));
  EXPECT_FALSE(host.GetFeature(foreignDevice, report));
}

TEST(Win32HostTest, AMissingPathDoesNotOpenInAnyMode) {
  Win32Host host;
  for (const Access access : {Access::ReadWrite, Access::FeatureOnly, Access::QueryOnly}) {
    EXPECT_EQ(host.OpenPath("\\\\?\\hid#no_such_device#0#{0}", access), kInvalidHandle);
  }
}

// The system's reason for a failed call: its error number and its own text, without the line
// break and period that close the system's sentence. A call that succeeds clears it.
TEST(Win32HostTest, AFailedOpenGivesTheSystemsReason) {
  Win32Host host;
  EXPECT_EQ(host.OpenPath("\\\\?\\hid#no_such_device#0#{0}", Access::ReadWrite), kInvalidHandle);
  const std::optional<SystemReason> reason = host.LastError();
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->code, 0);
  ASSERT_FALSE(reason->text.empty());
  EXPECT_EQ(reason->text.find_first_of("\r\n"), std::string::npos) << reason->text;
  EXPECT_NE(reason->text.back(), '.') << reason->text;
  EXPECT_NE(reason->text.back(), ' ') << reason->text;

  testsupport::TempFolder folder;
  const std::filesystem::path file = folder.Write("stand-in.bin", "x");
  const DeviceHandle handle = host.OpenPath(file.string(), Access::ReadWrite);
  ASSERT_NE(handle, kInvalidHandle);
  EXPECT_EQ(host.LastError(), std::nullopt);
  EXPECT_TRUE(host.CloseDevice(handle));
}

// A plain file opens like a device path, but every HID request on it fails: the failures come
// back as values.
TEST(Win32HostTest, HidRequestsOnAHandleThatIsNoHidDeviceFail) {
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder.Write("not-a-device.bin", "x");
  Win32Host host;
  for (const Access access : {Access::ReadWrite, Access::FeatureOnly, Access::QueryOnly}) {
    const DeviceHandle handle = host.OpenPath(file.string(), access);
    ASSERT_NE(handle, kInvalidHandle);
    HidAttributes attributes;
    EXPECT_FALSE(host.GetAttributes(handle, attributes));
    EXPECT_EQ(host.GetPreparsedData(handle), kNoPreparsedData);
    std::array<std::uint8_t, 9> report{};
    EXPECT_FALSE(host.SetFeature(handle, report));
    EXPECT_FALSE(host.GetFeature(handle, report));
    EXPECT_TRUE(host.CloseDevice(handle));
    EXPECT_FALSE(host.CloseDevice(handle));
  }
}

// Programs this one starts may use the device it opened.
TEST(Win32HostTest, OpenedHandlesAreInheritable) {
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder.Write("stand-in.bin", "x");
  Win32Host host;
  const DeviceHandle handle = host.OpenPath(file.string(), Access::ReadWrite);
  ASSERT_NE(handle, kInvalidHandle);
  DWORD flags = 0;
  ASSERT_TRUE(GetHandleInformation(SystemHandle(static_cast<std::intptr_t>(handle)), &flags));
  EXPECT_NE(flags & HANDLE_FLAG_INHERIT, 0u);
  EXPECT_TRUE(host.CloseDevice(handle));
}

TEST(Win32HostTest, TheReadEventIsManualResetAndStartsUnsignalled) {
  Win32Host host;
  const EventHandle event = host.CreateReadEvent();
  ASSERT_NE(event, kNoEvent);
  const HANDLE system = SystemHandle(static_cast<std::intptr_t>(event));
  EXPECT_EQ(WaitForSingleObject(system, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(SetEvent(system));
  // A manual-reset event stays signalled for every waiter until reset.
  EXPECT_EQ(WaitForSingleObject(system, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(system, 0), WAIT_OBJECT_0);
  host.CloseEvent(event);
  EXPECT_EQ(WaitForSingleObject(system, 0), WAIT_FAILED);
}

// One mutex name per interface, however its path is spelled, always a valid object name.
TEST(Win32HostTest, AnInterfacePathGivesOneMutexNameInTheGlobalNamespace) {
  const std::string path = "\\\\?\\HID#VID_1209&PID_0001#7&2A3F&0&0000#{4d1e55b2-f16f-11cf-88cb}";
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(MutexNameOf(path), MutexNameOf(lower));
  EXPECT_NE(MutexNameOf(path), MutexNameOf(path + "1"));
  EXPECT_EQ(MutexNameOf(path).rfind("Global\\msr-reader-", 0), 0u);
  const std::string longPath = path + std::string(400, 'x');
  for (const std::string& name : {MutexNameOf(path), MutexNameOf(longPath)}) {
    EXPECT_EQ(name.find('\\', 7), std::string::npos) << name;
    EXPECT_LT(name.size(), std::size_t{MAX_PATH}) << name;
  }
  EXPECT_NE(MutexNameOf(longPath), MutexNameOf(longPath + "y"));
}

// A device held by one host is busy for every other holder, in this process too, until unlocked.
TEST(Win32HostTest, AHeldDeviceIsBusyForEveryOtherHolderUntilUnlocked) {
  const std::string path = "\\\\?\\hid#test-lock-device";
  Win32Host first;
  Win32Host second;
  DeviceLock held = kNoDeviceLock;
  DeviceLock other = kNoDeviceLock;
  ASSERT_EQ(first.LockDevice(path, held), LockResult::Held);
  EXPECT_EQ(second.LockDevice(path, other), LockResult::Busy);
  EXPECT_EQ(first.LockDevice(path, other), LockResult::Busy);
  EXPECT_EQ(other, kNoDeviceLock);
  first.UnlockDevice(held);
  ASSERT_EQ(second.LockDevice(path, other), LockResult::Held);
  second.UnlockDevice(other);
}

}  // namespace
}  // namespace hidhost
