// The settings file notation on a format of its own: what it says and does follows the format it
// is given, its number of lines included.

#include <array>

#include <gtest/gtest.h>

#include "keytext/settings_file.h"

namespace keytext {
namespace {

constexpr std::array<SettingsLineFormat, 3> kThreeLines{{
    {"T:", SettingsValueKind::EditText, 0, 0, {}},
    {"N:", SettingsValueKind::Number, 0, 3, "a number is 0 to 3"},
    {"R:", SettingsValueKind::RawText, 0, 0, {}},
}};

TEST(SettingsNotation, TheFormatGivesTheLinesAndTheirCount) {
  const std::array<SettingsFileValue, 3> values{{{"a\r\nb", 0}, {"", 2}, {"\n", 0}}};
  const std::string file = FormatSettingsFile(kThreeLines, values);
  EXPECT_EQ(file,
            "T:a\x01"
            "b\r\nN:2\r\nR:\n\r\n");
  const SettingsReadResult read = ParseSettingsFile(kThreeLines, file);
  EXPECT_FALSE(read.stop.has_value());
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_EQ(read.lines[0].value, "a\r\nb");
  EXPECT_EQ(read.lines[1].number, 2);
  EXPECT_EQ(read.lines[2].value, "\n");

  const SettingsReadResult cut = ParseSettingsFile(kThreeLines, "T:x\r\n");
  ASSERT_TRUE(cut.stop.has_value());
  EXPECT_EQ(cut.stop->reason, "The file ends after line 1; a settings file has 3 lines.");
  EXPECT_EQ(ParseSettingsFile(kThreeLines, "").stop->reason,
            "The file is empty; a settings file has 3 lines.");
  EXPECT_EQ(ParseSettingsFile(kThreeLines, "T:\r\nN:4\r\nR:\r\n").stop->reason,
            "Line 2 (\"N:\") holds \"4\", but a number is 0 to 3.");
}

}  // namespace
}  // namespace keytext
