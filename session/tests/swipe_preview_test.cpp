#include "session/swipe_preview.h"

#include <gtest/gtest.h>

#include "keytext/key_code_file.h"
#include "session/settings_file_io.h"
#include "testsupport/temp_folder.h"

namespace session {
namespace {

std::unique_ptr<typing::HostLayout> German() {
  typing::OpenedLayout opened = typing::OpenHostLayout("de");
  return std::move(opened.layout);
}

TEST(SwipePreviewTest, TheTestCardTypedWithTheEnglishTableOnAGermanDesk) {
  const std::unique_ptr<typing::HostLayout> layout = German();
  if (!layout) GTEST_SKIP() << "this host has no German layout";
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  keytext::FillLanguageTables(english, german);
  ReaderSettings settings = StartupSettings();
  settings.texts[1] = "<CR>";
  settings.trackModes = {0, 2, 0};
  const std::vector<SwipePart> parts = SwipeParts(SwipeSettingsOf(settings), TestCard());
  const SwipePreview preview = PreviewSwipe(parts, english, *layout);
  EXPECT_EQ(preview.layout, "de");
  EXPECT_EQ(preview.typed, U"ö4111111111111111912101_\r");
  EXPECT_FALSE(preview.AllRight());
  ASSERT_EQ(preview.parts.size(), 6u);
  const PreviewPart& data = preview.parts[2];
  EXPECT_EQ(data.Typed(), U"ö4111111111111111912101_");
  EXPECT_FALSE(data.bytes[0].right);
  EXPECT_TRUE(data.bytes[1].right);
  // The CR LF of the package suffix: Enter, and the LF that no key types.
  const PreviewPart& suffix = preview.parts[5];
  ASSERT_EQ(suffix.bytes.size(), 2u);
  EXPECT_TRUE(suffix.bytes[0].right);
  EXPECT_TRUE(suffix.bytes[1].right);
  // The presses alone, as a reader's keyboard interface reports them, type the same.
  const SwipePreview fromPresses = PreviewOfPresses(preview.presses, *layout);
  EXPECT_EQ(fromPresses.typed, preview.typed);
  EXPECT_EQ(fromPresses.typedKeys, preview.typedKeys);
  EXPECT_TRUE(fromPresses.parts.empty());
  // With the German table everything comes out right.
  EXPECT_TRUE(PreviewSwipe(parts, german, *layout).AllRight());
}

TEST(SwipePreviewTest, ADeadKeyAtThePartsEndMeetsTheNextPartsKey) {
  const std::unique_ptr<typing::HostLayout> layout = German();
  if (!layout) GTEST_SKIP() << "this host has no German layout";
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  keytext::FillLanguageTables(english, german);
  // "=" in the English table is the German dead acute accent; "e" after it composes.
  const std::vector<SwipePart> parts = {{SwipePartKind::PackagePrefix, -1, "="},
                                        {SwipePartKind::PackageSuffix, -1, "e"}};
  const SwipePreview preview = PreviewSwipe(parts, english, *layout);
  EXPECT_EQ(preview.parts[0].bytes[0].effect, typing::KeyEffect::DeadKey);
  EXPECT_EQ(preview.parts[1].Typed(), U"é");
  EXPECT_EQ(preview.typed, U"é");
}

TEST(SwipePreviewTest, TheTableTheFilesSelect) {
  testsupport::TempFolder folder;
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  keytext::FillLanguageTables(english, german);
  ReaderSettings others = StartupSettings();
  others.language = kLanguageOthers;
  const auto othersMap = folder.Write("others.map", FormatSettingsFile(others));
  const auto englishMap = folder.Write("english.map", FormatSettingsFile(StartupSettings()));
  keytext::LanguageTable custom = german;
  custom[2 * '<' + 1] = 0x64;
  const std::string key = folder.Write("custom.key", keytext::FormatKeyCodeFile(custom)).string();
  const std::string badKey = folder.Write("bad.key", "0x00= 0,0\r\n").string();
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> map;
    std::optional<std::string> key;
    UpdateFilesResult result;
    TypingTableSource source;
    const keytext::LanguageTable* table;
  };
  const std::vector<Case> cases = {
      {"nothing named: English", std::nullopt, std::nullopt, UpdateFilesResult::Ready,
       TypingTableSource::English, &english},
      {"a key code file alone", std::nullopt, key, UpdateFilesResult::Ready,
       TypingTableSource::KeyCodeFile, &custom},
      {"Others without a key code file: the built-in German table", othersMap, std::nullopt,
       UpdateFilesResult::Ready, TypingTableSource::BuiltInGerman, &german},
      {"Others with a key code file", othersMap, key, UpdateFilesResult::Ready,
       TypingTableSource::KeyCodeFile, &custom},
      {"English ignores a key code file, as update does", englishMap, key, UpdateFilesResult::Ready,
       TypingTableSource::English, &english},
      {"a short key code file is refused", std::nullopt, badKey,
       UpdateFilesResult::KeyCodeFileFailed, TypingTableSource::KeyCodeFile, nullptr},
      {"a missing settings file is refused", folder.path() / "none.map", std::nullopt,
       UpdateFilesResult::SettingsUnreadable, TypingTableSource::English, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TypingFiles files = CheckTypingFiles(c.map, c.key);
    EXPECT_EQ(files.files.result, c.result);
    if (c.table == nullptr) continue;
    EXPECT_EQ(files.source, c.source);
    EXPECT_EQ(files.files.languageTable, *c.table);
  }
}

}  // namespace
}  // namespace session
