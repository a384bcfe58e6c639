#include "session/reader_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "session/setting_table.h"

namespace session {
namespace {

TEST(ReaderSettingsTest, StartsAsTheWindowOpens) {
  const ReaderSettings settings = StartupSettings();
  for (const std::string& text : settings.texts) EXPECT_EQ(text, "");
  EXPECT_EQ(settings.trackModes, (std::array<int, 3>{2, 2, 2}));
  EXPECT_EQ(settings.outputOrder, 0);
  EXPECT_EQ(settings.startSentinels, (std::array<std::string, 3>{"%", ";", "+"}));
  EXPECT_EQ(settings.endSentinels, (std::array<std::string, 3>{"?", "?", "?"}));
  EXPECT_EQ(settings.language, kLanguageEnglish);
  EXPECT_EQ(settings.encryptEnabled, 1);

  // The decode frame's bytes 3 to 12: the modes, the sentinels of track 1, 2, 3, the order.
  EXPECT_EQ(DecodeParametersOf(settings),
            (protocol::DecodeParameters{2, 2, 2, '%', '?', ';', '?', '+', '?', 0}));
}

TEST(CardTextTableTest, EverySendIndexAndFileLineAppearsOnce) {
  std::set<int> lines;
  for (std::size_t i = 0; i < CardTextTable().size(); ++i) {
    const SettingEntry& entry = CardTextTable()[i];
    // A row's position in the table is also its send index, so one number serves for both.
    EXPECT_EQ(entry.index, static_cast<int>(i));
    EXPECT_TRUE(lines.insert(entry.fileLine).second) << entry.fileLine;
    EXPECT_EQ(SettingOfLine(entry.fileLine).kind, SettingKind::CardText);
    EXPECT_EQ(SettingOfLine(entry.fileLine).index, entry.index);
  }
  EXPECT_EQ(lines, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22, 23, 24}));
  EXPECT_NE(SettingOfLine(9).kind, SettingKind::CardText);
}

struct RawCase {
  const char* name;
  int index;
  std::string written;
  std::string sent;
};

// gtest finds this overload by argument-dependent lookup and prints the case name in a failure
// instead of the bytes of the struct.
void PrintTo(const RawCase& c, std::ostream* out) {
  *out << c.name;
}

class RawTextTest : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawTextTest, ConvertsAndCutsAsTheRawBoxes) {
  const RawCase& c = GetParam();
  ReaderSettings settings;
  settings.texts[static_cast<std::size_t>(c.index)] = c.written;
  EXPECT_EQ(RawTexts(settings)[static_cast<std::size_t>(c.index)], c.sent);
}

// The cut counts characters as written, before tokens are converted: seven "<CR>" and "123" are 7
// * 4 + 3 = 31 characters, pass whole and become 17 bytes. Eight "<CR>" are 32, so the last one
// loses its ">" and stays plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RawTextTest,
    ::testing::Values(RawCase{"TokensConverted", 2, "a<CR>b<SP>c<0x1B>", "a\r\nb c<0x1B>"},
                      RawCase{"FullLengthWithTokens", 0, "<CR><CR><CR><CR><CR><CR><CR>123",
                              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n123"},
                      // 32 characters: the edit limit leaves "<CR", which is sent as written.
                      RawCase{"TokenCutByTheEditLimit", 1, "1234567890123456789012345678<CR>",
                              "1234567890123456789012345678<CR"},
                      RawCase{"ShortRawBoxTextWithTokens", 8, "<CR><CR><CR><CR><CR><CR><CR><CR>",
                              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n<CR"},
                      // A line break loaded from a file counts two; the cut may part CR from LF.
                      RawCase{"LineBreakCountsTwo", 12, std::string(30, 'x') + "\r\nyz",
                              std::string(30, 'x') + "\r"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace session
