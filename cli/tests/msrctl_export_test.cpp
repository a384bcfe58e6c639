// msrctl export: the reader's settings as a settings file (and key code file) that verify finds
// equal to the reader, and the readers whose memory a settings file cannot carry.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/text_lines.h"
#include "session/settings_file_io.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/reader_fleet_rig.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace cli {
namespace {

using testing::ReadText;
using testing::RunOnBus;
using testing::RunResult;
using testsupport::Bytes;
using testsupport::Frame131;
using testsupport::TempFolder;

// A card text frame: `index` in send order, the bytes as the reader keeps them.
Bytes CardText(std::uint8_t index, const std::string& text) {
  // The length byte is the std::string's size, so a zero inside the text counts like any other
  // byte: the text a, 0, b, 0x7F goes out with length 4.
  return Frame131({0, 0x40, index, static_cast<std::uint8_t>(text.size())}, text);
}

// A language chunk of the fixture (0 to 3, 64 character codes each) with the key usage code of
// character `code` changed.
Bytes ChangedLanguageChunk(std::size_t code) {
  Bytes chunk = testsupport::SampleUpdateFrames()[code / 64];
  // Each chunk has a 3-byte header and then two bytes a code, of which the second is changed. Code
  // 0x41 is 65, so chunk 1, entry 1, byte 3 + 2 + 1 = 6; code 200 is chunk 3, entry 8, byte 20.
  // Flipping a bit, not storing a fixed value, makes the entry differ from the fixture whatever it
  // held.
  chunk[3 + 2 * (code % 64) + 1] ^= 0x01;
  return chunk;
}

// The decode frame: three modes, start and end sentinel of each track, the output order.
Bytes Decode(std::initializer_list<std::uint8_t> parameters) {
  Bytes frame = Frame131({0, 0x50});
  // Callers pass ten values, which fill bytes 3 to 12 in the order given above.
  std::copy(parameters.begin(), parameters.end(), frame.begin() + 3);
  return frame;
}

class MsrctlExportTest : public ::testing::Test {
 protected:
  // Each test starts from a reader that already holds the fixture's settings, so a test sends just
  // the frames in which it differs. A failed assertion here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(Run({"update", map_.string()}).exitStatus, kExitSuccess); }

  // The arguments are taken by value, so the --device pair added here does not reach the caller's
  // vector. The first test relies on this when it reuses its verify arguments on another bus.
  RunResult Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--device", "sim:reader01"});
    return RunOnBus(rig_.bus, arguments);
  }

  // Frames go straight into the reader and not through a command, so a test can give it memory
  // that no settings file describes.
  void Send(const std::vector<Bytes>& frames) {
    for (const Bytes& frame : frames) ASSERT_TRUE(rig_.Reader(0).OnSetFeature(frame));
  }

  // Declared first because the initializers of the paths below write to and read from it.
  TempFolder folder_;
  std::filesystem::path map_ =
      folder_.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()));
  std::filesystem::path out_ = folder_.path() / "out.map";
  // The name export gives the key code file when --key-file is absent: the settings file's name
  // with .key as its extension.
  std::filesystem::path key_ = folder_.path() / "out.key";
  testsupport::ReaderFleetRig rig_{1};
};

// The cases share one reader and are not reset in between, so the texts of one case are still
// there in the next and are exported again with it.
TEST_F(MsrctlExportTest, TheExportedFilesVerifyWithNoDifference) {
  struct Case {
    const char* name;
    std::vector<Bytes> frames;  // sent to the reader after the fixture's update
    bool keyCodeFile;
  };
  const std::vector<Case> cases = {
      {"the fixture's settings", {}, false},
      {"texts with control codes, line breaks and code page characters",
       {CardText(0, "\x1b[0m\r\n"), CardText(3, std::string("a\0b\x7f", 4)),
        CardText(10, "\x90\x9d\x81 caf\xe9"), CardText(12, "<0x1B> <C R>")},
       false},
      {"a text of 31 bytes and empty texts",
       {CardText(2, std::string(31, 'x')), CardText(4, ""), CardText(9, "")},
       false},
      {"modes, sentinels and order of every kind",
       {Decode({0, 1, 2, 0, '\n', 0x01, 0xff, '%', '?', 5})},
       false},
      {"a table other than English", {ChangedLanguageChunk(0x41)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Send(c.frames);
    // A key code file from an earlier case would make the existence check below say nothing about
    // this export.
    std::filesystem::remove(key_);

    // From the second case on, out.map exists, and without --force the export would be refused.
    const RunResult exported = Run({"export", out_.string(), "--force"});

    ASSERT_EQ(exported.exitStatus, kExitSuccess) << exported.err;
    EXPECT_EQ(exported.err, "");
    EXPECT_EQ(std::filesystem::exists(key_), c.keyCodeFile);
    std::vector<std::string> verify = {"verify", out_.string()};
    if (c.keyCodeFile) verify.insert(verify.end(), {"--key-file", key_.string()});
    const RunResult verified = Run(verify);
    EXPECT_EQ(verified.exitStatus, kExitSuccess) << verified.err;

    // The files update another reader to the same memory.
    testsupport::ReaderFleetRig other(1);
    std::vector<std::string> update = verify;
    // update and verify take the same file arguments, so replacing the command word is enough. No
    // --device is given, as this bus has a single reader.
    update[0] = "update";
    ASSERT_EQ(RunOnBus(other.bus, update).exitStatus, kExitSuccess);
    EXPECT_TRUE(testsupport::SameProgrammedData(other.Reader(0), rig_.Reader(0)));
    // Puts back the one chunk a case changes: code 0x41 lies in chunk 65 / 64 = 1. Without this, a
    // case added after it would export a key code file too.
    Send({testsupport::SampleUpdateFrames()[1]});
  }
}

TEST_F(MsrctlExportTest, AKeyCodeFileIsWrittenWhereAskedAndNamedInTheLine) {
  Send({ChangedLanguageChunk(0x20)});
  const std::filesystem::path key = folder_.path() / "layout.key";

  const RunResult run = Run({"export", out_.string(), "--key-file", key.string()});

  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Exported the reader's settings to \"" + out_.string() +
                         "\" and its keyboard layout table to \"" + key.string() +
                         "\". Use them together: msrctl update \"" + out_.string() +
                         "\" --key-file \"" + key.string() + "\".\n");
  // The line end is part of the search, so a longer number such as L:10 would not match.
  EXPECT_EQ(ReadText(out_).find("L:1\r\n") != std::string::npos, true);
  // The file named by --key-file replaces the default one; it is not a second copy.
  EXPECT_FALSE(std::filesystem::exists(key_));
  EXPECT_EQ(Run({"verify", out_.string(), "--key-file", key.string()}).exitStatus, kExitSuccess);
}

TEST_F(MsrctlExportTest, WhatASettingsFileCannotCarryIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    Bytes frame;
    std::string named;  // the setting and both values, as the message names them
  };
  // The "file" value is what would come back from a settings file: 32 letters return as 31, and a
  // lone CR, a lone LF and code 1 all return as <CR>. For "x<CR>" both sides print alike, because
  // the reader holds the characters of the token as plain text.
  const std::vector<Case> cases = {
      {"a text longer than its box", CardText(2, std::string(32, 'x')),
       "track 1 prefix (file \"" + std::string(31, 'x') + "\", reader \"" + std::string(32, 'x') +
           "\")"},
      {"a lone CR", CardText(5, "a\rb"), "track 2 suffix (file \"a<CR>b\", reader \"a<0x0D>b\")"},
      {"a lone LF", CardText(5, "a\nb"), "track 2 suffix (file \"a<CR>b\", reader \"a<0x0A>b\")"},
      {"code 1", CardText(5, "a\x01"), "track 2 suffix (file \"a<CR>\", reader \"a<0x01>\")"},
      {"a token the reader keeps as text", CardText(0, "x<CR>"),
       "package prefix (file \"x<CR>\", reader \"x<CR>\")"},
      {"a mode outside the file's range", Decode({7, 2, 2, '%', '?', ';', '?', '+', '?', 0}),
       "track 1 mode (file 0, reader 7)"},
      {"an output order outside the file's range",
       Decode({2, 2, 2, '%', '?', ';', '?', '+', '?', 6}), "output order (file 0, reader 6)"},
      {"a CR sentinel", Decode({2, 2, 2, '\r', '?', ';', '?', '+', '?', 0}),
       "track 1 start sentinel (file \"\", reader \"<0x0D>\")"},
      {"a table entry a key code file does not carry", ChangedLanguageChunk(200),
       "keyboard layout table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ReaderFleetRig fresh(1);
    // Commands reach the reader through the bus and Send through the rig, so both members must
    // change together or the frame would go to a different reader than the export reads.
    rig_.bus = fresh.bus;
    rig_.devices = fresh.devices;
    ASSERT_EQ(Run({"update", map_.string()}).exitStatus, kExitSuccess);
    Send({c.frame});

    // Run without --force, so a file left by an earlier case would also fail here, with another
    // message.
    const RunResult run = Run({"export", out_.string()});

    EXPECT_EQ(run.exitStatus, kExitFileProblem);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err.rfind("msrctl: export: a settings file cannot carry what the reader holds: ", 0),
        0u)
        << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out_));
    EXPECT_FALSE(std::filesystem::exists(key_));
  }
}

TEST_F(MsrctlExportTest, BothFilesAreWrittenOrNeither) {
  Send({ChangedLanguageChunk(0x20)});
  // The settings file cannot be written: the key code file is not left behind.
  std::filesystem::create_directories(out_);
  const RunResult noSettings = Run({"export", out_.string(), "--force"});
  EXPECT_EQ(noSettings.exitStatus, kExitFileProblem);
  EXPECT_NE(noSettings.err.find("could not be written: it is a folder, not a file; neither file "
                                "was written."),
            std::string::npos)
      << noSettings.err;
  EXPECT_FALSE(std::filesystem::exists(key_));

  // The key code file cannot be written: the settings file there stays as it was.
  std::filesystem::remove(out_);
  folder_.Write("out.map", "mine");
  std::filesystem::create_directories(key_);
  const RunResult noKey = Run({"export", out_.string(), "--force"});
  EXPECT_EQ(noKey.exitStatus, kExitFileProblem);
  EXPECT_NE(noKey.err.find("\"" + key_.string() + "\" could not be written"), std::string::npos)
      << noKey.err;
  EXPECT_EQ(ReadText(out_), "mine");

  // Both can be written: both are, and the next export refuses neither for the other.
  std::filesystem::remove(key_);
  std::filesystem::remove(out_);
  EXPECT_EQ(Run({"export", out_.string()}).exitStatus, kExitSuccess);
  EXPECT_TRUE(std::filesystem::exists(out_) && std::filesystem::exists(key_));
}

TEST_F(MsrctlExportTest, AnExistingFileIsReplacedOnlyWithForce) {
  folder_.Write("out.map", "mine");

  const RunResult kept = Run({"export", out_.string()});
  EXPECT_EQ(kept.exitStatus, kExitFileProblem);
  EXPECT_NE(kept.err.find("exists already; nothing was written. Pass --force"), std::string::npos);
  EXPECT_EQ(ReadText(out_), "mine");

  const RunResult replaced = Run({"export", out_.string(), "--force", "--json"});
  EXPECT_EQ(replaced.exitStatus, kExitSuccess) << replaced.err;
  // keyFile is null because the reader still has the fixture's table, which needs no key code
  // file.
  EXPECT_NE(replaced.out.find("\"succeeded\": true, \"keyFile\": null, \"error\": null}"),
            std::string::npos)
      << replaced.out;
  EXPECT_NE(ReadText(out_), "mine");
  EXPECT_EQ(Run({"verify", out_.string()}).exitStatus, kExitSuccess);
}

}  // namespace
}  // namespace cli
