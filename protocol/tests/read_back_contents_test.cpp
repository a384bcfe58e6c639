#include "protocol/read_back_contents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testsupport/programmed_reader.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;

// The stores as a complete read-back of `reader` fills them.
ReadBackStores StoresOf(readersim::EmulatedReader& reader) {
  const std::vector<Bytes> answers = testsupport::DeviceReadBack(reader);
  ReadBackStores stores;
  std::size_t next = 0;
  for (const ReadStore store : kReadStores) {
    for (StoreRow& row : stores.Rows(store)) {
      std::copy_n(answers.at(next++).begin(), kFrameLength, row.begin());
    }
  }
  return stores;
}

TEST(ReadBackContentsTest, TheStoresGiveBackWhatTheFramesWrote) {
  testsupport::ReaderRig rig;
  readersim::EmulatedReader& reader = rig.Reader();
  testsupport::FillProgrammedData(reader);
  // A text of the full 127 bytes, so that texts straddle the memory blocks.
  const std::string longText(127, 'L');
  ASSERT_TRUE(reader.OnSetFeature(Frame131({0, 0x40, 6, 127}, longText)));

  const ReadBackStores stores = StoresOf(reader);

  const std::array<std::string, kCardTextCount> texts = HeldCardTexts(stores);
  for (int index = 0; index < kCardTextCount; ++index) {
    EXPECT_EQ(texts[static_cast<std::size_t>(index)], reader.CardText(index)) << index;
  }
  EXPECT_EQ(texts[6], longText);
  const auto table = reader.LanguageTable();
  EXPECT_TRUE(std::equal(table.begin(), table.end(), HeldLanguageTable(stores).begin()));
  EXPECT_EQ(HeldDecodeParameters(stores), reader.DecodeSettings());
}

TEST(ReadBackContentsTest, ALengthRunningPastTheMemoryEndsItsTextThere) {
  ReadBackStores stores;
  const auto rows = stores.Rows(ReadStore::CardText);
  // The card-text memory travels in blocks of 128 bytes, one per answer.
  constexpr std::size_t kBlockLength = 128;
  const auto memory = [&rows](std::size_t at) -> std::uint8_t& {
    return rows[at / kBlockLength][3 + at % kBlockLength];
  };
  // Texts 0 to 2 of 255 bytes, text 3 of 200; text 4 counts 100 bytes with 54 left.
  for (const std::size_t at : {0, 256, 512}) memory(at) = 255;
  memory(768) = 200;
  memory(969) = 100;
  memory(1023) = 'z';

  const std::array<std::string, kCardTextCount> texts = HeldCardTexts(stores);

  EXPECT_EQ(texts[2], std::string(255, '\0'));
  EXPECT_EQ(texts[3].size(), 200u);
  EXPECT_EQ(texts[4].size(), 54u);
  EXPECT_EQ(texts[4].back(), 'z');
  EXPECT_EQ(texts[5], "");
  EXPECT_EQ(texts[12], "");
}

TEST(ReadBackContentsTest, WhatIsSentIsWhatTheFramesCarry) {
  EXPECT_EQ(DecodeSelectionByte(-1), 0);
  EXPECT_EQ(DecodeSelectionByte(5), 5);
  EXPECT_EQ(DecodeCharacterByte(""), 0);
  EXPECT_EQ(DecodeCharacterByte(";?"), ';');
  EXPECT_EQ(SentCardText(std::string(130, 'x')), std::string(127, 'x'));
  EXPECT_EQ(SentCardText("ab"), "ab");
  keytext::LanguageTable table{};
  table[511] = 7;
  table[512] = 9;
  const LanguageTableBytes sent = SentLanguageTable(table);
  EXPECT_EQ(sent.size(), 512u);
  EXPECT_EQ(sent.back(), 7);
}

}  // namespace
}  // namespace protocol
