// ReadRegularFile on what a user may name instead of a file: each is refused at once with words
// that say what it is.

#include "fileio/regular_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fileio {
namespace {

constexpr std::size_t kBound = 1024;

TEST(RegularFileTest, ASmallFileIsReadWhole) {
  testsupport::TempFolder folder;
  const RegularFileRead read = ReadRegularFile(folder.Write("a.txt", "abc\n"), kBound);
  ASSERT_TRUE(read.bytes.has_value()) << read.reason;
  EXPECT_EQ(*read.bytes, "abc\n");
  EXPECT_FALSE(read.missing);
}

TEST(RegularFileTest, WhatIsNotASmallRegularFileIsRefused) {
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "folder");
  // The bound is inclusive: the reader asks for 1025 bytes and refuses when it gets more than
  // 1024, so 1024 are read whole and 1025 are not.
  const auto exact = folder.Write("exact.txt", std::string(kBound, 'x'));
  const auto large = folder.Write("large.txt", std::string(kBound + 1, 'x'));
  ASSERT_TRUE(ReadRegularFile(exact, kBound).bytes.has_value());

  struct Case {
    std::filesystem::path path;
    std::string words;
    bool missing;
  };
  std::vector<Case> cases = {
      {folder.path() / "none.txt", "there is no such file", true},
      {folder.path() / "folder", "it is a folder", false},
      {large, "more than 1024 bytes long", false},
  };
#ifndef _WIN32
  // Nothing ever writes to this pipe, so an open that waited for a writer would hang the test.
  const auto fifo = folder.path() / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto sparse = folder.Write("sparse.txt", "");
  std::error_code error;
  // 4 << 30 is 4 GiB of claimed size; the reader still takes at most 1025 bytes of it. Where the
  // file system cannot make such a file, error is set and the case is left out.
  std::filesystem::resize_file(sparse, std::uintmax_t{4} << 30, error);
  cases.push_back({fifo, "named pipe", false});
  // The device has no end, so the bound would stop it too; expecting "device" shows that its type
  // refused it.
  cases.push_back({"/dev/zero", "device", false});
  if (!error) cases.push_back({sparse, "bytes long", false});
#endif
  for (const Case& c : cases) {
    const RegularFileRead read = ReadRegularFile(c.path, kBound);
    EXPECT_FALSE(read.bytes.has_value()) << c.path;
    EXPECT_EQ(read.missing, c.missing) << c.path;
    EXPECT_NE(read.reason.find(c.words), std::string::npos) << c.path << ": " << read.reason;
  }
}

}  // namespace
}  // namespace fileio
