#include "keytext/file_bytes.h"

#include <gtest/gtest.h>

#include "testsupport/special_files.h"
#include "testsupport/temp_folder.h"

namespace keytext {
namespace {

using testsupport::ExtendSparse;
using testsupport::kFourGigabytes;
using testsupport::TempFolder;
#ifdef TESTSUPPORT_HAVE_FIFO
using testsupport::MakeFifo;
using testsupport::ReturnsWithoutAWriter;
#endif

TEST(FileBytes, ReadsTheLeadingLinesWithTheirBreaks) {
  TempFolder folder;
  struct Case {
    std::string bytes;
    LineBreak lineBreak;
    int lineCount;
    std::string leading;
  };
  // Asking for 9 lines of a file of 4 gives the whole file and no error. With CarriageReturn,
  // "x\r\r\n" is the line "x" followed by an empty line ended by CR LF; with LineFeed, the lone CR
  // in "c\rd" is ordinary text.
  const Case cases[] = {
      {"a\r\nb\rc\r\nd\r\n", LineBreak::CarriageReturn, 2, "a\r\nb\r"},
      {"a\r\nb\rc\r\nd\r\n", LineBreak::CarriageReturn, 3, "a\r\nb\rc\r\n"},
      {"a\r\nb\rc\r\nd\r\n", LineBreak::CarriageReturn, 9, "a\r\nb\rc\r\nd\r\n"},
      // An LF that does not follow a CR is part of the line; only one LF belongs to a break.
      {"a\nb\r\nc\r\n", LineBreak::CarriageReturn, 1, "a\nb\r\n"},
      {"a\r\n\nb\r\n", LineBreak::CarriageReturn, 1, "a\r\n"},
      {"x\r\r\ny\r\n", LineBreak::CarriageReturn, 2, "x\r\r\n"},
      {"a\r\nb\nc\rd\ne\n", LineBreak::LineFeed, 3, "a\r\nb\nc\rd\n"},
      {"a\r\nlast", LineBreak::LineFeed, 5, "a\r\nlast"},
      {std::string("\0\x01\xFF\r\n\x80", 6), LineBreak::CarriageReturn, 1,
       std::string("\0\x01\xFF\r\n", 5)},
      {"", LineBreak::LineFeed, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " lines " + std::to_string(c.lineCount));
    std::string error;
    const std::optional<std::string> leading = ReadLeadingLines(
        folder.Write("f.txt", c.bytes), c.lineBreak, c.lineCount, kMaxLineLength, error);
    // Has to stop the test on failure, since the next check dereferences the optional.
    ASSERT_TRUE(leading.has_value()) << error;
    EXPECT_EQ(*leading, c.leading);
  }
}

TEST(FileBytes, LinesComeWithoutTheirBreaks) {
  TempFolder folder;
  // Four lines with LineFeed: a CR belongs to the break when an LF follows it, so the CR at the
  // very end stays in the last line, whose break is empty.
  const std::filesystem::path path = folder.Write("f.key", "a\r\nb\n\r\nc\r");
  TextLineReader reader(LineBreak::LineFeed, kMaxLineLength);
  std::string reason;
  ASSERT_TRUE(reader.Open(path, reason)) << reason;
  const std::pair<std::string, std::string> expected[] = {
      {"a", "\r\n"}, {"b", "\n"}, {"", "\r\n"}, {"c\r", ""}};
  std::string line;
  for (const auto& [text, lineBreak] : expected) {
    ASSERT_EQ(reader.ReadLine(line), TextLineReader::Status::Line);
    EXPECT_EQ(line, text);
    EXPECT_EQ(reader.LastBreak(), lineBreak);
  }
  EXPECT_EQ(reader.ReadLine(line), TextLineReader::Status::End);
  // Asking again after the end must give End again, so a caller may repeat the call.
  EXPECT_EQ(reader.ReadLine(line), TextLineReader::Status::End);
}

TEST(FileBytes, LineLongerThanTheBoundStopsWithAMessageNamingIt) {
  TempFolder folder;
  const std::string longest(kMaxLineLength, 'x');
  struct Case {
    std::string bytes;
    LineBreak lineBreak;
    const char* lineName;  // nullptr: every line is within the bound
  };
  // The bound counts a line's text without its break: kMaxLineLength bytes plus CR LF pass, one
  // byte more fails. Lines are numbered from 1 in the message.
  const Case cases[] = {
      {"a\r\n" + longest + "\r\nb\r\n", LineBreak::CarriageReturn, nullptr},
      {"a\r\n" + longest + "\r\n", LineBreak::LineFeed, nullptr},  // the CR is the break's
      {longest, LineBreak::LineFeed, nullptr},
      {"a\r\nb\r\n" + longest + "y\r\nc\r\n", LineBreak::CarriageReturn, "line 3 "},
      {"a\r\nb\r\n" + longest + "y\r\n", LineBreak::LineFeed, "line 3 "},
      {longest + "\r" + longest + "y", LineBreak::CarriageReturn, "line 2 "},
      {longest + longest + longest, LineBreak::LineFeed, "line 1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineName ? c.lineName : "within the bound");
    const std::filesystem::path path = folder.Write("long.txt", c.bytes);
    std::string error;
    const std::optional<std::string> leading =
        ReadLeadingLines(path, c.lineBreak, 26, kMaxLineLength, error);
    if (c.lineName == nullptr) {
      // These files have fewer than the 26 lines asked for, so the result is the whole file.
      EXPECT_EQ(leading, c.bytes) << error;
      continue;
    }
    EXPECT_FALSE(leading.has_value());
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.lineName), std::string::npos) << error;
    EXPECT_NE(error.find("65536 bytes"), std::string::npos) << error;
  }
}

// A file of gigabytes is read only as far as the lines asked for: the leading lines come back,
// and a file of nothing but zero bytes ends at its first line's bound.
TEST(FileBytes, HugeSparseFilesAreReadOnlyAsFarAsNeeded) {
  TempFolder folder;
  const std::string lines = "PP:a\r\nPS:b\r\n";
  const std::filesystem::path withLines = folder.Write("lines.map", lines);
  const std::filesystem::path zeros = folder.Write("zeros.map", "");
  // Not every filesystem can hold such a file, so a failure to extend skips the test instead of
  // failing it.
  if (!ExtendSparse(withLines, kFourGigabytes) || !ExtendSparse(zeros, kFourGigabytes)) {
    GTEST_SKIP() << "the filesystem of " << folder.path() << " holds no 4 GB sparse file";
  }
  std::string error;
  // The result must end with the second CR LF, with none of the zero bytes behind it.
  EXPECT_EQ(ReadLeadingLines(withLines, LineBreak::CarriageReturn, 2, kMaxLineLength, error),
            lines);
  EXPECT_FALSE(
      ReadLeadingLines(zeros, LineBreak::CarriageReturn, 26, kMaxLineLength, error).has_value());
  EXPECT_NE(error.find("line 1 "), std::string::npos) << error;
}

TEST(FileBytes, OnlyRegularFilesAreRead) {
  TempFolder folder;
  struct Case {
    std::filesystem::path path;
    const char* reason;
  };
  std::vector<Case> cases = {
      {folder.path() / "missing.map", "there is no such file"},
      {folder.path(), "it is a folder, not a file"},
  };
  if (std::filesystem::exists("/dev/zero")) {
    cases.push_back({"/dev/zero", "it is a device, not a file saved on disk"});
  }
#ifdef TESTSUPPORT_HAVE_FIFO
  const std::filesystem::path fifo = folder.path() / "pipe.map";
  ASSERT_TRUE(MakeFifo(fifo));
  cases.push_back({fifo, "it is a named pipe, not a file saved on disk"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    std::optional<std::string> leading;
    const auto read = [&] {
      leading = ReadLeadingLines(c.path, LineBreak::CarriageReturn, 26, kMaxLineLength, error);
    };
#ifdef TESTSUPPORT_HAVE_FIFO
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, read)) << "the read waited for a writer";
#else
    read();
#endif
    EXPECT_FALSE(leading.has_value());
    EXPECT_EQ(error, "The file \"" + c.path.string() + "\" cannot be opened: " + c.reason + ".");
  }
}

}  // namespace
}  // namespace keytext
