// The shared library as a program outside the suite uses it: loaded by file
// name at run time, its three functions looked up by name and called on the
// simulated reader.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "build_config.h"
#include "wedgeport/wedgeport.h"

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LibraryLoadTest, FindsTheThreeFunctionsByNameAndFeedsTheSimulatedReader) {
  const auto trace = std::filesystem::path(::testing::TempDir()) / "wedgeport_load_trace.txt";
  std::filesystem::remove(trace);
  setenv("MSR_SIMULATED_READER", "1", 1);
  setenv("MSR_TRACE_FILE", trace.c_str(), 1);

  void* library = dlopen(WEDGEPORT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto open = reinterpret_cast<decltype(&KbdOpen)>(dlsym(library, "KbdOpen"));
  const auto close = reinterpret_cast<decltype(&KbdClose)>(dlsym(library, "KbdClose"));
  const auto send = reinterpret_cast<decltype(&KbdSendData)>(dlsym(library, "KbdSendData"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  ASSERT_NE(send, nullptr);

  char id[32];
  std::snprintf(id, sizeof id, "VID_%04X&PID_%04X", buildconfig::READER_VENDOR_ID,
                buildconfig::READER_PRODUCT_ID);
  // Seven bytes make one data report and no wait.
  const unsigned char text[] = "Hello\r\n";
  EXPECT_EQ(close(), -1);
  EXPECT_EQ(open("VID_FFFF&PID_FFFF"), -1);
  EXPECT_EQ(close(), 0);
  EXPECT_NE(open(id), -1);
  EXPECT_EQ(send(text, 7), 0);
  EXPECT_EQ(close(), 0);
  EXPECT_EQ(dlclose(library), 0);
  unsetenv("MSR_SIMULATED_READER");
  unsetenv("MSR_TRACE_FILE");

  EXPECT_EQ(ReadText(trace),
            "set ok 9 00 40 06 00 00 00 00 07 00\n"
            "set ok 9 00 48 65 6c 6c 6f 0d 0a 00\n");
}

}  // namespace
