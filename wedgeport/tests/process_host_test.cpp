// The exported functions on the HID access they choose for themselves: the
// simulated reader asked for through the environment, with the trace file
// showing what went out. Only the wait is replaced.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "build_config.h"
#include "testsupport/environment.h"
#include "wedgeport/process_feed.h"
#include "wedgeport/wedgeport.h"

namespace wedgeport {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string TraceLine(const std::vector<std::uint8_t>& report) {
  std::string line = "set ok " + std::to_string(report.size());
  char hex[4];
  for (const std::uint8_t byte : report) {
    std::snprintf(hex, sizeof hex, " %02x", byte);
    line += hex;
  }
  return line;
}

TEST(ProcessHostTest, TheSimulatedReaderTakesAFullBlockAndTheTraceShowsEveryReport) {
  const auto trace = std::filesystem::path(::testing::TempDir()) / "wedgeport_process_trace.txt";
  std::filesystem::remove(trace);
  testsupport::SetEnvironmentValue("MSR_SIMULATED_READER", "1");
  testsupport::SetEnvironmentValue("MSR_TRACE_FILE", trace.string());
  int waits = 0;
  ReplaceProcessFeed(HostFromEnvironment, [&waits](std::chrono::milliseconds) { ++waits; });

  char id[32];
  std::snprintf(id, sizeof id, "VID_%04X&PID_%04X", buildconfig::READER_VENDOR_ID,
                buildconfig::READER_PRODUCT_ID);
  std::vector<std::uint8_t> data(255);
  std::iota(data.begin(), data.end(), std::uint8_t{1});
  EXPECT_NE(KbdOpen(id), -1);
  EXPECT_EQ(KbdSendData(data.data(), 255), 0);
  EXPECT_EQ(KbdClose(), 0);
  // The feed must not keep a wait that refers to this test's locals.
  ReplaceProcessFeed(HostFromEnvironment, SleepFor);
  testsupport::RemoveEnvironmentValue("MSR_SIMULATED_READER");
  testsupport::RemoveEnvironmentValue("MSR_TRACE_FILE");

  std::vector<std::string> expected{
      TraceLine({0x00, 0x40, 0x06, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00})};
  for (std::size_t at = 0; at < 255; at += 8) {
    std::vector<std::uint8_t> report(9, 0x00);
    for (std::size_t i = 0; i < 8 && at + i < 255; ++i) report[1 + i] = data[at + i];
    expected.push_back(TraceLine(report));
  }
  ASSERT_EQ(expected.size(), 33u);
  EXPECT_EQ(expected.back(), "set ok 9 00 f9 fa fb fc fd fe ff 00");
  EXPECT_EQ(Lines(trace), expected);
  EXPECT_EQ(waits, 31);
}

// KbdClose returns the library to its starting state: the HID access it chose, and the trace
// file that access holds open, are let go; the next KbdOpen chooses again.
TEST(ProcessHostTest, KbdCloseLetsGoOfTheAccessAndItsTraceFile) {
  const auto trace = std::filesystem::path(::testing::TempDir()) / "wedgeport_close_trace.txt";
  std::filesystem::remove(trace);
  testsupport::SetEnvironmentValue("MSR_SIMULATED_READER", "1");
  testsupport::SetEnvironmentValue("MSR_TRACE_FILE", trace.string());
  std::vector<std::weak_ptr<hidhost::HidHost>> chosen;
  ReplaceProcessFeed(
      [&chosen] {
        std::shared_ptr<hidhost::HidHost> host = HostFromEnvironment();
        chosen.push_back(host);
        return host;
      },
      [](std::chrono::milliseconds) {});

  char id[32];
  std::snprintf(id, sizeof id, "VID_%04X&PID_%04X", buildconfig::READER_VENDOR_ID,
                buildconfig::READER_PRODUCT_ID);
  const unsigned char data[] = {1, 2, 3};
  for (int round = 0; round < 2; ++round) {
    EXPECT_NE(KbdOpen(id), -1);
    EXPECT_EQ(KbdSendData(data, 3), 0);
    ASSERT_EQ(chosen.size(), static_cast<std::size_t>(round + 1));
    EXPECT_FALSE(chosen.back().expired());
    EXPECT_EQ(KbdClose(), 0);
    EXPECT_TRUE(chosen.back().expired()) << "round " << round;
    // Nothing holds the trace file any more: it can be taken away, even where open files cannot.
    std::error_code error;
    std::filesystem::remove(trace, error);
    EXPECT_FALSE(error) << error.message();
  }
  ReplaceProcessFeed(HostFromEnvironment, SleepFor);
  testsupport::RemoveEnvironmentValue("MSR_SIMULATED_READER");
  testsupport::RemoveEnvironmentValue("MSR_TRACE_FILE");
}

}  // namespace
}  // namespace wedgeport
