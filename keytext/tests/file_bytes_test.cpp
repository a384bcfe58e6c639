#include "keytext/file_bytes.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace keytext {
namespace {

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

TEST(FileBytes, WriteReplacesTheFileAndLeavesNothingElse) {
  TempFolder folder;
  const std::filesystem::path path = folder.Write("settings.map", "old content that is longer");
  std::string error;
  ASSERT_TRUE(WriteWholeFile(path, "new\r\n", error)) << error;
  EXPECT_EQ(ReadWholeFile(path, error), "new\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(FileBytes, WriteFailuresSayWhyAndChangeNothing) {
  TempFolder folder;
  const std::filesystem::path subfolder = folder.path() / "taken";
  std::filesystem::create_directory(subfolder);
  struct Case {
    std::filesystem::path path;
    const char* reason;
  };
  const Case cases[] = {
      {folder.path() / "no such folder" / "x.map", "cannot be written"},
      {subfolder, "folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteWholeFile(c.path, "data", error)) << c.path;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_TRUE(std::filesystem::is_directory(subfolder));
  EXPECT_TRUE(std::filesystem::is_empty(subfolder));
}

}  // namespace
}  // namespace keytext
