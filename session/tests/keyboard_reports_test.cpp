/*
 * Feeds hand-built sequences of nine-byte keyboard reports to PressesOfReports and checks that a
 * press comes out only where a usage appears that the preceding report lacked.
 */
#include "session/keyboard_reports.h"

#include <gtest/gtest.h>

#include <vector>

namespace session {
namespace {

using Report = std::vector<std::uint8_t>;

// Usages fill bytes 3 to 8, so at most six fit; slots left at 0 mean no key.
Report Keys(std::uint8_t modifiers, std::vector<std::uint8_t> usages) {
  Report report{0x00, modifiers, 0x00, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < usages.size(); ++i) report[3 + i] = usages[i];
  return report;
}

const Report kUp(9, 0);

TEST(KeyboardReportsTest, EachKeyDownIsOnePressWithTheModifiersOfItsReport) {
  const std::vector<Report> reports = {Keys(0x02, {4}), kUp, Keys(0x40, {20}), kUp,
                                       Keys(0, {53}),   kUp, Keys(0, {44}),    kUp};
  EXPECT_EQ(PressesOfReports(reports),
            (std::vector<typing::KeyPress>{{0x02, 4}, {0x40, 20}, {0, 53}, {0, 44}}));
}

TEST(KeyboardReportsTest, AKeyHeldAcrossReportsIsPressedOnce) {
  // Key 5 goes down in the second report, so the third, with modifier 0x02, adds no press; after
  // kUp it counts again.
  const std::vector<Report> reports = {Keys(0, {4}), Keys(0, {4, 5}), Keys(0x02, {5}), kUp,
                                       Keys(0, {5})};
  EXPECT_EQ(PressesOfReports(reports), (std::vector<typing::KeyPress>{{0, 4}, {0, 5}, {0, 5}}));
}

TEST(KeyboardReportsTest, ModifiersAloneAndShortReportsPressNothing) {
  // The second report holds usage 4 but ends after four bytes, so it yields no press.
  const std::vector<Report> reports = {Keys(0x02, {}), Report{0x00, 0x02, 0x00, 4}, kUp};
  EXPECT_TRUE(PressesOfReports(reports).empty());
  EXPECT_TRUE(PressesOfReports({}).empty());
}

}  // namespace
}  // namespace session
