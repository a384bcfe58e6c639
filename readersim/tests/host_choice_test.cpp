#include "readersim/host_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "hidhost/sim_bus.h"
#include "testsupport/environment.h"

namespace readersim {
namespace {

// Only the simulated choices are tested: what the platform's access finds
// depends on the machine.
class HostChoiceTest : public ::testing::Test {
 protected:
  // Values inherited from the machine running the tests could otherwise decide the choice.
  void SetUp() override {
    testsupport::RemoveEnvironmentValue("MSR_TRACE_FILE");
    testsupport::RemoveEnvironmentValue("MSR_SIMULATED_READER");
  }
  // The environment belongs to the whole process, so a value set by one test would reach the next.
  void TearDown() override { testsupport::RemoveEnvironmentValue("MSR_SIMULATED_READER"); }

  // Gives an empty string when the host lists no device; the list is destroyed on both paths.
  static std::string FirstPath(hidhost::HidHost& host) {
    const auto list = host.OpenDeviceList();
    std::string path;
    if (host.EnumerateInterface(list, 0) == hidhost::EnumResult::Ok) {
      path = host.GetInterfacePath(list, 0).value_or("");
    }
    host.DestroyDeviceList(list);
    return path;
  }
};

TEST_F(HostChoiceTest, TheStartOptionChoosesTheSimulatedReader) {
  const auto host = ChooseHidHost(true);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(FirstPath(*host), "sim:reader0");
}

TEST_F(HostChoiceTest, TheEnvironmentChoosesTheSimulatedReader) {
  testsupport::SetEnvironmentValue("MSR_SIMULATED_READER", "1");
  const auto host = ChooseHidHost(false);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(FirstPath(*host), "sim:reader0");
}

TEST_F(HostChoiceTest, TheProgramsSimulatedBusKeepsNoCallLog) {
  const auto host = ChooseHidHost(true);
  // The cast gives null unless the host is itself a SimHidBus. The hundred listings that follow
  // make several bus calls each, which a kept log would show.
  const auto bus = std::dynamic_pointer_cast<hidhost::SimHidBus>(host);
  ASSERT_NE(bus, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(FirstPath(*host), "sim:reader0");
  EXPECT_TRUE(bus->Log().empty());
}

TEST_F(HostChoiceTest, TheSimulatedChoiceHandsOverTheBusBehindTheHost) {
  const HidHostChoice choice = ChooseHidHostAndBus(true);
  ASSERT_TRUE(choice.simulated.has_value());
  EXPECT_EQ(choice.host, std::static_pointer_cast<hidhost::HidHost>(choice.simulated->bus));
  // Pulling the reader out of the bus takes it out of what the host lists.
  choice.simulated->bus->SetPresent(choice.simulated->place, false);
  EXPECT_EQ(FirstPath(*choice.host), "");
}

}  // namespace
}  // namespace readersim
