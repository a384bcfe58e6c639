// The display preview against the emulated reader's own display, written from the wire format
// alone and reached through the display commands: the rows must agree, and the preview must say
// where the box shows them otherwise.

#include "session/display_preview.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/session_rig.h"

namespace session {
namespace {

struct PreviewCase {
  const char* name;
  std::string text;
  std::optional<std::size_t> differsFrom;
};

// The emulated reader's rows after the display was cleared and `text` written.
std::string RowsOnTheReader(testsupport::SessionRig& rig, const std::string& text) {
  EXPECT_TRUE(rig.session.Display(protocol::DisplayCommand::Clear()).AllAccepted());
  EXPECT_TRUE(rig.session.Display(protocol::DisplayCommand::WriteText(text)).AllAccepted());
  const auto& display = rig.sim.reader->Display();
  return display.Row(0) + "|" + display.Row(1);
}

TEST(DisplayPreviewTest, RowsAreThoseOfTheEmulatedDisplayAndDifferencesAreFound) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  const std::vector<PreviewCase> cases = {
      {"empty", "", std::nullopt},
      {"short", "Hello", std::nullopt},
      {"one full row", twenty, std::nullopt},
      {"wraps after 20 as the box does", twenty + "uvw", std::nullopt},
      {"both rows full", twenty + twenty, std::nullopt},
      {"a line break starts the second row", "Hi\r\nthere", std::nullopt},
      // The display has wrapped already, so its line feed goes back to the first row.
      {"a break after a full row", twenty + "\r\nx", 22},
      {"a third line", "a\r\nb\r\nc", 6},
      {"a lone line feed keeps the column", "ab\ncd", 2},
      {"a lone carriage return overwrites the row", "abc\rX", 3},
      {"a tab is one cell on the display", "a\tb", 1},
  };
  testsupport::SessionRig rig;
  ASSERT_EQ(rig.session.Connect().result, ConnectResult::Found);
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayPreview preview = PreviewDisplayText(c.text);
    EXPECT_EQ(preview.rows[0] + "|" + preview.rows[1], RowsOnTheReader(rig, c.text));
    EXPECT_EQ(preview.differsFrom, c.differsFrom);
  }
}

}  // namespace
}  // namespace session
