#include "readersim/card_swipe.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace readersim {
namespace {

// Card texts that name themselves, so the output shows which text went where.
const std::array<std::string, kCardTextCount> kNamedTexts = {
    "[PP]", "[PS]", "[1P]", "[1S]", "[2P]", "[2S]", "[3P]",
    "[3S]", "[OK]", "[NG]", "[1E]", "[2E]", "[3E]",
};

using Decode = std::array<std::uint8_t, kDecodeSettingsLength>;

// Modes of tracks 1 to 3 (0 Disable, 1 Required, 2 Enable), sentinels %? ;? +?, an order.
Decode Settings(std::uint8_t mode1, std::uint8_t mode2, std::uint8_t mode3,
                std::uint8_t order = 0) {
  return {mode1, mode2, mode3, '%', '?', ';', '?', '+', '?', order};
}

SwipedCard Card(std::array<bool, kTrackCount> unreadable = {}) {
  SwipedCard card;
  card.tracks = {std::string("T1"), std::string("T2"), std::string("T3")};
  card.unreadable = unreadable;
  return card;
}

struct SwipeCase {
  const char* name;
  Decode decode;
  SwipedCard card;
  std::string typed;
};

void PrintTo(const SwipeCase& c, std::ostream* out) {
  *out << c.name;
}

class CardSwipeTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(CardSwipeTest, TypesTheSettingsAroundTheTracks) {
  const SwipeCase& c = GetParam();
  EXPECT_EQ(SwipeBytes([](int index) { return kNamedTexts.at(index); }, c.decode, c.card), c.typed);
}

SwipedCard TestCardWithUnreadable(int track) {
  SwipedCard card = TestCard();
  card.unreadable[track] = true;
  return card;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardSwipeTest,
    ::testing::Values(
        SwipeCase{"every track enabled and read", Settings(2, 2, 2), Card(),
                  "[PP][1P]%T1?[1S][2P];T2?[2S][3P]+T3?[3S][OK][PS]"},
        SwipeCase{"a disabled track is left out, error message and all", Settings(2, 0, 2),
                  Card({false, true, false}), "[PP][1P]%T1?[1S][3P]+T3?[3S][OK][PS]"},
        SwipeCase{"an unreadable enabled track types its error message; the read is good",
                  Settings(2, 2, 2), Card({false, true, false}),
                  "[PP][1P]%T1?[1S][2P][2E][2S][3P]+T3?[3S][OK][PS]"},
        SwipeCase{"an unreadable required track makes the read a failed one", Settings(2, 1, 2),
                  Card({false, true, false}), "[PP][1P]%T1?[1S][2P][2E][2S][3P]+T3?[3S][NG][PS]"},
        SwipeCase{"every required track read: a good read", Settings(1, 1, 2),
                  Card({false, false, true}), "[PP][1P]%T1?[1S][2P];T2?[2S][3P][3E][3S][OK][PS]"},
        SwipeCase{"no track read: a failed read", Settings(2, 2, 2), Card({true, true, true}),
                  "[PP][1P][1E][1S][2P][2E][2S][3P][3E][3S][NG][PS]"},
        SwipeCase{"every track disabled: a failed read, nothing but the frame", Settings(0, 0, 0),
                  Card(), "[PP][NG][PS]"},
        SwipeCase{"a track the card does not carry reads as unreadable", Settings(2, 2, 1),
                  TestCard(),
                  "[PP][1P]%B4111111111111111^TEST/CARD^2912101?[1S][2P];4111111111111111="
                  "2912101?[2S][3P][3E][3S][NG][PS]"},
        SwipeCase{"the test card with track 1 unreadable", Settings(2, 2, 2),
                  TestCardWithUnreadable(0),
                  "[PP][1P][1E][1S][2P];4111111111111111=2912101?[2S][3P][3E][3S][OK][PS]"},
        SwipeCase{"order TK1-TK3-TK2", Settings(2, 2, 2, 1), Card(),
                  "[PP][1P]%T1?[1S][3P]+T3?[3S][2P];T2?[2S][OK][PS]"},
        SwipeCase{"order TK2-TK1-TK3", Settings(2, 2, 2, 2), Card(),
                  "[PP][2P];T2?[2S][1P]%T1?[1S][3P]+T3?[3S][OK][PS]"},
        SwipeCase{"order TK2-TK3-TK1", Settings(2, 2, 2, 3), Card(),
                  "[PP][2P];T2?[2S][3P]+T3?[3S][1P]%T1?[1S][OK][PS]"},
        SwipeCase{"order TK3-TK1-TK2", Settings(2, 2, 2, 4), Card(),
                  "[PP][3P]+T3?[3S][1P]%T1?[1S][2P];T2?[2S][OK][PS]"},
        SwipeCase{"order TK3-TK2-TK1", Settings(2, 2, 2, 5), Card(),
                  "[PP][3P]+T3?[3S][2P];T2?[2S][1P]%T1?[1S][OK][PS]"},
        SwipeCase{"an order the reader does not know is track 1, 2, 3", Settings(2, 2, 2, 6),
                  Card(), "[PP][1P]%T1?[1S][2P];T2?[2S][3P]+T3?[3S][OK][PS]"},
        SwipeCase{"a mode beyond Enable counts as enabled, not required", Settings(2, 7, 2),
                  Card({false, true, false}), "[PP][1P]%T1?[1S][2P][2E][2S][3P]+T3?[3S][OK][PS]"},
        SwipeCase{"empty sentinels type none", Decode{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Card(),
                  "[PP][1P]T1[1S][OK][PS]"}));

TEST(CardSwipeTest, EmptyTextsTypeNothingAndControlBytesPassUnchanged) {
  const auto texts = [](int index) -> std::string {
    if (index == kTextPackageSuffix) return "\r\n";
    if (index == kTextTrackPrefixBase) return "<0x1B>";
    return "";
  };
  SwipedCard card;
  card.tracks[0] = "X";
  EXPECT_EQ(SwipeBytes(texts, Settings(2, 0, 0), card), "<0x1B>%X?\r\n");
}

TEST(CardSwipeTest, TheTestCardCarriesTracksOneAndTwo) {
  const SwipedCard card = TestCard();
  EXPECT_EQ(card.tracks[0], "B4111111111111111^TEST/CARD^2912101");
  EXPECT_EQ(card.tracks[1], "4111111111111111=2912101");
  EXPECT_FALSE(card.tracks[2].has_value());
  EXPECT_EQ(card.unreadable, (std::array<bool, kTrackCount>{}));
}

}  // namespace
}  // namespace readersim
