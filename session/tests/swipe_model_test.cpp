#include "session/swipe_model.h"

#include <gtest/gtest.h>

namespace session {
namespace {

// Each text its own name, so that a part shows where it came from: "pp" the package prefix,
// "1p" track 1's prefix, "2e" track 2's error message, "ok" and "no" the delimiters.
ReaderSettings NamedTexts() {
  ReaderSettings settings = StartupSettings();
  settings.texts = {"pp", "ps", "1p", "1s", "2p", "2s", "3p", "3s", "ok", "no", "1e", "2e", "3e"};
  return settings;
}

// The parts as "name=bytes", one after another.
std::string Shown(const std::vector<SwipePart>& parts) {
  std::string text;
  for (const SwipePart& part : parts) {
    if (!text.empty()) text += " | ";
    text += SwipePartName(part) + "=" + part.bytes;
  }
  return text;
}

TEST(SwipeModelTest, ModesOrderAndReadTracks) {
  struct Case {
    const char* name;
    std::array<int, kTrackCount> modes;
    int order;
    std::array<bool, kTrackCount> unreadable;
    std::string shown;
  };
  const std::string t1 = "track 1 data=%B4111111111111111^TEST/CARD^2912101?";
  const std::string t2 = "track 2 data=;4111111111111111=2912101?";
  const std::vector<Case> cases = {
      {"start-up settings: track 3 is absent, nothing Required",
       {2, 2, 2},
       0,
       {},
       "package prefix=pp | track 1 prefix=1p | " + t1 +
           " | track 1 suffix=1s | track 2 prefix=2p | " + t2 +
           " | track 2 suffix=2s | track 3 prefix=3p | track 3 error message=3e | track 3 "
           "suffix=3s | delimiter after a good read=ok | package suffix=ps"},
      {"a Required track that is absent fails the read",
       {2, 2, 1},
       0,
       {},
       "package prefix=pp | track 1 prefix=1p | " + t1 +
           " | track 1 suffix=1s | track 2 prefix=2p | " + t2 +
           " | track 2 suffix=2s | track 3 prefix=3p | track 3 error message=3e | track 3 "
           "suffix=3s | delimiter after a failed read=no | package suffix=ps"},
      {"a disabled track is left out, the order is kept",
       {2, 0, 0},
       5,
       {},
       "package prefix=pp | track 1 prefix=1p | " + t1 +
           " | track 1 suffix=1s | delimiter after a good read=ok | package suffix=ps"},
      {"TK2-TK1-TK3 with track 2 unreadable and Required",
       {2, 1, 0},
       2,
       {false, true, false},
       "package prefix=pp | track 2 prefix=2p | track 2 error message=2e | track 2 suffix=2s | "
       "track 1 prefix=1p | " +
           t1 +
           " | track 1 suffix=1s | delimiter after a failed read=no | "
           "package suffix=ps"},
      {"no track read at all is a failed read",
       {2, 2, 0},
       0,
       {true, true, false},
       "package prefix=pp | track 1 prefix=1p | track 1 error message=1e | track 1 suffix=1s | "
       "track 2 prefix=2p | track 2 error message=2e | track 2 suffix=2s | delimiter after a "
       "failed read=no | package suffix=ps"},
      {"every track disabled: only the package and the failed delimiter",
       {0, 0, 0},
       0,
       {},
       "package prefix=pp | delimiter after a failed read=no | package suffix=ps"},
      {"an order the reader does not know types TK1-TK2-TK3",
       {0, 2, 2},
       9,
       {},
       "package prefix=pp | track 2 prefix=2p | " + t2 +
           " | track 2 suffix=2s | track 3 prefix=3p | "
           "track 3 error message=3e | track 3 suffix=3s | delimiter after a good read=ok | "
           "package "
           "suffix=ps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderSettings settings = NamedTexts();
    settings.trackModes = c.modes;
    SwipeSettings swipe = SwipeSettingsOf(settings);
    swipe.outputOrder = c.order;
    SampleCard card = TestCard();
    card.unreadable = c.unreadable;
    EXPECT_EQ(Shown(SwipeParts(swipe, card)), c.shown);
  }
}

TEST(SwipeModelTest, TextsAreTheBytesTheReaderHolds) {
  ReaderSettings settings = StartupSettings();
  // "<CR>" is CR LF, "<SP>" a space, a control-code token its six characters; empty texts stay
  // parts of their own.
  settings.texts[0] = "<0x02>";
  settings.texts[1] = "<CR>";
  settings.texts[8] = "<SP>";
  settings.startSentinels[1] = "";  // no start sentinel
  settings.endSentinels[1] = "!";
  settings.trackModes = {0, 2, 0};
  const std::vector<SwipePart> parts = SwipeParts(SwipeSettingsOf(settings), TestCard());
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(parts[0], (SwipePart{SwipePartKind::PackagePrefix, -1, "<0x02>"}));
  EXPECT_EQ(parts[1], (SwipePart{SwipePartKind::TrackPrefix, 1, ""}));
  EXPECT_EQ(parts[2], (SwipePart{SwipePartKind::TrackData, 1, "4111111111111111=2912101!"}));
  EXPECT_EQ(parts[3], (SwipePart{SwipePartKind::TrackSuffix, 1, ""}));
  EXPECT_EQ(parts[4], (SwipePart{SwipePartKind::GoodReadDelimiter, -1, " "}));
  EXPECT_EQ(parts[5], (SwipePart{SwipePartKind::PackageSuffix, -1, "\r\n"}));
}

TEST(SwipeModelTest, AReadBackGivesWhatTheReaderHolds) {
  // The decode store holds the decode frame: bytes 3 to 12 its parameters.
  protocol::ReadBackStores stores;
  protocol::StoreRow& decode = stores.Rows(protocol::ReadStore::CardDecode)[0];
  const protocol::DecodeParameters parameters = {1, 0, 2, '%', '?', ';', '?', '+', '?', 4};
  std::copy(parameters.begin(), parameters.end(), decode.begin() + 3);
  const SwipeSettings swipe = SwipeSettingsOf(stores);
  EXPECT_EQ(swipe.modes, (std::array<int, kTrackCount>{1, 0, 2}));
  EXPECT_EQ(swipe.startSentinels, (std::array<std::uint8_t, kTrackCount>{'%', ';', '+'}));
  EXPECT_EQ(swipe.outputOrder, 4);
  EXPECT_EQ(TrackOrder(4), (std::array<int, kTrackCount>{2, 0, 1}));
}

}  // namespace
}  // namespace session
