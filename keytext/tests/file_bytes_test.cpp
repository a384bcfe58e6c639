#include "keytext/file_bytes.h"

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace keytext {
namespace {

using testsupport::TempFolder;

TEST(FileBytes, ReadsEveryByte) {
  TempFolder folder;
  const std::string bytes("a\r\nb\0\x01\xFF", 7);
  std::string error;
  EXPECT_EQ(ReadWholeFile(folder.Write("f.map", bytes), error), bytes);
  EXPECT_EQ(ReadWholeFile(folder.Write("empty.map", ""), error), std::string());
}

TEST(FileBytes, ReadFailuresSayWhy) {
  TempFolder folder;
  struct Case {
    std::filesystem::path path;
    const char* reason;
  };
  const Case cases[] = {
      {folder.path() / "missing.map", "no such file"},
      {folder.path(), "folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadWholeFile(c.path, error).has_value()) << c.path;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace keytext
