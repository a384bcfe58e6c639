// The identifiers a change names, and the simulated bus's watch.

#include "hidhost/device_watch.h"
#include "hidhost/sim_device_watch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace hidhost {
namespace {

struct IdsCase {
  std::string text;
  std::optional<DeviceIds> ids;
};

TEST(DeviceWatch, ReadsTheIdentifiersOfAHidIdProperty) {
  const IdsCase cases[] = {
      {"0003:00001209:00000001", DeviceIds{0x1209, 0x0001}},
      {"0005:0000046D:0000B012", DeviceIds{0x046D, 0xB012}},
      {"0003:0000ffff:0000abcd", DeviceIds{0xFFFF, 0xABCD}},
      // Identifiers above 16 bits, short fields, other shapes: not a USB or Bluetooth id.
      {"0003:00011209:00000001", std::nullopt},
      {"0003:1209:0001", std::nullopt},
      {"0003:00001209", std::nullopt},
      {"0003:00001209:00000001:1", std::nullopt},
      {"0003:0000120g:00000001", std::nullopt},
      {"", std::nullopt},
  };
  for (const IdsCase& c : cases) EXPECT_EQ(IdsOfHidId(c.text), c.ids) << c.text;
}

TEST(DeviceWatch, ReadsTheIdentifiersAWindowsInterfacePathNames) {
  const IdsCase cases[] = {
      {R"(\\?\HID#VID_1209&PID_0001#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       DeviceIds{0x1209, 0x0001}},
      {R"(\\?\hid#vid_046d&pid_c52b&mi_01&col02#8&2f1e&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       DeviceIds{0x046D, 0xC52B}},
      // No identifiers, or cut short: the path does not say who it is.
      {R"(\\?\HID#ConvertedDevice&Col01#5&379854aa&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       std::nullopt},
      {R"(\\?\HID#VID_12)", std::nullopt},
      {"/dev/hidraw0", std::nullopt},
  };
  for (const IdsCase& c : cases) EXPECT_EQ(IdsOfInterfacePath(c.text), c.ids) << c.text;
}

SimDeviceConfig Device(const std::string& path, std::uint16_t vendor, std::uint16_t product) {
  SimDeviceConfig config;
  config.path = path;
  config.attributes.VendorID = vendor;
  config.attributes.ProductID = product;
  return config;
}

TEST(SimDeviceWatch, TellsOfDevicesPluggedInAndPulledOutInOrder) {
  auto bus = std::make_shared<SimHidBus>();
  const std::size_t first = bus->AddDevice(Device("sim:a", 0x1209, 0x0001));
  SimDeviceWatch watch(bus);
  int waiting = 0;
  ASSERT_EQ(watch.Start([&] { ++waiting; }), std::nullopt);
  EXPECT_EQ(watch.Descriptor(), std::nullopt);

  bus->SetPresent(first, false);
  bus->AddDevice(Device("sim:b", 0x046D, 0xC52B));
  bus->SetPresent(first, true);
  // Telling a device that is present that it is present changes nothing.
  bus->SetPresent(first, true);

  EXPECT_EQ(waiting, 3);
  using Kind = DeviceChange::Kind;
  const std::vector<DeviceChange> expected = {
      {Kind::Removed, "sim:a", std::nullopt},
      {Kind::Arrived, "sim:b", DeviceIds{0x046D, 0xC52B}},
      {Kind::Arrived, "sim:a", DeviceIds{0x1209, 0x0001}},
  };
  EXPECT_EQ(watch.TakeChanges(), expected);
  EXPECT_TRUE(watch.TakeChanges().empty());
}

TEST(SimDeviceWatch, AWatchThatIsGoneIsToldNothing) {
  auto bus = std::make_shared<SimHidBus>();
  const std::size_t place = bus->AddDevice(Device("sim:a", 1, 2));
  int waiting = 0;
  {
    SimDeviceWatch watch(bus);
    ASSERT_EQ(watch.Start([&] { ++waiting; }), std::nullopt);
  }
  SimDeviceWatch other(bus);
  ASSERT_EQ(other.Start({}), std::nullopt);
  bus->SetPresent(place, false);
  EXPECT_EQ(waiting, 0);
  EXPECT_EQ(other.TakeChanges().size(), 1u);
}

}  // namespace
}  // namespace hidhost
