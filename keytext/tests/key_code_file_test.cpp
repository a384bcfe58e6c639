#include "keytext/key_code_file.h"

#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "keytext/file_bytes.h"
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

// A line that gives character k the entry (k % 7, k + 1).
std::string ValidLine(int k) {
  // Built from a string, not onto a literal: GCC 12 at -O3 warns wrongly (-Wrestrict) of
  // "literal" + a temporary string.
  return std::string("c") + std::to_string(k) + "= " + std::to_string(k % 7) + "," +
         std::to_string(k + 1);
}

std::string Lines(int count, std::string_view ending = "\r\n") {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += ValidLine(k);
    text += ending;
  }
  return text;
}

// Covers the half-open range from `from` up to but not including `to`, so a file that stopped
// after n good lines is checked with (0, n).
void ExpectFileEntries(const LanguageTable& table, int from, int to) {
  for (int k = from; k < to; ++k) {
    EXPECT_EQ(table[2 * k], k % 7) << "modifier of " << k;
    EXPECT_EQ(table[2 * k + 1], k + 1) << "usage of " << k;
  }
}

LanguageTable BuiltInAlternate() {
  // One call fills both tables, so the English one has to exist here although it is dropped.
  LanguageTable english{};
  LanguageTable alternate{};
  FillLanguageTables(english, alternate);
  return alternate;
}

// Entries from `from` on still hold the built-in values the table started with.
void ExpectUntouchedFrom(const LanguageTable& table, int from) {
  const LanguageTable builtIn = BuiltInAlternate();
  // Runs to the very end of the table, past character 127 too. For `from` = 5 it starts at
  // position 10, the modifier of character 5.
  for (std::size_t position = 2 * static_cast<std::size_t>(from); position < table.size();
       ++position) {
    EXPECT_EQ(table[position], builtIn[position]) << "position " << position;
  }
}

class KeyCodeFileTest : public testing::Test {
 protected:
  // Counts callbacks instead of looking at their arguments. The count is never reset, so it is the
  // total over all reads of one test.
  KeyCodeFileResult Read(const std::filesystem::path& path) {
    return ReadKeyCodeFile(path, table_, [this] { ++callbacks_; });
  }

  TempFolder folder_;
  // GoogleTest builds a new fixture object for each test, so no test sees entries stored by
  // another.
  LanguageTable table_ = BuiltInAlternate();
  int callbacks_ = 0;
};

TEST_F(KeyCodeFileTest, ShippedGermanyKeyHoldsTheBuiltInAlternateTable) {
  // Cleared first, because the table already holds the values expected below and a read that
  // stored nothing would pass.
  table_.fill(0);
  const KeyCodeFileResult result = Read(KEYTEXT_GERMANY_KEY);
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Read) << result.description;
  EXPECT_EQ(result.linesRead, 128);
  EXPECT_EQ(table_, BuiltInAlternate());

  // Binary mode keeps the CR LF line ends as they are on platforms that would translate them in
  // text mode, which the byte comparison needs.
  std::ifstream shipped(KEYTEXT_GERMANY_KEY, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string bytes((std::istreambuf_iterator<char>(shipped)),
                          std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, FormatKeyCodeFile(BuiltInAlternate()));
}

TEST_F(KeyCodeFileTest, FormattedTableReadsBack) {
  LanguageTable english{};
  LanguageTable alternate{};
  FillLanguageTables(english, alternate);
  const std::string text = FormatKeyCodeFile(english);
  // Nine characters of the first line, its CR LF and the first character of the second line make
  // up the 12, so this also fixes the line ending and rules out a blank line between entries.
  EXPECT_EQ(text.substr(0, 12), "0x00= 0,0\r\n0");
  EXPECT_NE(text.find("\r\n0x0D= 0,40\r\n"), std::string::npos);
  // The label of character 61 is "=" itself. The line still reads back, because the first "= " in
  // it begins at the second "=".
  EXPECT_NE(text.find("\r\n== 0,46\r\n"), std::string::npos);

  const KeyCodeFileResult result = Read(folder_.Write("english.key", text));
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Read);
  // The fixture's table started with the alternate values, so equality with the English table
  // shows that the file's entries were stored.
  EXPECT_EQ(table_, english);
}

TEST_F(KeyCodeFileTest, ReadsOnlyTheFirst128Lines) {
  std::string text = Lines(128);
  // None of these 72 lines contains "= ", so reading even one of them would turn the outcome into
  // InvalidLine.
  for (int k = 128; k < 200; ++k) {
    text += "no separator on line " + std::to_string(k) + "\r\n";
  }
  const KeyCodeFileResult result = Read(folder_.Write("long.key", text));
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Read);
  EXPECT_EQ(result.linesRead, 128);
  EXPECT_EQ(callbacks_, 128);
  ExpectFileEntries(table_, 0, 128);
  ExpectUntouchedFrom(table_, 128);
}

TEST_F(KeyCodeFileTest, AcceptsBareLineFeeds) {
  const KeyCodeFileResult result = Read(folder_.Write("lf.key", Lines(128, "\n")));
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Read);
  ExpectFileEntries(table_, 0, 128);
}

// Marks an entry of character 3 that keeps the value the table held before the file was read.
constexpr int kKept = -1;

// A file of 128 lines whose fourth line (character 3) is replaced by the case's line.
TEST_F(KeyCodeFileTest, FourthLineVariants) {
  // Each case gives the state after the read: an invalid line has error number 0 like a good one,
  // and a failed line may leave half of its entry stored.
  struct Case {
    const char* line;
    KeyCodeFileOutcome outcome;
    int errorNumber;
    int modifier;  // the entry of character 3 afterwards, or kKept
    int usage;
  };
  // Fields are rounded before the range check: 2.5 and 2.6 both give 3, while 255.5 becomes 256
  // and is refused. A field without a leading number counts as 0, so in "a = b = 5,6" the modifier
  // field "b = 5" gives 0. Text after the second comma is ignored, as the 300 in "x= 7,8,300,more"
  // shows. The range of the modifier is checked before the missing comma is reported, which is why
  // "x= 300" fails as out of range and "x= 6 2" for its comma.
  const Case cases[] = {
      {"== 0,46", KeyCodeFileOutcome::Read, 0, 0, 46},
      {"x= 2.5,2.6", KeyCodeFileOutcome::Read, 0, 3, 3},
      {"x= 1.4,  9.49", KeyCodeFileOutcome::Read, 0, 1, 9},
      {"x= 7,8,300,more", KeyCodeFileOutcome::Read, 0, 7, 8},
      {"x= ,", KeyCodeFileOutcome::Read, 0, 0, 0},
      {"x= a,b", KeyCodeFileOutcome::Read, 0, 0, 0},
      {"a = b = 5,6", KeyCodeFileOutcome::Read, 0, 0, 6},  // the first "= " starts the fields
      {"x= 255,0", KeyCodeFileOutcome::Read, 0, 255, 0},
      // The modifier code is stored before the key usage code is read.
      {"x= 5,256", KeyCodeFileOutcome::Failed, kKeyCodeFileNumberOutOfRange, 5, kKept},
      {"x= 9,-1,4", KeyCodeFileOutcome::Failed, kKeyCodeFileNumberOutOfRange, 9, kKept},
      {"x= 256,1", KeyCodeFileOutcome::Failed, kKeyCodeFileNumberOutOfRange, kKept, kKept},
      {"x= 255.5,1", KeyCodeFileOutcome::Failed, kKeyCodeFileNumberOutOfRange, kKept, kKept},
      {"x= -1,4", KeyCodeFileOutcome::Failed, kKeyCodeFileNumberOutOfRange, kKept, kKept},
      // Without a "," the whole text after "= " is the modifier field, stored before the failure.
      {"x= 6 2", KeyCodeFileOutcome::Failed, kKeyCodeFileNoComma, 6, kKept},
      {"x= ", KeyCodeFileOutcome::Failed, kKeyCodeFileNoComma, 0, kKept},
      {"x= 300", KeyCodeFileOutcome::Failed, kKeyCodeFileNumberOutOfRange, kKept, kKept},
      {"x=1,2", KeyCodeFileOutcome::InvalidLine, 0, kKept, kKept},
      {"", KeyCodeFileOutcome::InvalidLine, 0, kKept, kKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Entries that the file would set to the built-in value could not tell stored from kept.
    table_.fill(0xEE);
    std::string text = Lines(3) + c.line + "\r\n";
    // Resumes at 4 because the case's line has taken the place of character 3; starting at 3 would
    // shift each later entry by one character.
    for (int k = 4; k < 128; ++k) {
      text += ValidLine(k) + "\r\n";
    }
    const KeyCodeFileResult result = Read(folder_.Write("variant.key", text));
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.errorNumber, c.errorNumber);
    // Lines stored before a failure stay stored; the reader does not roll the table back.
    ExpectFileEntries(table_, 0, 3);
    // Positions 6 and 7 belong to character 3. The filler 0xEE is 238, which no line in these
    // files holds, so finding it means that the half was not stored.
    EXPECT_EQ(table_[6], c.modifier == kKept ? 0xEE : c.modifier);
    EXPECT_EQ(table_[7], c.usage == kKept ? 0xEE : c.usage);
    if (c.outcome == KeyCodeFileOutcome::Read) {
      ExpectFileEntries(table_, 4, 128);
    } else {
      // Nothing after the bad line is read.
      EXPECT_EQ(result.linesRead, 3);
      // Position 8 is the modifier of character 4. A failing line is not counted in linesRead,
      // even when its modifier was stored.
      for (std::size_t position = 8; position < table_.size(); ++position) {
        EXPECT_EQ(table_[position], 0xEE) << "position " << position;
      }
    }
    if (c.outcome == KeyCodeFileOutcome::Failed) {
      EXPECT_NE(result.description.find("Line 4 "), std::string::npos) << result.description;
    }
  }
}

TEST_F(KeyCodeFileTest, SixthLineWithoutSeparatorStopsReading) {
  // The 128 valid lines after the bad one would fill the table if the reader skipped the bad line
  // and went on.
  const std::filesystem::path path =
      folder_.Write("invalid.key", Lines(5) + "just a label\r\n" + Lines(128));
  const KeyCodeFileResult result = Read(path);
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::InvalidLine);
  EXPECT_EQ(result.linesRead, 5);
  // One more than linesRead: the callback also runs for the line that is then found invalid.
  EXPECT_EQ(callbacks_, 6);
  ExpectFileEntries(table_, 0, 5);
  ExpectUntouchedFrom(table_, 5);
}

TEST_F(KeyCodeFileTest, FewerThan128Lines) {
  const KeyCodeFileResult result = Read(folder_.Write("short.key", Lines(100)));
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Failed);
  EXPECT_EQ(result.errorNumber, kKeyCodeFileTooShort);
  EXPECT_EQ(result.linesRead, 100);
  EXPECT_NE(result.description.find("ends after line 100"), std::string::npos)
      << result.description;
  // A file that ends early is noticed only at its end, so the 100 entries before that are already
  // in the table.
  ExpectFileEntries(table_, 0, 100);
  ExpectUntouchedFrom(table_, 100);
}

TEST_F(KeyCodeFileTest, OnlyRegularFilesAreRead) {
  struct Case {
    std::filesystem::path path;
    const char* reason;
  };
  std::vector<Case> cases = {
      {folder_.path() / "missing.key", "no such file"},
      {folder_.path(), "folder"},
  };
  if (std::filesystem::exists("/dev/zero")) {
    cases.push_back({"/dev/zero", "device"});
  }
#ifdef TESTSUPPORT_HAVE_FIFO
  const std::filesystem::path fifo = folder_.path() / "pipe.key";
  ASSERT_TRUE(MakeFifo(fifo));
  cases.push_back({fifo, "named pipe"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    KeyCodeFileResult result{};
    const auto read = [&] { result = Read(c.path); };
#ifdef TESTSUPPORT_HAVE_FIFO
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, read)) << "the read waited for a writer";
#else
    read();
#endif
    EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Failed);
    EXPECT_EQ(result.errorNumber, kKeyCodeFileCannotOpen);
    EXPECT_EQ(result.linesRead, 0);
    EXPECT_NE(result.description.find(c.path.string()), std::string::npos) << result.description;
    EXPECT_NE(result.description.find(c.reason), std::string::npos) << result.description;
    EXPECT_EQ(table_, BuiltInAlternate());
  }
  EXPECT_EQ(callbacks_, 0);
}

TEST_F(KeyCodeFileTest, LineLongerThanTheBoundStopsTheRead) {
  // The line starts as a valid "x= 1,2" and is padded with blanks to six characters more than
  // kMaxLineLength, so its length alone is the reason to refuse it.
  const std::filesystem::path path = folder_.Write(
      "long.key", Lines(4) + "x= 1,2" + std::string(kMaxLineLength, ' ') + "\r\n" + Lines(128));
  const KeyCodeFileResult result = Read(path);
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Failed);
  EXPECT_EQ(result.errorNumber, kKeyCodeFileLineTooLong);
  EXPECT_EQ(result.linesRead, 4);
  EXPECT_NE(result.description.find("Line 5 of the key code file \"" + path.string()),
            std::string::npos)
      << result.description;
  ExpectFileEntries(table_, 0, 4);
  // Character 4 has the built-in entry (0, 0), so storing the start of the long line, 1 and 2,
  // would be noticed.
  ExpectUntouchedFrom(table_, 4);
}

// A file of gigabytes is read no further than its 128th line, or than its first line's bound.
TEST_F(KeyCodeFileTest, HugeSparseFilesAreReadOnlyAsFarAsNeeded) {
  const std::filesystem::path withLines = folder_.Write("lines.key", Lines(128));
  // Once extended, this file is one run of zero bytes without a line end, so only the bound on the
  // line length can stop the search for its first line. The other file has its 128 complete lines
  // ahead of the zeros.
  const std::filesystem::path zeros = folder_.Write("zeros.key", "");
  if (!ExtendSparse(withLines, kFourGigabytes) || !ExtendSparse(zeros, kFourGigabytes)) {
    GTEST_SKIP() << "the filesystem of " << folder_.path() << " holds no 4 GB sparse file";
  }
  EXPECT_EQ(Read(withLines).outcome, KeyCodeFileOutcome::Read);
  ExpectFileEntries(table_, 0, 128);

  const KeyCodeFileResult result = Read(zeros);
  EXPECT_EQ(result.outcome, KeyCodeFileOutcome::Failed);
  EXPECT_EQ(result.errorNumber, kKeyCodeFileLineTooLong);
  EXPECT_NE(result.description.find("Line 1 "), std::string::npos) << result.description;
}

// A field of megabytes is quoted by its first 40 characters only.
TEST_F(KeyCodeFileTest, OutOfRangeFieldIsQuotedShort) {
  // Long enough to make quoting the whole field obvious, yet the line has to stay within
  // kMaxLineLength, or the length error would be reported instead.
  const std::string digits(60'000, '9');
  // The first line puts the digits in the modifier field, the second in the key usage field, so
  // both messages are checked for shortening.
  for (const std::string& line : {"x= " + digits + ",1", "x= 1," + digits}) {
    const KeyCodeFileResult result =
        Read(folder_.Write("huge.key", Lines(3) + line + "\r\n" + Lines(128)));
    EXPECT_EQ(result.errorNumber, kKeyCodeFileNumberOutOfRange);
    EXPECT_NE(result.description.find(" code \"" + digits.substr(0, 40) + "...\", which is"),
              std::string::npos)
        << result.description.substr(0, 200);
    // The limit covers the whole description, including the path, so the long field cannot slip in
    // at another place.
    EXPECT_LT(result.description.size(), 600u);
  }
}

TEST_F(KeyCodeFileTest, EmptyCallbackIsAllowed) {
  const std::filesystem::path path = folder_.Write("full.key", Lines(128));
  EXPECT_EQ(ReadKeyCodeFile(path, table_, {}).outcome, KeyCodeFileOutcome::Read);
}

// Random files of mostly well-formed lines with random fields: every outcome is consistent
// with the lines read, and a Failed outcome always says what went wrong.
TEST_F(KeyCodeFileTest, RandomFilesGiveConsistentResults) {
  // The digits 0, 1 and 2 occur five times each and the others once, which makes numbers up to 255
  // more frequent.
  constexpr std::string_view kFieldAlphabet = "0123456789000011112222.-+, x";
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, kFieldAlphabet.size() - 1);
  // 100 to 127 lines are too few even when all are valid; 128 or more can give the outcome Read.
  std::uniform_int_distribution<int> lineCount(100, 140);
  std::uniform_int_distribution<int> fieldLength(0, 6);
  std::uniform_int_distribution<int> perMille(0, 999);
  // Indexed by the outcome's numeric value, so the enumerators must stay within 0 to 2.
  int outcomes[3] = {};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int line = lineCount(random); line > 0; --line) {
      // Three lines in a thousand get "x =", which has no "= " unless the random field after it
      // begins with a blank.
      const bool separator = perMille(random) >= 3;
      text += separator ? "x= " : "x =";
      if (perMille(random) >= 10) {
        text += "1,2";  // most lines are valid, so that files get far
      } else {
        for (int i = fieldLength(random); i > 0; --i) {
          text.push_back(kFieldAlphabet[pick(random)]);
        }
      }
      text += perMille(random) < 500 ? "\r\n" : "\n";
    }
    // Undoes the entries of the previous round, since the checks below compare with the built-in
    // values.
    table_ = BuiltInAlternate();
    const KeyCodeFileResult result = Read(folder_.Write("random.key", text));
    ++outcomes[static_cast<int>(result.outcome)];
    EXPECT_GE(result.linesRead, 0);
    EXPECT_LE(result.linesRead, 128);
    EXPECT_EQ(result.outcome == KeyCodeFileOutcome::Read, result.linesRead == 128);
    EXPECT_EQ(result.outcome == KeyCodeFileOutcome::Failed, result.errorNumber != 0);
    EXPECT_EQ(result.outcome == KeyCodeFileOutcome::Failed, !result.description.empty());
    // The problem alone is the description without its advice about the download going ahead.
    EXPECT_EQ(result.outcome == KeyCodeFileOutcome::Failed, !result.problem.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // an empty problem passes it too.
    EXPECT_EQ(result.description.rfind(result.problem, 0), 0u) << result.description;
    EXPECT_EQ(result.problem.find("download"), std::string::npos) << result.problem;
    // A failing line may have had its modifier code stored, but nothing after it.
    if (result.linesRead < 128) {
      // For linesRead = 100 this is position 201, the usage of the character whose line was not
      // completed. Its modifier at 200 may have changed and is left unchecked.
      const std::size_t usage = 2 * static_cast<std::size_t>(result.linesRead) + 1;
      EXPECT_EQ(table_[usage], BuiltInAlternate()[usage]);
    }
    ExpectUntouchedFrom(table_, result.linesRead + 1);
  }
  // The files reach every outcome, so the checks above are exercised for each.
  for (int count : outcomes) {
    EXPECT_GT(count, 0);
  }
}

TEST(KeyCodeFileMessage, InvalidKeyCodeFileMessage) {
  EXPECT_EQ(InvalidKeyCodeFileMessage("C:\\tools\\germany.key"),
            "Invalid key code file: C:\\tools\\germany.key");
}

}  // namespace
}  // namespace keytext
