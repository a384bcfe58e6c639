#include "session/setting_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "session/settings_export.h"
#include "session/settings_file_io.h"
#include "testsupport/emulated_decode_layout.h"
#include "testsupport/session_rig.h"

namespace session {
namespace {

// A value of the row's setting that differs from the start-up one and fits its line and box.
void SetOtherValue(ReaderSettings& settings, const SettingEntry& entry) {
  const SettingSlot slot = SlotOf(settings, entry);
  if (slot.number) {
    *slot.number = *slot.number == 1 ? 0 : 1;
  } else {
    *slot.text = std::string(1, static_cast<char>('A' + entry.fileLine));
  }
}

std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  // The loop counts on each line ending in CR LF, as FormatSettingsFile writes them: end + 2 is
  // then the start of the next line or exactly the size, which ends the loop.
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Described(const SettingEntry& entry) {
  return "line " + std::to_string(entry.fileLine) + " (" + std::string(entry.name) + ")";
}

TEST(SettingTableTest, EachLineIsOneSettingOfItsOwnPlaceAndFormat) {
  ReaderSettings settings = StartupSettings();
  std::set<const void*> places;
  std::set<std::string_view> names;
  std::set<std::string_view> controls;
  for (int line = 1; line <= static_cast<int>(SettingTable().size()); ++line) {
    const SettingEntry& entry = SettingOfLine(line);
    SCOPED_TRACE(Described(entry));
    EXPECT_EQ(entry.fileLine, line);
    EXPECT_EQ(&SettingOf(entry.kind, entry.index), &entry);
    const SettingSlot slot = SlotOf(settings, entry);
    ASSERT_NE(slot.text == nullptr, slot.number == nullptr);
    EXPECT_EQ(entry.file.kind == keytext::SettingsValueKind::Number, slot.number != nullptr);
    // A number is chosen in a list or with options; a text is typed into a box of a length.
    EXPECT_EQ(entry.limit == 0, slot.number != nullptr);
    EXPECT_TRUE(
        places.insert(slot.text ? static_cast<const void*>(slot.text) : slot.number).second);
    EXPECT_TRUE(names.insert(entry.name).second);
    EXPECT_TRUE(controls.insert(entry.control).second);
  }
}

TEST(SettingTableTest, EachDecodeParameterIsTheSettingOfItsRow) {
  const protocol::DecodeParameters startup = DecodeParametersOf(StartupSettings());
  for (int at = 0; at < static_cast<int>(protocol::kDecodeParameterCount); ++at) {
    const SettingEntry& entry = SettingOfDecodeByte(at);
    SCOPED_TRACE(Described(entry));
    EXPECT_EQ(entry.decodeByte, at);
    ReaderSettings settings = StartupSettings();
    SetOtherValue(settings, entry);
    const SettingSlot slot = SlotOf(settings, entry);
    const auto expected =
        static_cast<std::uint8_t>(slot.number ? *slot.number : slot.text->front());

    protocol::DecodeParameters sent = DecodeParametersOf(settings);
    EXPECT_EQ(sent[static_cast<std::size_t>(at)], expected);
    sent[static_cast<std::size_t>(at)] = startup[static_cast<std::size_t>(at)];
    EXPECT_EQ(sent, startup) << "only its own parameter changes";
  }
}

// The emulated reader keeps its own copy of the decode frame's layout (readersim/reader_wire.h),
// written from the wire format; the rows must place each setting where that copy reads it.
TEST(SettingTableTest, TheEmulatedReaderReadsEachDecodeByteWhereTheRowPutsIt) {
  EXPECT_EQ(protocol::kDecodeParameterCount, testsupport::EmulatedDecodeLength());
  for (const SettingEntry& entry : SettingTable()) {
    SCOPED_TRACE(Described(entry));
    EXPECT_EQ(entry.decodeByte, testsupport::EmulatedDecodeByte(entry.kind, entry.index));
  }
}

// A number line holds what its control can choose: a list's entries or none, an option.
TEST(SettingTableTest, EachNumberLineHoldsWhatItsControlChooses) {
  for (const SettingEntry& entry : SettingTable()) {
    SCOPED_TRACE(Described(entry));
    if (entry.file.kind != keytext::SettingsValueKind::Number) continue;
    EXPECT_EQ(entry.file.minimum, entry.controlKind == SettingControl::List ? -1 : 0);
    EXPECT_EQ(entry.file.maximum, static_cast<int>(entry.choices.size()) - 1);
    EXPECT_FALSE(entry.file.rangeText.empty());
  }
}

TEST(SettingTableTest, EachSettingRoundTripsThroughItsFileLine) {
  const ReaderSettings startup = StartupSettings();
  for (const SettingEntry& entry : SettingTable()) {
    SCOPED_TRACE(Described(entry));
    ReaderSettings saved = startup;
    SetOtherValue(saved, entry);
    const std::string file = FormatSettingsFile(saved);
    const std::vector<std::string> lines = Lines(file);
    const std::vector<std::string> startupLines = Lines(FormatSettingsFile(startup));
    ASSERT_EQ(lines.size(), startupLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i] != startupLines[i], static_cast<int>(i) + 1 == entry.fileLine)
          << "the file carries it on its own line, and only there: " << lines[i];
    }

    ReaderSettings loaded = startup;
    for (const keytext::SettingsLine& line :
         keytext::ParseSettingsFile(SettingsFileFormat(), file).lines) {
      ApplySettingsFileLine(line, loaded);
    }
    EXPECT_EQ(loaded, saved);
  }
}

// Update sends every setting but the encryption fields to the reader, and an export of the reader
// gives it back in the row's place.
TEST(SettingTableTest, EachSentSettingComesBackFromTheReader) {
  keytext::LanguageTable english{};
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(english, alternate);
  ReaderSettings startup = StartupSettings();
  // What an export gives for the fields the reader is not sent.
  startup.encryptionKey = kDeliveredEncryptionKey;
  for (const SettingEntry& entry : SettingTable()) {
    SCOPED_TRACE(Described(entry));
    // A fresh rig for each row, so that nothing left in the reader by the row before can pass for
    // this row's value.
    testsupport::SessionRig rig;
    ASSERT_EQ(rig.Connect().result, ConnectResult::Found);
    ReaderSettings saved = startup;
    SetOtherValue(saved, entry);
    // True only for the language row, where 0 becomes 1. Its update then carries the alternate
    // table, so that language and table agree.
    const bool others = saved.language == kLanguageOthers;
    ASSERT_TRUE(rig.session.Update(saved, others ? alternate : english).AllAccepted());

    const ExportOutcome outcome = ExportReader(rig.session);

    ASSERT_TRUE(outcome.readBack.AllAccepted());
    // For the two encryption fields the changed value must not come back: the export has to equal
    // the baseline.
    const bool sent =
        entry.kind != SettingKind::EncryptEnabled && entry.kind != SettingKind::EncryptionKey;
    EXPECT_EQ(outcome.exported.settings, sent ? saved : startup);
  }
}

}  // namespace
}  // namespace session
