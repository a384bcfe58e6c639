#include <gtest/gtest.h>

#include <algorithm>

#include "keytext/language_tables.h"
#include "protocol/language_download.h"
#include "testsupport/reader_rig.h"

namespace protocol {
namespace {

using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::ReaderRig;

class LanguageDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keytext::FillLanguageTables(english_, alternate_);
    rig_.Connect();
  }

  keytext::LanguageTable english_{};
  keytext::LanguageTable alternate_{};
  ReaderRig rig_;
};

TEST_F(LanguageDownloadTest, SendsTheEnglishTableInFourChunks) {
  EXPECT_EQ(SendLanguageTable(rig_.context, english_), SendResult::Sent);
  const std::vector<Bytes> sent = rig_.SentReports();
  ASSERT_EQ(sent.size(), 4u);
  for (std::uint8_t chunk = 0; chunk < 4; ++chunk) {
    EXPECT_EQ(sent[chunk][0], 0x00);
    EXPECT_EQ(sent[chunk][1], 0x30);
    EXPECT_EQ(sent[chunk][2], chunk);
  }

  // Characters 0 to 63: carriage return, line feed, space, '!', '0', '?'.
  const Bytes& chunk0 = sent[0];
  EXPECT_EQ(chunk0[29], 0);
  EXPECT_EQ(chunk0[30], 40);
  EXPECT_EQ(chunk0[23], 0);
  EXPECT_EQ(chunk0[24], 0);
  EXPECT_EQ(chunk0[67], 0);
  EXPECT_EQ(chunk0[68], 44);
  EXPECT_EQ(chunk0[69], 1);
  EXPECT_EQ(chunk0[70], 30);
  EXPECT_EQ(chunk0[99], 0);
  EXPECT_EQ(chunk0[100], 39);
  EXPECT_EQ(chunk0[129], 1);
  EXPECT_EQ(chunk0[130], 56);
  // Characters 64 to 127: '@', 'A', 'a', '~', DEL.
  const Bytes& chunk1 = sent[1];
  EXPECT_EQ(chunk1[3], 1);
  EXPECT_EQ(chunk1[4], 31);
  EXPECT_EQ(chunk1[5], 1);
  EXPECT_EQ(chunk1[6], 4);
  EXPECT_EQ(chunk1[69], 0);
  EXPECT_EQ(chunk1[70], 4);
  EXPECT_EQ(chunk1[127], 1);
  EXPECT_EQ(chunk1[128], 53);
  EXPECT_EQ(chunk1[129], 0);
  EXPECT_EQ(chunk1[130], 0);
  // The upper half of the table is empty but still sent.
  EXPECT_EQ(sent[2], Frame131({0x00, 0x30, 0x02}));
  EXPECT_EQ(sent[3], Frame131({0x00, 0x30, 0x03}));

  EXPECT_TRUE(
      std::equal(english_.begin(), english_.begin() + 512, rig_.Reader().LanguageTable().begin()));
}

TEST_F(LanguageDownloadTest, SendsTheAlternateTableAsGiven) {
  EXPECT_EQ(SendLanguageTable(rig_.context, alternate_), SendResult::Sent);
  const std::vector<Bytes> sent = rig_.SentReports();
  ASSERT_EQ(sent.size(), 4u);
  // '@' is AltGr+Q and 'z' sits where 'y' is on a US keyboard.
  EXPECT_EQ(sent[1][3], 6);
  EXPECT_EQ(sent[1][4], 20);
  EXPECT_EQ(sent[1][119], 0);
  EXPECT_EQ(sent[1][120], 28);
}

class RefusedChunkTest : public LanguageDownloadTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedChunkTest, StopsAndClosesAtTheRefusedChunk) {
  const int refused = GetParam();  // the n-th set-feature, chunk n - 1
  rig_.sim.bus->Faults().refuseSetFeature = {refused};

  EXPECT_EQ(SendLanguageTable(rig_.context, english_), SendResult::Refused);
  const std::vector<Bytes> sent = rig_.SentReports();
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(refused));
  EXPECT_EQ(sent.back()[2], refused - 1);
  EXPECT_FALSE(rig_.link.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(EachChunk, RefusedChunkTest, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace protocol
