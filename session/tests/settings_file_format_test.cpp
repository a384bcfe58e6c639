// The settings file notation of keytext with the format of the setting table: what a file of the
// window holds, line by line.

#include "keytext/settings_file.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "keytext/line_end_advice.h"
#include "session/setting_table.h"
#include "testsupport/special_files.h"
#include "testsupport/startup_settings_file.h"
#include "testsupport/temp_folder.h"

namespace session {
namespace {

using keytext::kMaxLineLength;
using keytext::kSettingsFileLineBreak;
using keytext::LineEndConversionAdvice;
using keytext::ReadLeadingLines;
using keytext::SettingsLine;
using keytext::SettingsReadResult;
using keytext::UnescapeValue;
using testsupport::ExtendSparse;
using testsupport::kFourGigabytes;
using testsupport::TempFolder;

// A value per line of the format.
using SettingsFileValues = std::vector<keytext::SettingsFileValue>;

SettingsFileValues NoValues() {
  return SettingsFileValues(SettingTable().size());
}

std::string FormatValues(const SettingsFileValues& values) {
  return keytext::FormatSettingsFile(SettingsFileFormat(), values);
}

SettingsReadResult ParseFile(std::string_view file) {
  return keytext::ParseSettingsFile(SettingsFileFormat(), file);
}

bool HoldsNumber(int line) {
  return SettingOfLine(line).file.kind == keytext::SettingsValueKind::Number;
}

const int kLineCount = static_cast<int>(SettingTable().size());

constexpr std::string_view kStartUpFile = testsupport::kStartUpSettingsFile;

// The value of a text line and of a number line, by line number.
std::string& Text(SettingsFileValues& values, int line) {
  return values.at(line - 1).text;
}
int& Number(SettingsFileValues& values, int line) {
  return values.at(line - 1).number;
}

SettingsFileValues StartUpValues() {
  SettingsFileValues values = NoValues();
  for (int line : {9, 10, 11}) Number(values, line) = 2;
  const char* const sentinels[] = {"%", "?", ";", "?", "+", "?"};
  for (int line = 14; line <= 19; ++line) Text(values, line) = sentinels[line - 14];
  Number(values, 25) = 1;
  Text(values, 26) = "HV47-PLOMBER-XQT";
  return values;
}

// What a front end holds after storing each read line.
SettingsFileValues ApplyAll(const SettingsReadResult& result, SettingsFileValues values) {
  for (const SettingsLine& line : result.lines) {
    if (HoldsNumber(line.lineNumber)) {
      Number(values, line.lineNumber) = line.number;
    } else {
      Text(values, line.lineNumber) = line.value;
    }
  }
  return values;
}

// A file with LF line ends is refused with the way to convert it on this system: a tool that
// Windows has there, not one of Linux.
TEST(SettingsFile, LineFeedOnlyFileIsAdvisedWithThisSystemsTool) {
  const SettingsReadResult result = ParseFile("PP:a\nPS:b\n");
  ASSERT_TRUE(result.stop);
  const std::string advice = LineEndConversionAdvice();
  ASSERT_GE(result.stop->reason.size(), advice.size());
  EXPECT_EQ(result.stop->reason.substr(result.stop->reason.size() - advice.size()), advice);
#ifdef _WIN32
  EXPECT_NE(advice.find("PowerShell"), std::string::npos) << advice;
  EXPECT_EQ(advice.find("unix2dos"), std::string::npos) << advice;
#else
  EXPECT_NE(advice.find("unix2dos"), std::string::npos) << advice;
#endif
}

TEST(SettingsFile, StartUpStateIsWrittenAsExpected) {
  EXPECT_EQ(FormatValues(StartUpValues()), kStartUpFile);
}

TEST(SettingsFile, Keys) {
  EXPECT_EQ(SettingOfLine(1).file.key, "PP:");
  EXPECT_EQ(SettingOfLine(13).file.key, "L:");
  EXPECT_EQ(SettingOfLine(26).file.key, "EncryptionKey:");
}

TEST(SettingsFile, EveryFieldRoundTrips) {
  SettingsFileValues settings = NoValues();
  Text(settings, 1) = "<CR>";
  Text(settings, 2) = "a<SP>b";
  Text(settings, 3) = "line\r\nbreak";
  Text(settings, 4) = "<0x1B>";
  Text(settings, 5) = "t2p";
  Text(settings, 6) = "t2s";
  Text(settings, 7) = "t3p";
  Text(settings, 8) = "t3s";
  Number(settings, 9) = -1;
  Number(settings, 10) = 0;
  Number(settings, 11) = 1;
  Number(settings, 12) = -1;
  Number(settings, 13) = 1;
  Text(settings, 14) = "a";
  Text(settings, 15) = "b";
  Text(settings, 16) = "c";
  Text(settings, 17) = "d";
  Text(settings, 18) = "e";
  Text(settings, 19) = "";
  Text(settings, 20) = "E1";
  Text(settings, 21) = "E2\r\n";
  Text(settings, 22) = "E3";
  Text(settings, 23) = "OK<CR>";
  Text(settings, 24) = "NO<SP>";
  Number(settings, 25) = 0;
  Text(settings, 26) = "0123456789ABCDEF";

  const SettingsReadResult result = ParseFile(FormatValues(settings));
  EXPECT_FALSE(result.stop.has_value());
  EXPECT_EQ(result.lines.size(), 26u);
  EXPECT_EQ(ApplyAll(result, NoValues()), settings);

  Number(settings, 12) = 5;
  Number(settings, 9) = 2;
  EXPECT_EQ(ApplyAll(ParseFile(FormatValues(settings)), NoValues()), settings);
}

// Every byte that the format can carry, in every line: CR LF line breaks, zero, tab and high
// bytes in the edit boxes; a line feed, code 1, zero and high bytes in the sentinels, which are
// read back unchanged and so must be written unchanged.
TEST(SettingsFile, SavedFileLoadsBackIntoTheSameSettings) {
  const std::string awkward("a\r\nb\r\n\0\xFF\x80\t<CR>:", 15);
  SettingsFileValues settings = NoValues();
  const int editBoxes[] = {1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22, 23, 24, 26};
  for (std::size_t i = 0; i < std::size(editBoxes); ++i) {
    Text(settings, editBoxes[i]) = std::to_string(i) + awkward + "\r\n";
  }
  Text(settings, 14) = "\n";
  Text(settings, 15) = "\x01";
  Text(settings, 16) = std::string(1, '\0');
  Text(settings, 17) = "\xFF";
  Text(settings, 18) = "\n\x01\x80\n";
  Text(settings, 19) = "";
  Number(settings, 9) = -1;
  Number(settings, 10) = 0;
  Number(settings, 11) = 1;
  Number(settings, 12) = 5;
  Number(settings, 13) = 1;
  Number(settings, 25) = 0;

  const std::string file = FormatValues(settings);
  EXPECT_NE(file.find("\r\nTK1SS:\n\r\nTK1ES:\x01\r\n"), std::string::npos);
  const SettingsReadResult result = ParseFile(file);
  ASSERT_FALSE(result.stop.has_value()) << result.stop->reason;
  EXPECT_EQ(ApplyAll(result, StartUpValues()), settings);
}

// What the format cannot carry: a CR in a sentinel would end its line, so it is left out and
// the lines after it stay in place; an edit box's lone line break or own code 1 comes back as
// CR LF.
TEST(SettingsFile, WhatTheFormatCannotCarry) {
  SettingsFileValues settings = StartUpValues();
  Text(settings, 14) = "\r";
  Text(settings, 16) = "a\r\nb";
  Text(settings, 3) = "x\ry\nz\x01";
  Text(settings, 20) = "after";

  const SettingsReadResult result = ParseFile(FormatValues(settings));
  ASSERT_FALSE(result.stop.has_value()) << result.stop->reason;
  SettingsFileValues expected = settings;
  Text(expected, 14) = "";
  Text(expected, 16) = "a\nb";
  Text(expected, 3) = "x\r\ny\r\nz\r\n";
  EXPECT_EQ(ApplyAll(result, NoValues()), expected);
}

TEST(SettingsFile, LineBreaksInValuesAreWrittenAsCode1) {
  SettingsFileValues settings = NoValues();
  Text(settings, 1) = "a\r\nb";
  Text(settings, 2) = "c\nd";
  Text(settings, 3) = "e\rf";
  const std::string file = FormatValues(settings);
  const std::string_view start =
      "PP:a\x01"
      "b\r\nPS:c\x01"
      "d\r\nTK1P:e\x01"
      "f\r\n";
  EXPECT_EQ(file.substr(0, start.size()), start);

  const SettingsReadResult result = ParseFile(file);
  ASSERT_FALSE(result.stop.has_value());
  SettingsFileValues read = ApplyAll(result, NoValues());
  EXPECT_EQ(Text(read, 1), "a\r\nb");
  EXPECT_EQ(Text(read, 2), "c\r\nd");
  EXPECT_EQ(Text(read, 3), "e\r\nf");
}

TEST(SettingsFile, UnescapeValue) {
  struct Case {
    std::string_view value;
    std::string_view text;
  };
  const Case cases[] = {
      {"a\x01"
       "b",
       "a\r\nb"},
      {"a\nb", "ab"},
      {"<CR><SP>", "<CR><SP>"},
      {"\x01\x01", "\r\n\r\n"},
      {"a\r\nb", "a\rb"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnescapeValue(c.value), c.text);
  }
}

// The start-up file with some lines replaced, cut short or followed by more text.
struct MalformedCase {
  const char* name;
  std::vector<std::pair<int, std::string>> replacedLines;  // line number, whole line
  int keptLines = 26;
  std::string appended{};
  int stopLine = 0;          // 0: no stop
  std::string reasonPart{};  // a part of the stop reason
  int checkedLine = 0;       // a line whose read value is checked, 0: none
  std::string value{};
  int number = 0;
};

std::string BuildFile(const MalformedCase& c) {
  std::vector<std::string> lines;
  std::string_view rest = kStartUpFile;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  for (const auto& [lineNumber, text] : c.replacedLines) {
    lines[lineNumber - 1] = text;
  }
  std::string file;
  for (int i = 0; i < c.keptLines; ++i) {
    file += lines[i] + "\r\n";
  }
  return file + c.appended;
}

TEST(SettingsFile, MalformedFiles) {
  const MalformedCase cases[] = {
      {"20 lines", {}, 20, "", 21, "ends after line 20"},
      {"empty file", {}, 0, "", 1, "empty"},
      {"language 2", {{13, "L:2"}}, 26, "", 13, "language"},
      {"mode 3", {{9, "TK1M:3"}}, 26, "", 9, "track mode"},
      {"mode -2", {{11, "TK3M:-2"}}, 26, "", 11, "track mode"},
      {"mode rounded to 3", {{10, "TK2M:2.5"}}, 26, "", 10, "2.5"},
      {"output order 6", {{12, "OO:6"}}, 26, "", 12, "output order"},
      {"huge value quoted by its start",
       {{12, "OO:" + std::string(5'000'000, '7')}},
       26,
       "",
       12,
       "holds \"" + std::string(40, '7') + "...\", but the output order"},
      {"encryption 2", {{25, "EncryptEnabled:2"}}, 26, "", 25, "encryption"},
      {"LF-only line ends",
       {},
       0,
       "PP:a\nPS:b\n",
       2,
       "ends after line 1: its lines end with LF only, but a settings file's 26 lines end with "
       "CR LF.",
       1,
       "aPS:b"},
      {"first line with another key", {{1, "XY:abc"}}, 26, "", 0, "", 1, "abc"},
      {"three characters on line 14", {{14, "TK1SS:abc"}}, 26, "", 0, "", 14, "abc"},
      {"LF inside an edit value", {{3, "TK1P:a\nb"}}, 26, "", 0, "", 3, "ab"},
      {"LF inside a sentinel", {{16, "TK2SS:;\n"}}, 26, "", 0, "", 16, ";\n"},
      {"code 1 inside a value", {{20, "TK1ErrMsg:x\x01y"}}, 26, "", 0, "", 20, "x\r\ny"},
      {"line shorter than its key", {{26, "Encr"}}, 26, "", 0, "", 26, ""},
      {"numeric line shorter than its key", {{12, "O"}}, 26, "", 0, "", 12, "", 0},
      {"number with blanks and a fraction", {{9, "TK1M:  1.5x"}}, 26, "", 0, "", 9, "  1.5x", 2},
      {"no number", {{25, "EncryptEnabled:yes"}}, 26, "", 0, "", 25, "yes", 0},
      {"language 1", {{13, "L:1"}}, 26, "", 0, "", 13, "1", 1},
      {"lines after 26 ignored", {}, 26, "L:7\r\nmore\r\n", 0, "", 26, "HV47-PLOMBER-XQT"},
      {"last line without CR LF", {}, 25, "EncryptionKey:K", 0, "", 26, "K"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsReadResult result = ParseFile(BuildFile(c));
    if (c.stopLine == 0) {
      EXPECT_FALSE(result.stop.has_value()) << result.stop->reason;
      EXPECT_EQ(result.lines.size(), 26u);
    } else {
      ASSERT_TRUE(result.stop.has_value());
      EXPECT_EQ(result.stop->lineNumber, c.stopLine);
      EXPECT_NE(result.stop->reason.find(c.reasonPart), std::string::npos) << result.stop->reason;
      EXPECT_EQ(result.lines.size(), static_cast<std::size_t>(c.stopLine - 1));
    }
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
      EXPECT_EQ(result.lines[i].lineNumber, static_cast<int>(i) + 1);
    }
    if (c.checkedLine != 0) {
      ASSERT_GE(result.lines.size(), static_cast<std::size_t>(c.checkedLine));
      const SettingsLine& line = result.lines[c.checkedLine - 1];
      EXPECT_EQ(line.value, c.value);
      EXPECT_EQ(line.number, c.number);
    }
  }
}

TEST(SettingsFile, StopLeavesTheStoppedLineAndLaterOnesUnapplied) {
  std::string file(kStartUpFile);
  file.replace(file.find("TK1P:"), 5, "TK1P:loaded");
  file.replace(file.find("L:0"), 3, "L:2");
  SettingsFileValues before = NoValues();
  Number(before, 13) = 1;
  Text(before, 20) = "kept";

  const SettingsReadResult result = ParseFile(file);
  SettingsFileValues after = ApplyAll(result, before);
  EXPECT_EQ(Text(after, 3), "loaded");
  EXPECT_EQ(Number(after, 13), 1);
  EXPECT_EQ(Text(after, 20), "kept");
}

// Random bytes from an alphabet rich in separators, signs and digits: whatever the file holds,
// the result is either all 26 lines or a stop right after the lines read, with every number
// within its line's range.
TEST(SettingsFile, RandomFilesGiveConsistentResults) {
  constexpr std::string_view kAlphabet = "\r\n\x01-+.0123456789 :abL";
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 400);
  for (int round = 0; round < 2000; ++round) {
    std::string file;
    for (int i = length(random); i > 0; --i) {
      file.push_back(kAlphabet[pick(random)]);
    }
    const SettingsReadResult result = ParseFile(file);
    if (result.stop) {
      EXPECT_EQ(result.lines.size(), static_cast<std::size_t>(result.stop->lineNumber - 1));
      EXPECT_FALSE(result.stop->reason.empty());
    } else {
      EXPECT_EQ(result.lines.size(), 26u);
    }
    SettingsFileValues read = ApplyAll(result, NoValues());
    EXPECT_GE(Number(read, 9), -1);
    EXPECT_LE(Number(read, 9), 2);
    EXPECT_GE(Number(read, 12), -1);
    EXPECT_LE(Number(read, 12), 5);
    EXPECT_TRUE(Number(read, 13) == 0 || Number(read, 13) == 1);
    EXPECT_TRUE(Number(read, 25) == 0 || Number(read, 25) == 1);
  }
}

// Reading only the lines that ParseSettingsFile needs gives the same result as reading the whole
// file, whatever the file holds.
TEST(SettingsFile, ReadingOnlyTheLeadingLinesGivesTheSameResult) {
  TempFolder folder;
  constexpr std::string_view kAlphabet = "\r\r\r\n\n\x01-0123:aL";
  std::mt19937 random(20240612);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 600);
  for (int round = 0; round < 200; ++round) {
    std::string file;
    for (int i = length(random); i > 0; --i) {
      file.push_back(kAlphabet[pick(random)]);
    }
    std::string error;
    const std::optional<std::string> leading =
        ReadLeadingLines(folder.Write("random.map", file), kSettingsFileLineBreak, kLineCount,
                         kMaxLineLength, error);
    ASSERT_TRUE(leading.has_value()) << error;
    const SettingsReadResult whole = ParseFile(file);
    const SettingsReadResult read = ParseFile(*leading);
    ASSERT_EQ(read.lines.size(), whole.lines.size());
    for (std::size_t i = 0; i < read.lines.size(); ++i) {
      EXPECT_EQ(read.lines[i].value, whole.lines[i].value);
      EXPECT_EQ(read.lines[i].number, whole.lines[i].number);
    }
    EXPECT_EQ(read.stop.has_value(), whole.stop.has_value());
    if (read.stop && whole.stop) {
      EXPECT_EQ(read.stop->lineNumber, whole.stop->lineNumber);
      EXPECT_EQ(read.stop->reason, whole.stop->reason);
    }
  }
}

TEST(SettingsFile, HugeFileLoadsFromItsFirst26Lines) {
  TempFolder folder;
  SettingsFileValues settings = StartUpValues();
  Text(settings, 21) = "read from a 4 GB file";
  const std::filesystem::path path = folder.Write("huge.map", FormatValues(settings));
  if (!ExtendSparse(path, kFourGigabytes)) {
    GTEST_SKIP() << "the filesystem of " << folder.path() << " holds no 4 GB sparse file";
  }
  std::string error;
  const std::optional<std::string> leading =
      ReadLeadingLines(path, kSettingsFileLineBreak, kLineCount, kMaxLineLength, error);
  ASSERT_TRUE(leading.has_value()) << error;
  EXPECT_EQ(*leading, FormatValues(settings));
  EXPECT_EQ(ApplyAll(ParseFile(*leading), NoValues()), settings);
}

}  // namespace
}  // namespace session
