#include "hidhost/owned_handles.h"

#include <gtest/gtest.h>

#include <vector>

#include "hidhost/hid_host.h"

namespace hidhost {
namespace {

TEST(OwnedHandlesTest, ClosesOnlyWhatWasMadeHereAndOnlyOnce) {
  std::vector<EventHandle> closed;
  OwnedHandles<EventHandle> events([&closed](EventHandle event) { closed.push_back(event); });
  const EventHandle made = events.Keep(EventHandle{5});
  EXPECT_EQ(made, EventHandle{5});
  EXPECT_TRUE(events.Contains(made));

  EXPECT_FALSE(events.Close(EventHandle{6}));
  EXPECT_TRUE(events.Close(made));
  EXPECT_FALSE(events.Close(made));
  EXPECT_FALSE(events.Contains(made));
  EXPECT_EQ(closed, std::vector<EventHandle>{EventHandle{5}});
}

TEST(OwnedHandlesTest, TheRestAreClosedAtTheEnd) {
  std::vector<EventHandle> closed;
  {
    OwnedHandles<EventHandle> events([&closed](EventHandle event) { closed.push_back(event); });
    events.Keep(EventHandle{9});
    events.Keep(EventHandle{3});
    events.Keep(EventHandle{4});
    events.Close(EventHandle{4});
  }
  EXPECT_EQ(closed, (std::vector<EventHandle>{EventHandle{4}, EventHandle{3}, EventHandle{9}}));
}

TEST(OwnedHandlesTest, CloseAllLeavesNoneToCloseAgain) {
  int closes = 0;
  OwnedHandles<EventHandle> events([&closes](EventHandle) { ++closes; });
  events.Keep(EventHandle{1});
  events.Keep(EventHandle{2});
  events.CloseAll();
  events.CloseAll();
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(events.Contains(EventHandle{1}));
}

}  // namespace
}  // namespace hidhost
