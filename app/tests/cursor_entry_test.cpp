/*
 * Feeds pairs of typed texts to ReadCursorEntry and checks what comes back: a cursor position for
 * two whole numbers from 0 to 255, or else a message naming the field at fault. Each case is a row
 * of one table, run through a single test body that compares both results. The expected messages
 * are put together from a sentence about the field and a shared hint on what to type.
 */
#include "app/cursor_entry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace app {
namespace {

// Each case expects either a position and an empty problem, or no position and a problem.
struct EntryCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* row;
  const char* column;
  std::optional<protocol::CursorPosition> position;
  std::string problem;
};

// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out) {
  *out << c.name;
}

class CursorEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(CursorEntryTest, AcceptsWholeBytesOnly) {
  const EntryCase& c = GetParam();
  const CursorEntry entry = ReadCursorEntry(c.row, c.column);
  EXPECT_EQ(entry.position, c.position);
  EXPECT_EQ(entry.problem, c.problem);
}

constexpr const char* kRetry =
    " Type the row (0 or 1) and the column (0 to 19), then set the cursor position again.";

std::string Problem(const char* text) {
  return std::string(text) + kRetry;
}

const std::string kRowEmpty = Problem("The cursor row is empty.");
// Names the range of a byte, which is what is accepted, while the hint behind it names the smaller
// range of the display. Row 5 is therefore no problem here.
const std::string kRowBad = Problem("The cursor row is not a whole number from 0 to 255.");
const std::string kColumnEmpty = Problem("The cursor column is empty.");
const std::string kColumnBad = Problem("The cursor column is not a whole number from 0 to 255.");

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorEntryTest,
    ::testing::Values(EntryCase{"OnTheDisplay", "1", "19", protocol::CursorPosition{1, 19}, ""},
                      EntryCase{"Home", "0", "0", protocol::CursorPosition{0, 0}, ""},
                      // Off the display, but a byte: the reader judges it.
                      EntryCase{"OffTheDisplay", "5", "45", protocol::CursorPosition{5, 45}, ""},
                      EntryCase{"LeadingZero", "0", "07", protocol::CursorPosition{0, 7}, ""},
                      EntryCase{"LargestByte", "255", "255", protocol::CursorPosition{255, 255},
                                ""},
                      EntryCase{"RowEmpty", "", "3", std::nullopt, kRowEmpty},
                      EntryCase{"ColumnEmpty", "1", "", std::nullopt, kColumnEmpty},
                      EntryCase{"RowLetter", "a", "3", std::nullopt, kRowBad},
                      EntryCase{"ColumnNegative", "0", "-1", std::nullopt, kColumnBad},
                      EntryCase{"ColumnBlank", "0", " 1", std::nullopt, kColumnBad},
                      EntryCase{"PastAByte", "256", "0", std::nullopt, kRowBad},
                      EntryCase{"Fraction", "1", "1.5", std::nullopt, kColumnBad}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
