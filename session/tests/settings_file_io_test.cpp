#include "session/settings_file_io.h"

#include <gtest/gtest.h>

#include <string>

#include "session/setting_table.h"
#include "testsupport/temp_folder.h"

namespace session {
namespace {

using testsupport::TempFolder;

// Settings that strain the file format: line breaks and non-ASCII bytes inside texts, a line feed
// and an empty string as sentinels. Each text holds its own index, so two swapped lines would not
// compare equal.
ReaderSettings Awkward() {
  ReaderSettings settings = StartupSettings();
  for (std::size_t i = 0; i < settings.texts.size(); ++i) {
    settings.texts[i] = std::string("t").append(std::to_string(i)).append("<CR>\r\n\xE9");
  }
  // None of these equals the start-up mode of 2, so a mode line that was not loaded would show.
  settings.trackModes = {-1, 0, 1};
  settings.outputOrder = 5;
  settings.language = kLanguageOthers;
  settings.startSentinels = {"\n", "", "\xFF"};
  settings.endSentinels = {"\x01", "!", "?"};
  settings.encryptEnabled = 0;
  settings.encryptionKey = "0123456789ABCDEF";
  return settings;
}

TEST(SettingsFileIoTest, WritesTheTwentySixLinesInFileOrder) {
  ReaderSettings settings = StartupSettings();
  settings.texts[8] = "OK";
  settings.texts[10] = "E1";
  settings.encryptionKey = "KEY";
  EXPECT_EQ(FormatSettingsFile(settings),
            "PP:\r\nPS:\r\nTK1P:\r\nTK1S:\r\nTK2P:\r\nTK2S:\r\nTK3P:\r\nTK3S:\r\n"
            "TK1M:2\r\nTK2M:2\r\nTK3M:2\r\nOO:0\r\nL:0\r\n"
            "TK1SS:%\r\nTK1ES:?\r\nTK2SS:;\r\nTK2ES:?\r\nTK3SS:+\r\nTK3ES:?\r\n"
            "TK1ErrMsg:E1\r\nTK2ErrMsg:\r\nTK3ErrMsg:\r\nOKPrefix:OK\r\nFailedPrefix:\r\n"
            "EncryptEnabled:1\r\nEncryptionKey:KEY\r\n");
}

TEST(SettingsFileIoTest, WhatIsSavedLoadsBackLineForLine) {
  TempFolder folder;
  const ReaderSettings saved = Awkward();
  const auto path = folder.Write("awkward.map", FormatSettingsFile(saved));

  ReaderSettings loaded = StartupSettings();
  const SettingsFileLoad load = LoadSettingsFile(path, loaded);

  EXPECT_FALSE(load.readError.has_value());
  EXPECT_FALSE(load.stop.has_value());
  EXPECT_EQ(loaded, saved);
}

TEST(SettingsFileIoTest, ValuesAreCutToTheirControlsLengths) {
  TempFolder folder;
  std::string file;
  for (const SettingEntry& entry : SettingTable()) {
    file += std::string(entry.file.key);
    const bool number = entry.file.kind == keytext::SettingsValueKind::Number;
    file += number ? "1" : std::string(40, 'x');
    file += "\r\n";
  }
  ReaderSettings loaded = StartupSettings();
  LoadSettingsFile(folder.Write("long.map", file), loaded);

  for (const std::string& text : loaded.texts) EXPECT_EQ(text, std::string(31, 'x'));
  for (const std::string& sentinel : loaded.startSentinels) EXPECT_EQ(sentinel, "x");
  for (const std::string& sentinel : loaded.endSentinels) EXPECT_EQ(sentinel, "x");
  EXPECT_EQ(loaded.encryptionKey, std::string(16, 'x'));
}

TEST(SettingsFileIoTest, AStoppedLoadKeepsTheLinesBeforeTheStop) {
  TempFolder folder;
  ReaderSettings loaded = StartupSettings();
  // The file below ends before this text's line, so the load has no reason to touch it.
  loaded.texts[12] = "kept";
  const auto path = folder.Write("bad.map",
                                 "PP:new\r\nPS:two\r\nTK1P:\r\nTK1S:\r\nTK2P:\r\n"
                                 "TK2S:\r\nTK3P:\r\nTK3S:\r\nTK1M:7\r\n");

  const SettingsFileLoad load = LoadSettingsFile(path, loaded);

  ASSERT_TRUE(load.stop.has_value());
  EXPECT_EQ(load.stop->lineNumber, 9);
  EXPECT_EQ(loaded.texts[0], "new");
  EXPECT_EQ(loaded.texts[1], "two");
  EXPECT_EQ(loaded.trackModes[0], 2);
  EXPECT_EQ(loaded.texts[12], "kept");
}

TEST(SettingsFileIoTest, AFileThatCannotBeReadChangesNothing) {
  TempFolder folder;
  ReaderSettings loaded = Awkward();
  const SettingsFileLoad load = LoadSettingsFile(folder.path() / "missing.map", loaded);
  ASSERT_TRUE(load.readError.has_value());
  EXPECT_NE(load.readError->reason.find("missing.map"), std::string::npos);
  EXPECT_EQ(loaded, Awkward());
}

}  // namespace
}  // namespace session
