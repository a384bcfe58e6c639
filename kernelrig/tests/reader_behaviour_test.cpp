/*
 * Checks how control texts and control files become a Behaviour. A table runs ParseBehaviour over
 * accepted and refused texts, and a second test takes ReadBehaviour through an empty path, a
 * missing file, a real file and a folder.
 */
#include "kernelrig/reader_behaviour.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kernelrig {
namespace {

TEST(ReaderBehaviourTest, ControlTextsAndWhatTheyAskFor) {
  struct Case {
    const char* text;
    bool known;
    Misbehaviour kind;
    std::size_t shortLength;
    std::size_t unplugAt;
  };
  // A bare "unplug" means request 1, while a bare "short" is refused for want of a length. "short
  // 0" is a valid length, but "unplug 0" is not, as requests count from 1. "unplugged" shows that
  // words are compared whole.
  const Case cases[] = {
      {"", true, Misbehaviour::None, 0, 1},
      {"answer\n", true, Misbehaviour::None, 0, 1},
      {"error", true, Misbehaviour::Error, 0, 1},
      {"  short 5 \n", true, Misbehaviour::Short, 5, 1},
      {"short 0", true, Misbehaviour::Short, 0, 1},
      {"silent\n", true, Misbehaviour::Silent, 0, 1},
      {"unplug\n", true, Misbehaviour::Unplug, 0, 1},
      {"unplug 12", true, Misbehaviour::Unplug, 0, 12},
      {"short", false, {}, 0, 0},
      {"short five", false, {}, 0, 0},
      {"short -1", false, {}, 0, 0},
      {"unplug 0", false, {}, 0, 0},
      {"error 3", false, {}, 0, 0},
      {"unplugged", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto behaviour = ParseBehaviour(c.text);
    ASSERT_EQ(behaviour.has_value(), c.known);
    // The remaining fields of a refused row are filler and must not be compared.
    if (!c.known) continue;
    EXPECT_EQ(behaviour->kind, c.kind);
    if (c.kind == Misbehaviour::Short) {
      EXPECT_EQ(behaviour->shortLength, c.shortLength);
    }
    if (c.kind == Misbehaviour::Unplug) {
      EXPECT_EQ(behaviour->unplugAt, c.unplugAt);
    }
  }
}

TEST(ReaderBehaviourTest, NoControlFileMeansAnswering) {
  const auto folder = std::filesystem::temp_directory_path();
  EXPECT_EQ(ReadBehaviour({})->kind, Misbehaviour::None);
  EXPECT_EQ(ReadBehaviour(folder / "reader_behaviour_test.absent")->kind, Misbehaviour::None);

  const auto file = folder / "reader_behaviour_test.control";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(file) << "short 7\n";
  const auto behaviour = ReadBehaviour(file);
  // Removed before the assertions, because a failing ASSERT leaves the test at once and the file
  // would stay behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(behaviour.has_value());
  EXPECT_EQ(behaviour->kind, Misbehaviour::Short);
  EXPECT_EQ(behaviour->shortLength, 7u);

  // A folder cannot be read as a control file.
  EXPECT_FALSE(ReadBehaviour(folder).has_value());
}

}  // namespace
}  // namespace kernelrig
