#include "readersim/reader_state_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "readersim/tests/report_bytes.h"
#include "testsupport/temp_folder.h"

namespace readersim {
namespace {

using testing::Report;

// A reader whose every kind of memory differs from a new one's, a card-text block restored with
// bytes that no text write would leave among them.
void Configure(EmulatedReader& reader) {
  // The carriage return and line feed would break a format of one record a line if texts were
  // written as they are.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x03, 0x05}, "T1\r\n!")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x40, 0x0C, 0x02}, "E3")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x10, 0x07, 0x03}, "low")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x20, 0x7F, 0x02}, "up")));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0x30, 0x01, 0x02, 0x2C, 0xFF})));
  ASSERT_TRUE(
      reader.OnSetFeature(Report({0x00, 0x50, 0x00, 0, 1, 2, '%', '?', ';', '?', '+', '!', 5})));
  // The card texts take few bytes at the start of the memory, so this block lies beyond them. A
  // state that saved texts instead of raw blocks would lose these bytes.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xF0, 0x07, 0xAB, 0x00, 0xCD})));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x02, 0x0C}, "Hello\r\nWorld")));
  // Sent after the display text, so that the cursor ends at column 17 (0x11) wherever writing the
  // text left it.
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x01, 0x01, 0x11})));
  ASSERT_TRUE(reader.OnSetFeature(Report({0x00, 0xB0, 0x05, 0x01})));
}

void ExpectSameReader(const EmulatedReader& actual, const EmulatedReader& expected) {
  for (int index = 0; index < 13; ++index) {
    EXPECT_EQ(actual.CardText(index), expected.CardText(index)) << "card text " << index;
  }
  for (int block = 0; block < 8; ++block) {
    // Blocks are compared as well as texts because bytes outside the texts are part of the state.
    // With both ends given, std::equal also fails on different lengths.
    const auto a = actual.CardTextMemory().Block(block);
    const auto e = expected.CardTextMemory().Block(block);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), e.begin(), e.end())) << "card block " << block;
  }
  for (KeyLayer layer : {KeyLayer::Lower, KeyLayer::Upper}) {
    for (int key = 0; key < 128; ++key) {
      EXPECT_EQ(actual.KeyText(layer, key), expected.KeyText(layer, key)) << "key " << key;
    }
  }
  EXPECT_EQ(actual.LanguageTable(), expected.LanguageTable());
  EXPECT_EQ(actual.DecodeSettings(), expected.DecodeSettings());
  EXPECT_EQ(actual.Display().Text(), expected.Display().Text());
  EXPECT_EQ(actual.Display().CursorRow(), expected.Display().CursorRow());
  EXPECT_EQ(actual.Display().CursorColumn(), expected.Display().CursorColumn());
  EXPECT_EQ(actual.Display().Backlight(), expected.Display().Backlight());
}

std::string ReadText(const std::filesystem::path& path) {
  // Binary mode keeps line ends untranslated on Windows, so the comparison sees the bytes as
  // saved.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The state text of a new reader with one record line replaced (or, for an empty `line`, left
// out).
std::string NewStateWith(std::string_view recordStart, const std::string& line) {
  std::istringstream lines(FormatReaderState(EmulatedReader()));
  std::string text;
  std::string current;
  while (std::getline(lines, current)) {
    // A match at position 0 means the line starts with `recordStart`. Callers end a numbered
    // record with a space, since "lower-key-block 1" alone would also match blocks 10 to 19.
    if (current.rfind(recordStart, 0) == 0) {
      // The new line takes the old one's place, so the numbers of the lines after it do not move.
      // Leaving a record out shifts them up by one.
      if (!line.empty()) text += line + "\n";
    } else {
      text += current + "\n";
    }
  }
  return text;
}

TEST(ReaderStateFileTest, AStateGivesANewReaderTheSameMemoryAndDisplay) {
  EmulatedReader original;
  Configure(original);
  const std::string text = FormatReaderState(original);

  EmulatedReader copy;
  EXPECT_EQ(ApplyReaderState(text, copy), std::nullopt);

  ExpectSameReader(copy, original);
  // The row comes back at its full width of 20, padded with spaces.
  EXPECT_EQ(copy.Display().Row(0), "Hello               ");
  EXPECT_EQ(copy.Display().CursorColumn(), 17);
  // Formatting the copy gives the same text again, so repeated saving and loading cannot drift.
  EXPECT_EQ(FormatReaderState(copy), text);
}

TEST(ReaderStateFileTest, TheTextIsOneDocumentedRecordALine) {
  const std::string text = FormatReaderState(EmulatedReader());
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "msr-simulated-reader-state 1");
  // Starts at 1 because the first line has already been taken.
  int count = 1;
  while (std::getline(lines, line)) ++count;
  EXPECT_EQ(count, 1 + 8 + 20 + 20 + 4 + 4);
  EXPECT_NE(text.find("\ndecode 00000000000000000000\n"), std::string::npos);
  EXPECT_NE(text.find("\ndisplay-cursor 0 0\ndisplay-backlight off\n"), std::string::npos);
}

TEST(ReaderStateFileTest, WindowsLineEndsBlankLinesAndAnyRecordOrderAreRead) {
  EmulatedReader original;
  Configure(original);
  std::istringstream lines(FormatReaderState(original));
  std::string first;
  std::getline(lines, first);
  std::vector<std::string> records;
  for (std::string line; std::getline(lines, line);) records.push_back(line);
  // The first line keeps its place, for it identifies the format; the records after it may come in
  // any order.
  std::string text = first + "\r\n\r\n";
  // Going backwards puts the display and decode records before the memory blocks.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    text += *record + "\r\n";
  }

  EmulatedReader copy;
  EXPECT_EQ(ApplyReaderState(text, copy), std::nullopt);
  ExpectSameReader(copy, original);
}

TEST(ReaderStateFileTest, AFaultyTextSaysWhereAndWhyAndChangesNothing) {
  const std::string cardBlockDigits(256, '0');
  struct Case {
    const char* name;
    std::string text;
    int lineNumber;
    std::string reasonPart;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0, "empty"},
      {"another first line", "msr-simulated-reader-state 2\n", 1, "does not start with"},
      {"unknown record", NewStateWith("decode", "colour blue"), 54, "\"colour\" is not a record"},
      {"missing record", NewStateWith("display-backlight", ""), 0,
       "\"display-backlight\" is missing"},
      {"repeated record",
       NewStateWith("card-text-block 1 ", "card-text-block 0 " + cardBlockDigits), 3,
       "\"card-text-block 0\" appears a second time"},
      {"block beyond the memory",
       NewStateWith("card-text-block 7 ", "card-text-block 8 " + cardBlockDigits), 9,
       "from 0 to 7"},
      {"short block", NewStateWith("lower-key-block 0 ", "lower-key-block 0 00"), 10,
       "needs 256 hex digits, not 2"},
      {"not hex", NewStateWith("decode", "decode 0000000000000000000g"), 54, "not a hex digit"},
      {"cell with a line feed",
       NewStateWith("display-cells", "display-cells 0a" + std::string(78, '0')), 55, "line feed"},
      {"cursor off the display", NewStateWith("display-cursor", "display-cursor 2 0"), 56,
       "row from 0 to 1"},
      {"backlight neither on nor off", NewStateWith("display-backlight", "display-backlight 1"), 57,
       "\"on\" or \"off\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatedReader reader;
    const std::optional<ReaderStateProblem> problem = ApplyReaderState(c.text, reader);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->lineNumber, c.lineNumber);
    EXPECT_NE(problem->reason.find(c.reasonPart), std::string::npos) << problem->reason;
    // The problem must be reported without leaving a trace, so the reader still formats like a new
    // one.
    EXPECT_EQ(FormatReaderState(reader), FormatReaderState(EmulatedReader()));
  }
}

TEST(ReaderStateFileTest, SavedFileLoadsIntoTheSameReaderAndReplacesAnOlderOne) {
  testsupport::TempFolder folder;
  // The older content is not a valid state, so saving must replace the file without needing to
  // read it.
  const std::filesystem::path path = folder.Write("reader.state", "an older state");
  EmulatedReader original;
  Configure(original);

  EXPECT_EQ(SaveReaderStateFile(path, original), std::nullopt);
  EXPECT_EQ(ReadText(path), FormatReaderState(original));
  // The state is first written under this name and then takes the place of the old file; a
  // leftover would mean the last step did not finish.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "reader.state.new"));

  EmulatedReader copy;
  EXPECT_EQ(LoadReaderStateFile(path, copy), std::nullopt);
  ExpectSameReader(copy, original);
}

TEST(ReaderStateFileTest, AMissingFileIsANewReader) {
  testsupport::TempFolder folder;
  EmulatedReader reader;
  // No file is no problem here, which lets a reader start before it has ever been saved.
  EXPECT_EQ(LoadReaderStateFile(folder.path() / "none.state", reader), std::nullopt);
  EXPECT_EQ(FormatReaderState(reader), FormatReaderState(EmulatedReader()));
}

TEST(ReaderStateFileTest, FilesThatCannotBeStatesAreRefused) {
  testsupport::TempFolder folder;
  EmulatedReader reader;
  const std::optional<ReaderStateProblem> folderProblem =
      LoadReaderStateFile(folder.path(), reader);
  ASSERT_TRUE(folderProblem.has_value());
  EXPECT_NE(folderProblem->reason.find("it is a folder"), std::string::npos);

  // The 52 blocks of a real state need 13,312 hex digits, so 300 KiB is far more than a state can
  // fill.
  const auto huge = folder.Write("huge.state", std::string(300 * 1024, 'x'));
  const std::optional<ReaderStateProblem> hugeProblem = LoadReaderStateFile(huge, reader);
  ASSERT_TRUE(hugeProblem.has_value());
  EXPECT_NE(hugeProblem->reason.find("bytes long"), std::string::npos);
}

TEST(ReaderStateFileTest, ASaveThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  testsupport::TempFolder folder;
  const std::filesystem::path path = folder.path() / "no such folder" / "reader.state";
  const std::optional<fileio::Failure> problem = SaveReaderStateFile(path, EmulatedReader());
  ASSERT_TRUE(problem.has_value());
  EXPECT_FALSE(problem->reason.empty());
  EXPECT_FALSE(std::filesystem::exists(path));

  // A folder in the way of the file: the new file is written, but cannot replace it.
  const std::filesystem::path blocked = folder.path() / "blocked.state";
  std::filesystem::create_directories(blocked / "inside");
  ASSERT_TRUE(SaveReaderStateFile(blocked, EmulatedReader()).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  // No temporary file is left beside it.
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    left.push_back(entry.path().filename());
  }
  EXPECT_EQ(left, std::vector<std::filesystem::path>{"blocked.state"});
}

}  // namespace
}  // namespace readersim
