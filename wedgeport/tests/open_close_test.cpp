// KbdOpen and KbdClose: the search, the handle they keep, and what the
// identifier text must hold.

#include <algorithm>
#include <string>
#include <vector>

#include "wedgeport/keyboard_feed.h"
#include "wedgeport/tests/bus_fixture.h"

namespace wedgeport::testing {
namespace {

using Paths = std::vector<std::string>;

// Drives the search of KbdOpen and the bookkeeping of KbdClose on the simulated bus. The returned
// value shows little, so each test also reads the bus: its call log for what was tried, its open
// handles and lists for what was left behind.
class OpenCloseTest : public BusFixture {
 protected:
  // The handle value the bus gave the open of `path`.
  std::intptr_t HandleOf(const std::string& path) const {
    const auto& log = bus_->Log();
    const auto open = std::find_if(log.begin(), log.end(), [&](const hidhost::SimCall& call) {
      return call.name.starts_with("OpenPath") && call.ok && call.path == path;
    });
    // -1 is also what a failed KbdOpen returns, so an equal handle alone does not prove an open;
    // the checks of Opened() or of the handle against -1 do that.
    return open == log.end() ? -1 : open->argument;
  }
};

TEST_F(OpenCloseTest, OpensTheDeviceTheTextNamesAndClosesTheOthers) {
  // Each foreign device differs from the wanted one in a single identifier, so a search that
  // compares only the vendor or only the product stops too early.
  Plug("other-product", kWantedVendor, 0x0035);
  Plug("other-vendor", 0x0C2F, kWantedProduct);
  Plug("wanted");

  const std::int32_t handle = KbdOpen(kWantedId);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(handle, HandleOf("wanted"));
  EXPECT_EQ(Opened(), (Paths{"other-product", "other-vendor", "wanted"}));
  EXPECT_EQ(bus_->CountCalls("OpenPathFeatureOnly"), 3);
  // Three opens less two closes leave the one handle that KbdOpen returned.
  EXPECT_EQ(bus_->CountCalls("CloseDevice"), 2);
  EXPECT_EQ(bus_->OpenHandles(), 1);
  EXPECT_EQ(bus_->OpenLists(), 0);
}

TEST_F(OpenCloseTest, TheFirstMatchingDeviceWinsAndTheNextIsNotLookedAt) {
  Plug("first");
  Plug("second");
  const std::int32_t handle = KbdOpen(kWantedId);
  EXPECT_EQ(handle, HandleOf("first"));
  EXPECT_EQ(Opened(), Paths{"first"});
  // One path asked for means the search ended at the match, before it even learned where the
  // second device is.
  EXPECT_EQ(bus_->CountCalls("GetInterfacePath"), 1);
}

TEST_F(OpenCloseTest, InterfacesThatCannotBeExaminedAreSkippedAndLeftClosed) {
  // Each device fails at a different step. Only attributes-fail gets as far as an open handle,
  // which the search must close again before it goes on; otherwise two handles would be open at
  // the end.
  bus_->DeviceFaults(Plug("path-unreadable")).pathUnreadable = true;
  bus_->DeviceFaults(Plug("open-fails")).openFails = true;
  bus_->DeviceFaults(Plug("query-only")).onlyQueryOnly = true;
  bus_->DeviceFaults(Plug("attributes-fail")).attributesFail = true;
  Plug("good");

  const std::int32_t handle = KbdOpen(kWantedId);
  EXPECT_EQ(handle, HandleOf("good"));
  EXPECT_EQ(Opened(), (Paths{"attributes-fail", "good"}));
  EXPECT_EQ(bus_->OpenHandles(), 1);
}

TEST_F(OpenCloseTest, NoMatchingDeviceGivesMinusOneAndCloseThenGivesZeroOnce) {
  Plug("other", 0x1111, 0x2222);
  EXPECT_EQ(KbdOpen(kWantedId), -1);
  EXPECT_EQ(bus_->OpenHandles(), 0);
  EXPECT_EQ(bus_->OpenLists(), 0);
  // The failed open still counts once: the first close uses that up, the second finds nothing to
  // close.
  EXPECT_EQ(KbdClose(), 0);
  EXPECT_EQ(KbdClose(), -1);
  // The only close is that of the other device during the search.
  EXPECT_EQ(bus_->CountCalls("CloseDevice"), 1);
}

TEST_F(OpenCloseTest, NoDeviceListGivesMinusOne) {
  Plug("wanted");
  bus_->Faults().deviceListFails = true;
  EXPECT_EQ(KbdOpen(kWantedId), -1);
  EXPECT_EQ(bus_->CountCalls("EnumerateInterface"), 0);
}

TEST_F(OpenCloseTest, CloseGivesZeroThenMinusOneAfterAnOpen) {
  Plug("wanted");
  EXPECT_EQ(KbdClose(), -1);
  ASSERT_NE(KbdOpen(kWantedId), -1);
  EXPECT_EQ(KbdClose(), 0);
  EXPECT_EQ(bus_->OpenHandles(), 0);
  EXPECT_EQ(KbdClose(), -1);
  // A single CloseDevice shows that neither the close before the open nor the second one after it
  // reached the bus.
  EXPECT_EQ(bus_->CountCalls("CloseDevice"), 1);
}

TEST_F(OpenCloseTest, AnotherOpenClosesTheDeviceOpenedBefore) {
  Plug("wanted");
  const std::int32_t first = KbdOpen(kWantedId);
  ASSERT_NE(first, -1);
  const std::int32_t second = KbdOpen(kWantedId);
  ASSERT_NE(second, -1);
  // Different handles show that the second call opened the device anew instead of handing back the
  // one it held.
  EXPECT_NE(first, second);
  EXPECT_EQ(bus_->OpenHandles(), 1);

  // A null text fails, but only after the device held so far has been closed.
  EXPECT_EQ(KbdOpen(nullptr), -1);
  EXPECT_EQ(bus_->OpenHandles(), 0);
}

TEST_F(OpenCloseTest, TextsThatNameNoIdentifiersGiveMinusOneWithoutASearch) {
  Plug("wanted");
  // The array has digits at places 13 to 16, but the text ends at place 10. A parser that reads
  // fixed places without looking for the end would accept it.
  const char zeroInside[] = "VID_5A3C&P\0D_0034";
  struct Case {
    const char* name;
    const char* id;
  };
  const Case cases[] = {
      {"null", nullptr},
      {"empty", ""},
      {"sixteen characters", "VID_5A3C&PID_003"},
      {"ends inside the product", zeroInside},
      {"G in the vendor", "VID_0C2G&PID_0034"},
      {"space in the product", "VID_5A3C&PID_0 34"},
      {"sign in the vendor", "VID_+C2E&PID_0034"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KbdOpen(c.id), -1);
  }
  // The text is judged before the bus is touched, so the wanted device being plugged in makes no
  // difference.
  EXPECT_EQ(bus_->CountCalls("OpenDeviceList"), 0);
  // As after any failed open, there is something to close.
  EXPECT_EQ(KbdClose(), 0);
}

TEST_F(OpenCloseTest, EnumerationFailuresInARowEndTheSearchAtTheLimit) {
  Plug("wanted");
  // The wanted device sits at index 0, among the failing ones, and the failures run on past the
  // limit, so only the limit can end the search.
  for (std::uint32_t index = 0; index < 1000; ++index) {
    bus_->Faults().enumerationFailsAt.insert(index);
  }
  EXPECT_EQ(KbdOpen(kWantedId), -1);
  EXPECT_EQ(bus_->CountCalls("EnumerateInterface"), kEnumerationFailureLimit);
  EXPECT_EQ(bus_->OpenLists(), 0);
}

TEST_F(OpenCloseTest, EnumerationFailuresShortOfTheLimitDoNotEndTheSearch) {
  // Two runs of failures, each one short of the limit, with a working
  // foreign interface between them and the wanted one after them.
  const auto limit = static_cast<std::uint32_t>(kEnumerationFailureLimit);
  // With a limit of 10, indexes 0 to 8 fail, 9 works, 10 to 18 fail and 19 is the wanted device.
  // That is 18 failures in all but never more than 9 in a row, so the count must start again after
  // an interface that works.
  const std::uint32_t between = limit - 1;
  const std::uint32_t wanted = 2 * limit - 1;
  for (std::uint32_t index = 0; index < wanted; ++index) {
    // Failing indexes get a device too, so that the wanted one lands at its computed index.
    Plug("device" + std::to_string(index), 0x1111, 0x2222);
    if (index != between) bus_->Faults().enumerationFailsAt.insert(index);
  }
  Plug("wanted");

  const std::int32_t handle = KbdOpen(kWantedId);
  EXPECT_EQ(handle, HandleOf("wanted"));
  EXPECT_EQ(Opened(), (Paths{"device" + std::to_string(between), "wanted"}));
}

}  // namespace
}  // namespace wedgeport::testing
