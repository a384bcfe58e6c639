#include "session/update_typing_table.h"

#include <gtest/gtest.h>

#include <string>

#include "keytext/key_code_file.h"
#include "testsupport/temp_folder.h"

namespace session {
namespace {

struct BuiltIn {
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  BuiltIn() { keytext::FillLanguageTables(english, german); }
};

ReaderSettings Others(const std::string& keyCodeFile) {
  ReaderSettings settings = StartupSettings();
  settings.language = kLanguageOthers;
  settings.keyCodeFile = keyCodeFile;
  return settings;
}

// 128 lines giving code k the modifier 0 and usage k % 100; line `invalid` without "= ".
std::string KeyCodeFileText(int lines, int invalid = -1) {
  std::string text;
  for (int k = 0; k < lines; ++k) {
    text += k == invalid ? "no separator\r\n" : "c= 0," + std::to_string(k % 100) + "\r\n";
  }
  return text;
}

TEST(UpdateTypingTableTest, EnglishIsTheBuiltInTableAndNoFileIsRead) {
  ReaderSettings settings = StartupSettings();
  settings.keyCodeFile = "/nonexistent/missing.key";
  const UpdateTypingTable typing = TypingTableOfUpdate(settings);
  ASSERT_TRUE(typing.table.has_value());
  EXPECT_EQ(*typing.table, BuiltIn().english);
  EXPECT_EQ(typing.source, TypingTableSource::English);
  EXPECT_FALSE(typing.keyCodeFile.has_value());
}

TEST(UpdateTypingTableTest, OthersReadsTheKeyCodeFileOverTheGermanTable) {
  testsupport::TempFolder folder;
  const auto path = folder.Write("mine.key", KeyCodeFileText(128));
  const UpdateTypingTable typing = TypingTableOfUpdate(Others(path.string()));
  ASSERT_TRUE(typing.table.has_value());
  EXPECT_EQ(typing.source, TypingTableSource::KeyCodeFile);
  EXPECT_FALSE(typing.keyCodeFile.has_value());
  EXPECT_EQ((*typing.table)[2 * 'a' + 1], 'a' % 100);
  // The delivered file gives the built-in German table.
  const UpdateTypingTable delivered = TypingTableOfUpdate(Others(KEYTEXT_GERMANY_KEY));
  ASSERT_TRUE(delivered.table.has_value());
  EXPECT_FALSE(delivered.keyCodeFile.has_value());
}

TEST(UpdateTypingTableTest, AFileThatStopsGivesTheTableAsFarAsItWasReadAsUpdateSendsIt) {
  testsupport::TempFolder folder;
  const auto shortFile = folder.Write("short.key", KeyCodeFileText(40));
  const UpdateTypingTable typing = TypingTableOfUpdate(Others(shortFile.string()));
  ASSERT_TRUE(typing.keyCodeFile.has_value());
  EXPECT_EQ(typing.keyCodeFile->path, shortFile.string());
  EXPECT_EQ(typing.keyCodeFile->result.outcome, keytext::KeyCodeFileOutcome::Failed);
  ASSERT_TRUE(typing.table.has_value());
  const BuiltIn builtIn;
  EXPECT_EQ((*typing.table)[2 * 39 + 1], 39);                            // read
  EXPECT_EQ((*typing.table)[2 * 'a' + 1], builtIn.german[2 * 'a' + 1]);  // beyond: German

  const UpdateTypingTable missing = TypingTableOfUpdate(Others("/nonexistent/missing.key"));
  ASSERT_TRUE(missing.keyCodeFile.has_value());
  EXPECT_EQ(missing.keyCodeFile->result.errorNumber, keytext::kKeyCodeFileCannotOpen);
  ASSERT_TRUE(missing.table.has_value());
  EXPECT_EQ(*missing.table, builtIn.german);
}

TEST(UpdateTypingTableTest, AnInvalidLineGivesNoTableAsUpdateSendsNone) {
  testsupport::TempFolder folder;
  const auto path = folder.Write("bad.key", KeyCodeFileText(128, 7));
  const UpdateTypingTable typing = TypingTableOfUpdate(Others(path.string()));
  EXPECT_FALSE(typing.table.has_value());
  ASSERT_TRUE(typing.keyCodeFile.has_value());
  EXPECT_EQ(typing.keyCodeFile->result.outcome, keytext::KeyCodeFileOutcome::InvalidLine);
}

}  // namespace
}  // namespace session
