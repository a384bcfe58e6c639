#include "readersim/reader_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readersim/reader_state_file.h"
#include "readersim/tests/report_bytes.h"
#include "testsupport/temp_folder.h"

namespace readersim {
namespace {

std::vector<std::string> Names(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> names;
  for (const std::filesystem::path& file : files) names.push_back(file.filename().string());
  return names;
}

TEST(ReaderFolderTest, OnlyStateFilesAreReadersInNameOrder) {
  testsupport::TempFolder folder;
  const std::string state = FormatReaderState(EmulatedReader());
  // The names that do not end in ".state" must be skipped although their content is a valid state.
  // The capital C tests the order: it sorts before the lower-case letters.
  for (const char* name : {"b.state", "a.state", "C.state", "notes.txt", "a.state.new", "c.stat"}) {
    folder.Write(name, state);
  }
  // A folder is not a reader, even with the right ending.
  std::filesystem::create_directory(folder.path() / "sub.state");

  const ReaderFolderListing listing = ListReaderFolder(folder.path());

  EXPECT_EQ(listing.problem, std::nullopt);
  EXPECT_EQ(Names(listing.stateFiles), (std::vector<std::string>{"C.state", "a.state", "b.state"}));
  EXPECT_EQ(SimulatedReaderPathOf(listing.stateFiles[1]), "sim:a");
}

TEST(ReaderFolderTest, AFolderThatCannotBeReadSaysWhy) {
  testsupport::TempFolder folder;
  const ReaderFolderListing listing = ListReaderFolder(folder.path() / "missing");
  EXPECT_TRUE(listing.stateFiles.empty());
  ASSERT_TRUE(listing.problem.has_value());
  EXPECT_FALSE(listing.problem->reason.empty());
}

TEST(ReaderFolderTest, CreatedReadersAreFreshAndNumberedInNameOrder) {
  testsupport::TempFolder folder;
  // Neither "new" nor "drawer" exists yet, so the parent has to be created as well.
  const std::filesystem::path drawer = folder.path() / "new" / "drawer";

  ASSERT_EQ(CreateReaderFolder(drawer, 12), std::nullopt);

  const ReaderFolderListing listing = ListReaderFolder(drawer);
  ASSERT_EQ(listing.stateFiles.size(), 12u);
  EXPECT_EQ(listing.stateFiles.front().filename(), "reader01.state");
  // The zero-padded number keeps name order equal to number order; unpadded, reader10 would sort
  // before reader2.
  EXPECT_EQ(listing.stateFiles[9].filename(), "reader10.state");
  EXPECT_EQ(SimulatedReaderPathOf(listing.stateFiles.back()), "sim:reader12");
  for (const std::filesystem::path& file : listing.stateFiles) {
    EmulatedReader loaded;
    // The old text proves that loading a fresh state really clears the reader, since a load that
    // did nothing would leave it there.
    ASSERT_TRUE(loaded.OnSetFeature(testing::Report({0x00, 0x40, 0x01, 0x03}, "old")));
    EXPECT_EQ(LoadReaderStateFile(file, loaded), std::nullopt) << file;
    EXPECT_EQ(loaded.CardText(1), "") << file;
  }
}

TEST(ReaderFolderTest, ACountOutOfRangeOrAFolderWithReadersIsRefusedAndNothingWritten) {
  testsupport::TempFolder folder;
  for (const int count : {0, -3, kMaxFolderReaders + 1}) {
    SCOPED_TRACE(count);
    const auto problem = CreateReaderFolder(folder.path() / "drawer", count);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->reason.find("1 to 99"), std::string::npos) << problem->reason;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "drawer"));
  }

  EmulatedReader configured;
  ASSERT_TRUE(configured.OnSetFeature(testing::Report({0x00, 0x40, 0x01, 0x03}, "old")));
  const std::string kept = FormatReaderState(configured);
  const std::filesystem::path existing = folder.Write("zz.state", kept);
  const auto problem = CreateReaderFolder(folder.path(), 2);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->reason.find("zz.state"), std::string::npos) << problem->reason;
  EXPECT_EQ(ListReaderFolder(folder.path()).stateFiles.size(), 1u);
  EmulatedReader loaded;
  ASSERT_EQ(LoadReaderStateFile(existing, loaded), std::nullopt);
  EXPECT_EQ(loaded.CardText(1), "old");
}

TEST(ReaderFolderTest, AFolderThatCannotBeMadeSaysWhy) {
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder.Write("plain", "not a folder");
  const auto problem = CreateReaderFolder(file / "drawer", 3);
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->reason.rfind("the folder could not be created: ", 0), 0u) << problem->reason;
}

}  // namespace
}  // namespace readersim
