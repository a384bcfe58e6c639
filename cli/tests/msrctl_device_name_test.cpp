// --device by a reader's stable name: "usb:PORT" or "serial:SERIAL" picks the interface that has
// it now, whatever its path; a name that names nothing or several is an invalid command line that
// says what is present.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "build_config.h"
#include "cli/exit_status.h"
#include "cli/tests/in_process_run.h"
#include "readersim/emulated_reader.h"
#include "readersim/simulated_bus.h"
#include "testsupport/recording_sim_device.h"

namespace cli {
namespace {

using testing::RunOnBus;
using testing::RunResult;

// Two readers and a keyboard; the keyboard shares the port of the first reader (one device with
// two interfaces), and both readers report one serial number, as cheap devices do.
struct NamedBus {
  NamedBus() {
    readersim::PlugSimulatedReader(*bus, first, "/dev/hidraw3", {"1-2.3", "SAME"});
    readersim::PlugSimulatedReader(*bus, second, "/dev/hidraw7", {"1-4", "SAME"});
    readersim::PlugSimulatedReader(*bus, third, "/dev/hidraw9", {"", "LONE"});
    hidhost::SimDeviceConfig keyboard;
    keyboard.path = "/dev/hidraw2";
    keyboard.attributes = {12, 0x046d, 0xc52b, 0x0100};
    keyboard.caps.FeatureReportByteLength = 20;
    keyboard.device = std::make_shared<testsupport::RecordingSimDevice>();
    keyboard.usbPort = "1-2.3";
    keyboard.serialNumber = "KBD1";
    bus->AddDevice(std::move(keyboard));
  }
  std::shared_ptr<hidhost::SimHidBus> bus = std::make_shared<hidhost::SimHidBus>();
  std::shared_ptr<readersim::EmulatedReader> first = std::make_shared<readersim::EmulatedReader>();
  std::shared_ptr<readersim::EmulatedReader> second = std::make_shared<readersim::EmulatedReader>();
  std::shared_ptr<readersim::EmulatedReader> third = std::make_shared<readersim::EmulatedReader>();
};

TEST(MsrctlDeviceNameTest, APortOrASerialNumberPicksTheReaderThatHasItNow) {
  struct Case {
    std::vector<std::string> devices;
    // The readers whose backlight the command switched on, in bus order.
    std::vector<bool> lit;
  };
  const std::vector<Case> cases = {
      {{"usb:1-4"}, {false, true, false}},
      // The keyboard on the same port is not the reader.
      {{"usb:1-2.3"}, {true, false, false}},
      {{"serial:LONE"}, {false, false, true}},
      {{"/dev/hidraw7"}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devices.front());
    NamedBus named;
    std::vector<std::string> arguments;
    for (const std::string& device : c.devices) {
      arguments.insert(arguments.end(), {"--device", device});
    }
    arguments.insert(arguments.end(), {"lcd", "backlight", "on"});
    const RunResult run = RunOnBus(named.bus, arguments);
    EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
    EXPECT_EQ(
        (std::vector<bool>{named.first->Display().Backlight(), named.second->Display().Backlight(),
                           named.third->Display().Backlight()}),
        c.lit);
  }
}

TEST(MsrctlDeviceNameTest, ANameOfNothingOrOfSeveralIsRefusedSayingWhatIsPresent) {
  struct Case {
    std::vector<std::string> devices;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"usb:9-9"},
       "msrctl: --device usb:9-9: no HID interface present is plugged into USB port 9-9. The "
       "readers present: /dev/hidraw3 (usb:1-2.3, serial:SAME), /dev/hidraw7 (usb:1-4, "
       "serial:SAME), /dev/hidraw9 (serial:LONE). \"msrctl devices\" lists every interface with "
       "its names. Nothing was sent to a reader.\n"},
      {{"serial:NONE"},
       "msrctl: --device serial:NONE: no HID interface present has the serial number \"NONE\". "
       "The readers present: /dev/hidraw3 (usb:1-2.3, serial:SAME), /dev/hidraw7 (usb:1-4, "
       "serial:SAME), /dev/hidraw9 (serial:LONE). \"msrctl devices\" lists every interface with "
       "its names. Nothing was sent to a reader.\n"},
      {{"serial:SAME"},
       "msrctl: --device serial:SAME names 2 interfaces: /dev/hidraw3 (usb:1-2.3, serial:SAME), "
       "/dev/hidraw7 (usb:1-4, serial:SAME); name one of them by its USB port or its path. Nothing "
       "was sent to a reader.\n"},
      {{"usb:"},
       "msrctl: --device usb: names no port: give it as usb:PORT (usb:1-2.3); \"msrctl devices\" "
       "lists each reader's names. Nothing was sent to a reader.\n"},
      {{"serial:"},
       "msrctl: --device serial: names no serial number: give it as serial:SERIAL; \"msrctl "
       "devices\" lists each reader's names. Nothing was sent to a reader.\n"},
      {{"usb:1-4", "/dev/hidraw7"},
       "msrctl: --device usb:1-4 and --device /dev/hidraw7 name the same interface, /dev/hidraw7; "
       "name each reader once. Nothing was sent to a reader.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devices.front());
    NamedBus named;
    std::vector<std::string> arguments;
    for (const std::string& device : c.devices) {
      arguments.insert(arguments.end(), {"--device", device});
    }
    if (c.devices.size() > 1) {
      arguments.insert(arguments.end(), {"read-back", "--json"});
    } else {
      arguments.insert(arguments.end(), {"lcd", "clear"});
    }
    const RunResult run = RunOnBus(named.bus, arguments);
    EXPECT_EQ(run.exitStatus, kExitUsage);
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(named.bus->SetFeatureRequests(), 0);
  }
}

}  // namespace
}  // namespace cli
