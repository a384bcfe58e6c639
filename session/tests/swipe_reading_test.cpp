#include "session/swipe_reading.h"

#include <gtest/gtest.h>

#include "typing/host_typing.h"

namespace session {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<typing::HostLayout> Layout(const char* name) {
  typing::OpenedLayout opened = typing::OpenHostLayout(name);
  return std::move(opened.layout);
}

struct Tables {
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  Tables() { keytext::FillLanguageTables(english, german); }
};

// Texts a reader may well hold: "S." before the swipe, "." after each track, CR LF ("<CR>") at
// the end, "F" for a failed read and an error message for each track.
SwipeSettings ShopSettings() {
  SwipeSettings settings;
  settings.texts = {"S.", "\r\n", "", ".", "", ".", "", ".", "", "F", "E1", "E2", "E3"};
  settings.modes = {2, 2, 0};
  settings.startSentinels = {'%', ';', '+'};
  settings.endSentinels = {'?', '?', '?'};
  return settings;
}

// A reader with `settings` and `table` swiping `card`, as the host receives it on `layout`: the
// presses 10 ms apart, `gapBefore` more before press number `gapAt`.
CapturedSwipe Swiped(const SwipeSettings& settings, const keytext::LanguageTable& table,
                     typing::HostLayout& layout, const SampleCard& card, bool withKeys = true,
                     std::size_t gapAt = 0, typing::KeyTime gapBefore = 0us) {
  std::string bytes;
  for (const SwipePart& part : SwipeParts(settings, card)) bytes += part.bytes;
  std::vector<typing::TimedPress> presses;
  typing::KeyTime time = 5000us;
  for (const typing::KeyPress& press : typing::PressesOf(typing::Keystrokes(bytes, table))) {
    if (presses.size() == gapAt) time += gapBefore;
    presses.push_back({press, time});
    time += 10ms;
  }
  CapturedSwipe swipe;
  swipe.characters = typing::TypeCapture(presses, layout);
  if (withKeys) swipe.presses = presses;
  return swipe;
}

// The parts as "name:expected" or "name:FAULT", one after another.
std::string Verdicts(const SwipeReading& reading) {
  std::string text;
  for (const ReadPart& part : reading.parts) {
    if (!text.empty()) text += " | ";
    text += SwipePartName(part.part);
    if (part.expected) continue;
    switch (part.fault) {
      case PartFault::None:
        text += ":different";
        break;
      case PartFault::Layout:
        text += ":layout";
        break;
      case PartFault::Settings:
        text += ":settings";
        break;
      case PartFault::CardData:
        text += ":card";
        break;
      case PartFault::Unknown:
        text += ":unknown";
        break;
    }
  }
  return text;
}

constexpr const char* kTwoTracks =
    "package prefix | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix | track 2 "
    "data | track 2 suffix | delimiter after a good read | package suffix";

TEST(SwipeReadingTest, WhatArrivedReadPartByPart) {
  const std::unique_ptr<typing::HostLayout> us = Layout("us");
  // Wine's layouts follow its X keyboard: the German cases need a host that has "de".
  const std::unique_ptr<typing::HostLayout> de = Layout("de");
  if (!us) GTEST_SKIP() << "this host has no us layout";
  const Tables tables;
  const SwipeSettings shop = ShopSettings();
  SwipeSettings otherSuffix = shop;
  otherSuffix.texts[1] = "\r\n\r\n";
  // No package prefix in the settings: nothing but the sentinel marks where the data starts.
  SwipeSettings noPrefix = shop;
  noPrefix.texts[0] = "";
  SwipeSettings otherPrefix = shop;
  otherPrefix.texts[0] = "ZZ";
  SwipeSettings required = shop;
  required.modes[0] = 1;
  SwipeSettings noEndSentinel = shop;
  noEndSentinel.endSentinels[1] = 0;
  SampleCard track2Only = TestCard();
  track2Only.unreadable[0] = true;
  SampleCard shortCard = TestCard();
  shortCard.tracks[1] = "12345";
  SampleCard badDigit = TestCard();
  badDigit.tracks[1] = "4111111111111112=2912101";
  SampleCard badName = TestCard();
  badName.tracks[0] = "B4111111111111111^T^2912101";

  struct Case {
    const char* name;
    SwipeSettings compared;  // what the reading compares with
    SwipeSettings held;      // what the reader holds
    const keytext::LanguageTable* table;
    typing::HostLayout* layout;
    SampleCard card;
    bool withKeys;
    std::string verdicts;
  };
  const std::vector<Case> cases = {
      {"the settings' swipe", shop, shop, &tables.english, us.get(), TestCard(), true, kTwoTracks},
      {"the same without the reader's keys", shop, shop, &tables.english, us.get(), TestCard(),
       false, kTwoTracks},
      {"track 1 not read: its error message and the other delimiter", shop, shop, &tables.english,
       us.get(), track2Only, true,
       "package prefix | track 1 prefix | track 1 error message | track 1 suffix | track 2 "
       "prefix | track 2 data | track 2 suffix | delimiter after a good read | package suffix"},
      {"a Required track not read: the delimiter after a failed read", required, required,
       &tables.english, us.get(), track2Only, true,
       "package prefix | track 1 prefix | track 1 error message | track 1 suffix | track 2 "
       "prefix | track 2 data | track 2 suffix | delimiter after a failed read | package suffix"},
      {"a swipe with another outcome than the settings' own", required, shop, &tables.english,
       us.get(), track2Only, true,
       "package prefix | track 1 prefix | track 1 error message | track 1 suffix | track 2 "
       "prefix | track 2 data | track 2 suffix | delimiter after a failed read:settings | package "
       "suffix"},
      {"the reader holds another package suffix", shop, otherSuffix, &tables.english, us.get(),
       TestCard(), true,
       "package prefix | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix | track "
       "2 data | track 2 suffix | delimiter after a good read | package suffix:settings"},
      {"the reader holds a package prefix the settings do not give, before the first sentinel",
       noPrefix, otherPrefix, &tables.english, us.get(), TestCard(), true,
       "package prefix:settings | track 1 prefix | track 1 data | track 1 suffix | track 2 "
       "prefix | track 2 data | track 2 suffix | delimiter after a good read | package suffix"},
      {"the same without keys", noPrefix, otherPrefix, &tables.english, us.get(), TestCard(), false,
       "package prefix:unknown | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix "
       "| track 2 data | track 2 suffix | delimiter after a good read | package suffix"},
      {"the same without keys: no telling why", shop, otherSuffix, &tables.english, us.get(),
       TestCard(), false,
       "package prefix | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix | track "
       "2 data | track 2 suffix | delimiter after a good read | package suffix:unknown"},
      {"the reader types no end sentinel on track 2", shop, noEndSentinel, &tables.english,
       us.get(), TestCard(), true,
       "package prefix | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix | track "
       "2 data:settings | track 2 suffix | delimiter after a good read | package suffix"},
      {"the English table on a German desk: the right keys, other characters", shop, shop,
       &tables.english, de.get(), TestCard(), true,
       "package prefix | track 1 prefix | track 1 data:layout | track 1 suffix | track 2 prefix | "
       "track 2 data:layout | track 2 suffix | delimiter after a good read | package suffix"},
      {"the same without keys: the sentinels come out as the preview foresees", shop, shop,
       &tables.english, de.get(), TestCard(), false,
       "package prefix | track 1 prefix | track 1 data:layout | track 1 suffix | track 2 prefix | "
       "track 2 data:layout | track 2 suffix | delimiter after a good read | package suffix"},
      {"the German table on a German desk", shop, shop, &tables.german, de.get(), TestCard(), true,
       kTwoTracks},
      {"a track 2 out of form", shop, shop, &tables.english, us.get(), shortCard, true,
       "package prefix | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix | track "
       "2 data:card | track 2 suffix | delimiter after a good read | package suffix"},
      {"the same without keys: the layout types every digit right", shop, shop, &tables.english,
       us.get(), shortCard, false,
       "package prefix | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix | track "
       "2 data:card | track 2 suffix | delimiter after a good read | package suffix"},
      {"a card number whose Luhn digit is wrong", shop, shop, &tables.english, us.get(), badDigit,
       true,
       "package prefix | track 1 prefix | track 1 data | track 1 suffix | track 2 prefix | track "
       "2 data:card | track 2 suffix | delimiter after a good read | package suffix"},
      {"a name of one character", shop, shop, &tables.english, us.get(), badName, true,
       "package prefix | track 1 prefix | track 1 data:card | track 1 suffix | track 2 prefix | "
       "track 2 data | track 2 suffix | delimiter after a good read | package suffix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.layout == nullptr) continue;
    const CapturedSwipe swipe = Swiped(c.held, *c.table, *c.layout, c.card, c.withKeys);
    const SwipeReading reading = ReadSwipe(c.compared, *c.table, *c.layout, swipe);
    EXPECT_EQ(Verdicts(reading), c.verdicts);
    EXPECT_EQ(reading.Matches(), c.verdicts.find(':') == std::string::npos);
    EXPECT_EQ(reading.keysRead, c.withKeys);
    // Every character arrived in one part or another, in order.
    std::u32string typed;
    for (const typing::TimedCharacter& character : swipe.characters) typed += character.character;
    EXPECT_EQ(reading.Typed(), typed);
  }
}

TEST(SwipeReadingTest, APartThatDiffersSaysWhatWasExpected) {
  const std::unique_ptr<typing::HostLayout> de = Layout("de");
  if (!de) GTEST_SKIP() << "this host has no de layout";
  const Tables tables;
  SwipeSettings settings = ShopSettings();
  settings.texts[0] = "a;b";  // ";" is "ö" on the German layout
  const SwipeReading reading =
      ReadSwipe(settings, tables.english, *de, Swiped(settings, tables.english, *de, TestCard()));
  const ReadPart& prefix = reading.parts[0];
  EXPECT_FALSE(prefix.expected);
  EXPECT_EQ(prefix.typed, U"aöb");
  EXPECT_EQ(prefix.intended, U"a;b");
  EXPECT_EQ(prefix.foreseen, U"aöb");
  EXPECT_EQ(prefix.fault, PartFault::Layout);
  EXPECT_TRUE(prefix.faultFromKeys);
  EXPECT_EQ(reading.FirstDifferent(), &reading.parts[0]);
  EXPECT_EQ(reading.layout, "de");
}

TEST(SwipeReadingTest, TheFormOfTheTracks) {
  const std::unique_ptr<typing::HostLayout> us = Layout("us");
  if (!us) GTEST_SKIP() << "this host has no us layout";
  const Tables tables;
  const SwipeSettings settings = ShopSettings();
  const SwipeReading reading =
      ReadSwipe(settings, tables.english, *us, Swiped(settings, tables.english, *us, TestCard()));
  ASSERT_TRUE(reading.parts[2].form);
  const TrackForm& track1 = *reading.parts[2].form;
  EXPECT_TRUE(track1.AllRight());
  EXPECT_EQ(track1.formatCode, true);
  EXPECT_EQ(track1.fieldSeparators, true);
  EXPECT_EQ(track1.luhn, true);
  EXPECT_EQ(track1.cardNumber, "4111111111111111");
  EXPECT_EQ(track1.name, "TEST/CARD");
  EXPECT_EQ(reading.parts[2].typed, U"%B4111111111111111^TEST/CARD^2912101?");
  ASSERT_TRUE(reading.parts[5].form);
  const TrackForm& track2 = *reading.parts[5].form;
  EXPECT_TRUE(track2.AllRight());
  EXPECT_FALSE(track2.formatCode);
  EXPECT_EQ(track2.cardNumber, "4111111111111111");
  EXPECT_TRUE(track2.name.empty());
}

TEST(SwipeReadingTest, SpeedAndGaps) {
  const std::unique_ptr<typing::HostLayout> us = Layout("us");
  if (!us) GTEST_SKIP() << "this host has no us layout";
  const Tables tables;
  SwipeSettings settings = ShopSettings();
  settings.modes = {0, 2, 0};
  settings.texts[1] = "";
  // "S.", then ";4111111111111111=2912101?" and ".", each 10 ms after the one before; 200 ms
  // more before the "=".
  const CapturedSwipe swipe = Swiped(settings, tables.english, *us, TestCard(), true, 19, 200ms);
  const SwipeReading reading = ReadSwipe(settings, tables.english, *us, swipe);
  EXPECT_TRUE(reading.Matches());
  EXPECT_EQ(reading.timing.characters, 29u);
  EXPECT_EQ(reading.timing.duration, 28 * 10ms + 200ms);
  EXPECT_EQ(reading.timing.medianGap, 10ms);
  EXPECT_EQ(reading.timing.longestGap, 210ms);
  EXPECT_EQ(reading.timing.longestGapBefore, 19u);
  EXPECT_EQ(reading.timing.longestGapPart, 2u);  // track 2 data
  EXPECT_DOUBLE_EQ(reading.timing.charactersPerSecond, 28 / 0.48);
  EXPECT_EQ(reading.parts[2].times.size(), 26u);
}

TEST(SwipeReadingTest, AnyCharactersAndAnyTimingGiveAReading) {
  const std::unique_ptr<typing::HostLayout> us = Layout("us");
  if (!us) GTEST_SKIP() << "this host has no us layout";
  const Tables tables;
  const std::vector<std::u32string> texts = {
      U"", U"?", U"%%%%", U"??;;==^^", U"\U0010FFFF\r\t", std::u32string(5000, U'4')};
  for (const std::u32string& text : texts) {
    CapturedSwipe swipe;
    typing::KeyTime time = 100ms;
    for (const char32_t c : text) {
      swipe.characters.push_back({c, time});
      time -= 1ms;  // times that go back are gaps of nothing
    }
    const SwipeReading reading = ReadSwipe(ShopSettings(), tables.english, *us, swipe);
    EXPECT_EQ(reading.Typed(), text);
    EXPECT_EQ(reading.timing.characters, text.size());
    EXPECT_EQ(reading.timing.charactersPerSecond, 0);
  }
}

TEST(SwipeReadingTest, CardNumbersMasked) {
  struct Case {
    const char* number;
    const char* masked;
  };
  const Case cases[] = {
      {"4111111111111111", "411111******1111"},
      {"4111111111111111111", "411111*********1111"},
      {"41111111111", "411111*1111"},
      {"4111111111", "******1111"},
      {"41111", "*1111"},
      {"4111", "****"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskedCardNumber(c.number), c.masked) << c.number;
}

TEST(SwipeReadingTest, WhatIsShownWithoutTheCardData) {
  const std::unique_ptr<typing::HostLayout> us = Layout("us");
  if (!us) GTEST_SKIP() << "this host has no us layout";
  const Tables tables;
  const SwipeSettings shop = ShopSettings();
  const SwipeReading reading =
      ReadSwipe(shop, tables.english, *us, Swiped(shop, tables.english, *us, TestCard()));
  EXPECT_EQ(MaskedText(reading.parts[2]), U"%B411111******1111^*********^*******?");
  EXPECT_EQ(MaskedText(reading.parts[5]), U";411111******1111=*******?");
  EXPECT_EQ(MaskedText(reading.parts[3]), U".");
  EXPECT_EQ(MaskedTyped(reading),
            U"S.%B411111******1111^*********^*******?.;411111******1111=*******?.\r");

  // Track data out of place: the parts it fell in show none of it.
  SwipeSettings noSentinels = shop;
  noSentinels.startSentinels = {0, 0, 0};
  noSentinels.endSentinels = {0, 0, 0};
  noSentinels.modes = {0, 2, 0};
  const SwipeReading misplaced = ReadSwipe(
      shop, tables.english, *us, Swiped(noSentinels, tables.english, *us, TestCard(), false));
  const std::u32string shown = MaskedTyped(misplaced);
  EXPECT_EQ(misplaced.Typed(), U"S.4111111111111111=2912101.\r");
  EXPECT_EQ(shown.find(U"1111111"), std::u32string::npos);
  EXPECT_EQ(shown.find(U"2912"), std::u32string::npos);

  // A card number no separator ends: only its first six digits show.
  SampleCard noSeparator = TestCard();
  noSeparator.tracks[1] = "41111111111111112912101";
  const SwipeReading run =
      ReadSwipe(shop, tables.english, *us, Swiped(shop, tables.english, *us, noSeparator));
  EXPECT_EQ(MaskedText(run.parts[5]), U";411111*****************?");
}

}  // namespace
}  // namespace session
