/*
 * Runs a tracing host around a simulated bus and compares the lines it produces with the requests
 * made. Most tests send the same sequence of two set-features and one get-feature, while fault
 * settings on the bus decide which of them fail. The lines go either to a callback or to a file,
 * whose path is given directly or taken from an environment variable. That variable belongs to the
 * whole process, so the tests that set it also remove it.
 */
#include "hidhost/trace_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hidhost/sim_bus.h"
#include "testsupport/environment.h"
#include "testsupport/recording_sim_device.h"

namespace hidhost {
namespace {

// Binary mode keeps line endings as they were written, so comparisons are byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A reader that takes the first set-feature, refuses the second and answers one get-feature.
std::shared_ptr<SimHidBus> BusRefusingTheSecondSet() {
  auto bus = std::make_shared<SimHidBus>();
  auto model = std::make_shared<testsupport::RecordingSimDevice>();
  // Three bytes, matching the feature report length given to the device below.
  model->answers.push_back({0x00, 0xab, 0x0c});
  bus->AddDevice({"a", {0, 1, 2, 0}, HidCaps{.FeatureReportByteLength = 3}, model});
  // Requests are counted from one, so this refuses the second set-feature and lets the first
  // through.
  bus->Faults().refuseSetFeature = {2};
  return bus;
}

// Ignores the results of the requests, so a refusal does not cut the sequence short and the trace
// shows all three. The answer buffer starts as zeros, which is what a refused get-feature leaves
// to be traced.
void SetSetGet(HidHost& host) {
  const DeviceHandle handle = host.OpenPath("a", Access::ReadWrite);
  const std::vector<std::uint8_t> report{0x00, 0x40, 0x0a};
  host.SetFeature(handle, report);
  host.SetFeature(handle, report);
  std::vector<std::uint8_t> answer(3, 0);
  host.GetFeature(handle, answer);
  host.CloseDevice(handle);
}

TEST(TraceHost, AppendsOneLinePerFeatureRequestWithItsBytes) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "trace_host_test.txt";
  // The trace is appended to, so lines left by an earlier run would break the exact comparison.
  std::filesystem::remove(file);
  const auto bus = BusRefusingTheSecondSet();
  TracingHidHost host(bus, file);

  SetSetGet(host);

  // A line holds the request, its outcome, the byte count and the bytes in two-digit hexadecimal;
  // for a get these are the answer's bytes. The host is still alive here, so each line must reach
  // the file without waiting for the host to be destroyed.
  EXPECT_EQ(ReadText(file),
            "set ok 3 00 40 0a\n"
            "set fail 3 00 40 0a\n"
            "get ok 3 00 ab 0c\n");
  EXPECT_EQ(bus->OpenHandles(), 0);
}

TEST(TraceHost, HandsTheSameLinesToASink) {
  // Declared before the host because the callback refers to it and must not outlive it. Lines
  // handed over this way carry no newline.
  std::vector<std::string> lines;
  TracingHidHost host(BusRefusingTheSecondSet(),
                      [&lines](const std::string& line) { lines.push_back(line); });

  SetSetGet(host);

  EXPECT_EQ(lines, (std::vector<std::string>{"set ok 3 00 40 0a", "set fail 3 00 40 0a",
                                             "get ok 3 00 ab 0c"}));
}

TEST(TraceHost, AFailedRequestsLineEndsWithTheSystemsReasonWhenItGaveOne) {
  const std::vector<std::uint8_t> report{0x00, 0x40, 0x0a};
  struct Case {
    const char* name;
    bool ok;
    std::optional<SystemReason> reason;
    std::string line;
  };
  // A reason is added only to a failed request. With an empty message the number stands alone, so
  // {1167, ""} gives "(error 1167)" without a stray comma.
  const std::vector<Case> cases = {
      {"accepted", true, std::nullopt, "set ok 3 00 40 0a"},
      {"refused without a reason", false, std::nullopt, "set fail 3 00 40 0a"},
      {"refused with a reason", false, SystemReason{32, "Broken pipe"},
       "set fail 3 00 40 0a (Broken pipe, error 32)"},
      {"refused with a number alone", false, SystemReason{1167, ""},
       "set fail 3 00 40 0a (error 1167)"},
      {"accepted: an older reason is no part of it", true, SystemReason{32, "Broken pipe"},
       "set ok 3 00 40 0a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatTraceLine("set", c.ok, report, c.reason), c.line);
  }
}

TEST(TraceHost, PassesTheInnerHostsReasonOnAndTracesIt) {
  std::vector<std::string> lines;
  const auto bus = BusRefusingTheSecondSet();
  // One reason serves refused sets and refused gets alike, so it appears on both failing lines
  // below.
  bus->Faults().refusalReason = SystemReason{32, "Broken pipe"};
  bus->Faults().refuseGetFeature = {1};
  TracingHidHost host(bus, [&lines](const std::string& line) { lines.push_back(line); });

  SetSetGet(host);
  EXPECT_EQ(lines, (std::vector<std::string>{"set ok 3 00 40 0a",
                                             "set fail 3 00 40 0a (Broken pipe, error 32)",
                                             "get fail 3 00 00 00 (Broken pipe, error 32)"}));

  // The trace fails no call of its own: the reason it gives is the inner host's.
  bus->DeviceFaults(0).openFails = true;
  bus->DeviceFaults(0).openReason = SystemReason{16, "Device or resource busy"};
  EXPECT_EQ(host.OpenPath("a", Access::ReadWrite), kInvalidHandle);
  // The earlier refusals left "Broken pipe" behind, so matching the open's own reason shows that
  // the latest failure is reported.
  EXPECT_EQ(host.LastError(), bus->DeviceFaults(0).openReason);
}

TEST(TraceHost, EnvironmentVariableDecidesWhetherToTrace) {
  auto bus = std::make_shared<SimHidBus>();
  // The variable may be inherited from the shell that started the tests, so it is cleared before
  // the untraced case.
  testsupport::RemoveEnvironmentValue("MSR_TRACE_FILE");
  // Without the variable the very same host comes back, with no wrapper around it.
  EXPECT_EQ(WithTraceFromEnvironment(bus), bus);
  testsupport::SetEnvironmentValue(
      "MSR_TRACE_FILE", (std::filesystem::path(::testing::TempDir()) / "t.txt").string());
  const auto traced = WithTraceFromEnvironment(bus);
  EXPECT_NE(traced, bus);
  EXPECT_NE(dynamic_cast<TracingHidHost*>(traced.get()), nullptr);
  testsupport::RemoveEnvironmentValue("MSR_TRACE_FILE");
}

// A trace file that cannot be written never stops the reader: the reason is told once and the
// requests go on untraced. One that can be written is created by its first line only.
TEST(TraceHost, AFileThatCannotBeWrittenIsToldOnceAndTheRequestsGoOn) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "trace_host_unwritable";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "a folder");
  struct Case {
    std::filesystem::path file;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {folder / "a folder", "it is a folder, not a file"},
      {folder / "missing" / "trace.txt", "its folder does not exist"},
#ifndef _WIN32
      {"/dev/null", "it is a device, not a file saved on disk"},
#endif
  };
  for (const Case& c : cases) {
    // Starts empty for each case. Three requests follow, yet exactly one message is expected, so
    // the reason is not repeated per request.
    std::vector<std::string> told;
    const auto bus = BusRefusingTheSecondSet();
    TracingHidHost host(bus, c.file,
                        [&told](const std::filesystem::path& file, const std::string& reason) {
                          told.push_back(file.string() + ": " + reason);
                        });
    SetSetGet(host);
    EXPECT_EQ(told, std::vector<std::string>{c.file.string() + ": " + c.reason});
    // The refused set-feature counts too: both calls must reach the inner bus although nothing
    // could be traced.
    EXPECT_EQ(bus->CountCalls("SetFeature"), 2);
  }

  const auto fresh = folder / "fresh.txt";
  {
    testsupport::SetEnvironmentValue("MSR_TRACE_FILE", fresh.string());
    std::vector<std::string> told;
    const auto traced = WithTraceFromEnvironment(
        BusRefusingTheSecondSet(), [&told](const std::filesystem::path&,
                                           const std::string& reason) { told.push_back(reason); });
    // Removed before any request is made, so the host must have kept the path it read when it was
    // created.
    testsupport::RemoveEnvironmentValue("MSR_TRACE_FILE");
    EXPECT_FALSE(std::filesystem::exists(fresh));
    SetSetGet(*traced);
    EXPECT_EQ(ReadText(fresh), "set ok 3 00 40 0a\nset fail 3 00 40 0a\nget ok 3 00 ab 0c\n");
    EXPECT_TRUE(told.empty());
  }
  // The trace is closed with its host: Windows removes no file that is still open.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace hidhost
