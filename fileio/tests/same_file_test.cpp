/*
 * Checks that SameFile answers by the file a path leads to, not by spelling or contents, for
 * present and missing files.
 */
#include "fileio/same_file.h"

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace fileio {
namespace {

TEST(SameFileTest, NamesOfOneFileAreTheSameAndOthersAreNot) {
  testsupport::TempFolder folder;
  const auto file = folder.Write("s.state", "x");
  // Holds the same byte as s.state, so a comparison of contents would fail the check below.
  const auto other = folder.Write("t.state", "x");
  // Where the system walks a path folder by folder, sub/.. resolves only if sub exists.
  std::filesystem::create_directories(folder.path() / "sub");
  EXPECT_TRUE(SameFile(file, file));
  EXPECT_TRUE(SameFile(file, folder.path() / "sub" / ".." / "s.state"));
  EXPECT_FALSE(SameFile(file, other));
  // Files not there yet are the same when their places are.
  EXPECT_TRUE(SameFile(folder.path() / "n.state", folder.path() / "." / "n.state"));
  EXPECT_FALSE(SameFile(folder.path() / "n.state", folder.path() / "m.state"));
  EXPECT_FALSE(SameFile(folder.path() / "n.state", file));
#ifndef _WIN32
  std::filesystem::create_symlink(file, folder.path() / "link.state");
  std::filesystem::create_hard_link(file, folder.path() / "hard.state");
  EXPECT_TRUE(SameFile(folder.path() / "link.state", file));
  EXPECT_TRUE(SameFile(file, folder.path() / "hard.state"));
#endif
}

}  // namespace
}  // namespace fileio
