// msrctl on several readers at once: --all on a simulated bus with a hub of emulated readers, and
// the folder of simulated readers that --simulated-reader and sim-init make.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/read_back_file.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/reader_id.h"
#include "cli/tests/text_lines.h"
#include "readersim/reader_state_file.h"
#include "session/settings_file_io.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/reader_fleet_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace cli {
namespace {

using testing::Lines;
using testing::ReadText;
using testing::RunOnBus;
using testing::RunResult;
using testsupport::Bytes;
using testsupport::TempFolder;

// What reading `reader` back gives equals what the fixture's frames write: the language and
// decode answers are those very frames, the card-text answers hold the frames' texts.
void ExpectReadBackEqualsTheFixtureFrames(readersim::EmulatedReader& reader) {
  // The frames are in the order update sends them: 0 to 3 the language chunks, 4 to 16 the 13 card
  // texts, 17 the decode settings.
  const std::vector<Bytes> frames = testsupport::SampleUpdateFrames();
  const std::vector<Bytes> answers = testsupport::DeviceReadBack(reader);
  // Later checks index up to answer 52, so a wrong count has to end the helper here. An ASSERT
  // leaves only this function; the calling test goes on.
  ASSERT_EQ(answers.size(), 53u);
  for (std::size_t chunk = 0; chunk < 4; ++chunk) {
    EXPECT_EQ(answers[40 + chunk], frames[chunk]) << "language chunk " << chunk;
  }
  EXPECT_EQ(answers[52], frames[17]);
  for (int index = 0; index < 13; ++index) {
    // Byte 3 of a card-text frame is the length of the text, which begins at byte 4. A frame that
    // starts {0, 0x40, 7, 4} thus holds card text 7 in its bytes 4 to 7.
    const Bytes& frame = frames[4 + static_cast<std::size_t>(index)];
    EXPECT_EQ(reader.CardText(index), std::string(frame.begin() + 4, frame.begin() + 4 + frame[3]))
        << "card text " << index;
  }
}

// Gives each test three emulated readers on one bus and a settings file made from the sample
// update. Reader(0) of the rig is the one at sim:reader01, so indexes in the tests are one lower
// than the numbers in the paths.
class MsrctlEveryReaderTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments) { return RunOnBus(rig_.bus, arguments); }

  std::string UpdatedLine(const std::string& path) {
    return path + ": updated: keyboard layout table, 13 card texts and decode settings";
  }
  std::string MatchesLine(const std::string& path) {
    return path + ": matches: keyboard layout table, 13 card texts and decode settings";
  }

  // The order of these members matters: map_ writes its file into folder_, and quotedMap_ is built
  // from map_.
  TempFolder folder_;
  std::filesystem::path map_ =
      folder_.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()));
  std::string quotedMap_ = "\"" + map_.string() + "\"";
  testsupport::ReaderFleetRig rig_{3};
};

// The plain case: one result line per reader in path order, then a summary, which goes to standard
// output because every reader succeeded. The readers' memory is compared as well, so the lines
// alone cannot make the test pass.
TEST_F(MsrctlEveryReaderTest, UpdateAllConfiguresEveryReaderWithALineEach) {
  const RunResult run = Run({"update", map_.string(), "--all"});

  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{UpdatedLine("sim:reader01"), UpdatedLine("sim:reader02"),
                                      UpdatedLine("sim:reader03"),
                                      "Readers updated from " + quotedMap_ + ": 3 of 3."}));
  for (std::size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    ExpectReadBackEqualsTheFixtureFrames(rig_.Reader(n));
  }
  // No handle may stay open once the command has returned, or a later command could find the
  // reader still held.
  EXPECT_EQ(rig_.bus->OpenHandles(), 0);
}

TEST_F(MsrctlEveryReaderTest, AReaderRefusingAFrameIsNamedAndTheOthersAreStillConfigured) {
  // The four language chunks go first, so the fifth report is the one for card text 0, which the
  // message calls the package prefix (frame 40 00).
  rig_.devices[1]->RefuseSetFeature(5);

  const RunResult run = Run({"update", "--all", map_.string()});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const std::vector<std::string> lines = Lines(run.out);
  // Three lines and not four: once a reader has failed, the summary goes to the error stream. The
  // ASSERT also guards the indexing below.
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0], UpdatedLine("sim:reader01"));
  EXPECT_EQ(lines[1],
            "sim:reader02: update incomplete: the reader refused the package prefix (frame 40 "
            "00); not written: package prefix. Check the reader's connection and run the command "
            "again.");
  EXPECT_EQ(lines[2], UpdatedLine("sim:reader03"));
  EXPECT_EQ(run.err, "msrctl: readers updated from " + quotedMap_ +
                         ": 2 of 3; not: sim:reader02. Their lines say why; run the command "
                         "again on one of them with --device PATH instead of --all.\n");
  ExpectReadBackEqualsTheFixtureFrames(rig_.Reader(0));
  ExpectReadBackEqualsTheFixtureFrames(rig_.Reader(2));
  // Everything but the refused frame reached the second reader.
  EXPECT_EQ(rig_.Reader(1).CardText(0), "");
  // Card text 2 is sent after the refused card text 0, so finding it here shows that the update
  // went on past the refusal instead of stopping at it.
  EXPECT_EQ(rig_.Reader(1).CardText(2), "T1\r\n");
}

TEST_F(MsrctlEveryReaderTest, DeviceGivenMoreThanOnceWorksOnExactlyThoseReadersInTheirOrder) {
  // The paths are given in reverse, so the output can only match if the command keeps the order of
  // the command line instead of sorting or following the bus.
  const RunResult run =
      Run({"update", map_.string(), "--device", "sim:reader03", "--device", "sim:reader01"});

  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{UpdatedLine("sim:reader03"), UpdatedLine("sim:reader01"),
                                      "Readers updated from " + quotedMap_ + ": 2 of 2."}));
  ExpectReadBackEqualsTheFixtureFrames(rig_.Reader(0));
  ExpectReadBackEqualsTheFixtureFrames(rig_.Reader(2));
  // The reader that was not named stays untouched: the update would have left "T1\r\n" in card
  // text 2.
  EXPECT_EQ(rig_.Reader(1).CardText(2), "");

  // A path that is no reader is a line of its own; the readers named still get their turn.
  const RunResult missing =
      Run({"verify", map_.string(), "--device", "/dev/none", "--device", "sim:reader01", "--json"});
  EXPECT_EQ(missing.exitStatus, kExitReaderFailed);
  const std::vector<std::string> lines = Lines(missing.out);
  ASSERT_EQ(lines.size(), 11u) << missing.out;
  // rfind with position 0 can only match at the very start, so a result of 0 means "begins with".
  // The rest of the entry is left open.
  EXPECT_EQ(lines[6].rfind("    {\"path\": \"/dev/none\", \"succeeded\": false, \"error\": "
                           "{\"status\": 4, ",
                           0),
            0u)
      << lines[6];
  EXPECT_EQ(lines[7].rfind("    {\"path\": \"sim:reader01\", \"succeeded\": true, ", 0), 0u)
      << lines[7];
  EXPECT_NE(missing.err.find("that match " + quotedMap_ +
                             ": 1 of 2; not: /dev/none. Their entries "
                             "say why; run the command again on them."),
            std::string::npos)
      << missing.err;
}

TEST_F(MsrctlEveryReaderTest, ReadBackOfEveryReaderKeepsAFileEachThatRestoresIt) {
  // Only the second reader is given data of its own. Its file therefore differs from the others,
  // and the restore further down has something to show.
  testsupport::FillProgrammedData(rig_.Reader(1));
  const std::filesystem::path backups = folder_.path() / "backups";

  const RunResult run = Run({"read-back", "--all", "--out", backups.string()});

  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  std::vector<std::string> expected;
  for (int n = 1; n <= 3; ++n) {
    const std::string path = "sim:reader0" + std::to_string(n);
    // The colon of the device path becomes an underscore in the file name: sim:reader02 is kept in
    // sim_reader02.readback.
    const std::filesystem::path file = backups / ("sim_reader0" + std::to_string(n) + ".readback");
    expected.push_back(path + ": read 53 stored reports into \"" + file.string() + "\"");
    protocol::ReadBackStores stores;
    // A nullopt from ParseReadBackFile means the file was read without a problem. Going on with
    // stores that were not filled would only add misleading failures, hence the ASSERT.
    ASSERT_EQ(ParseReadBackFile(ReadText(file), stores), std::nullopt) << file;
    // Both sides are compared in their file form, one parsed from the command's file and the other
    // read straight from the reader. Readers are indexed from 0, hence n - 1.
    EXPECT_EQ(FormatReadBackFile(stores),
              FormatReadBackFile(testsupport::DeviceReadBackStores(rig_.Reader(n - 1))));
  }
  expected.push_back("Readers read into \"" + backups.string() + "\": 3 of 3.");
  EXPECT_EQ(Lines(run.out), expected);

  // Restored from its file, the first reader holds what the second held.
  const RunResult restore =
      Run({"restore", (backups / "sim_reader02.readback").string(), "--device", "sim:reader01"});
  EXPECT_EQ(restore.exitStatus, kExitSuccess) << restore.err;
  // The first reader was never programmed in this test, so it can equal the second only through
  // the restore.
  EXPECT_TRUE(testsupport::SameProgrammedData(rig_.Reader(0), rig_.Reader(1)));

  // The --out of several readers must be a folder.
  const std::filesystem::path plain = folder_.Write("plain.txt", "kept");
  const RunResult onFile = Run({"read-back", "--all", "--out", plain.string()});
  EXPECT_EQ(onFile.exitStatus, kExitFileProblem);
  EXPECT_NE(onFile.err.find("is not a folder"), std::string::npos) << onFile.err;
  // The refusal must come before anything is written: the plain file that stood in the folder's
  // place keeps its content.
  EXPECT_EQ(ReadText(plain), "kept");
}

TEST_F(MsrctlEveryReaderTest, VerifyMatchesAfterUpdateAndNamesAChangedSuffixForItsReaderOnly) {
  ASSERT_EQ(Run({"update", map_.string(), "--all"}).exitStatus, kExitSuccess);
  // The update sent its frames as set-feature reports too. Without clearing the log here they
  // would be counted with those of verify.
  rig_.bus->ClearLog();

  const RunResult matching = Run({"verify", map_.string(), "--all"});

  EXPECT_EQ(matching.exitStatus, kExitSuccess) << matching.err;
  EXPECT_EQ(Lines(matching.out),
            (std::vector<std::string>{MatchesLine("sim:reader01"), MatchesLine("sim:reader02"),
                                      MatchesLine("sim:reader03"),
                                      "Readers that match " + quotedMap_ + ": 3 of 3."}));
  // Verifying writes nothing: only the five read requests of each reader went out.
  for (const Bytes& report : rig_.bus->SetFeatureReports()) EXPECT_GE(report[1], 0x60);
  // Read requests also travel as set-feature reports, so 3 readers with 5 requests each make 15. A
  // single additional write to one of the readers would raise the count.
  EXPECT_EQ(rig_.bus->CountCalls("SetFeature"), 15);

  // Someone changes the track 3 suffix of the second reader.
  ASSERT_TRUE(rig_.Reader(1).OnSetFeature(testsupport::Frame131({0, 0x40, 7, 4}, "end\r")));
  const RunResult differing = Run({"verify", map_.string(), "--all"});

  EXPECT_EQ(differing.exitStatus, kExitReaderFailed);
  // The stored suffix ends in a CR without an LF, which is shown as <0x0D>. Only a whole CR LF
  // pair is shown as <CR>, as in the track 1 prefix of the other tests.
  EXPECT_EQ(Lines(differing.out),
            (std::vector<std::string>{
                MatchesLine("sim:reader01"),
                "sim:reader02: differs: track 3 suffix (file \"\", reader \"end<0x0D>\")",
                MatchesLine("sim:reader03")}));
  EXPECT_EQ(differing.err.rfind(
                "msrctl: readers that match " + quotedMap_ + ": 2 of 3; not: sim:reader02.", 0),
            0u)
      << differing.err;

  // Without --all, the one reader picked.
  const RunResult one = Run({"verify", map_.string(), "--device", "sim:reader02"});
  // For one reader the difference is the command's failure and goes to the error stream, leaving
  // standard output empty. With several readers the same words are a result line on standard
  // output.
  EXPECT_EQ(one.exitStatus, kExitReaderFailed);
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(one.err, "msrctl: the reader does not match " + quotedMap_ +
                         ": differs: track 3 suffix (file \"\", reader \"end<0x0D>\")\n");
  // No reader is named here although three are attached. The command still succeeds, so it cannot
  // have picked the second one, whose suffix differs by now.
  const RunResult first = Run({"verify", map_.string()});
  EXPECT_EQ(first.exitStatus, kExitSuccess) << first.err;
  EXPECT_EQ(first.out, "The reader matches " + quotedMap_ +
                           ": keyboard layout table, 13 card texts and decode settings.\n");
}

// Changes one reader behind the command's back in each part that update writes, then expects one
// message that names every difference. Only the first reader is involved, so the whole text can be
// compared.
TEST_F(MsrctlEveryReaderTest, VerifyNamesEveryKindOfDifferenceWithBothValues) {
  ASSERT_EQ(Run({"update", map_.string(), "--device", "sim:reader01"}).exitStatus, kExitSuccess);
  readersim::EmulatedReader& reader = rig_.Reader(0);
  // Card text 2 is the track 1 prefix. The new text has the same length as the old one, so the
  // difference lies in a single character.
  ASSERT_TRUE(reader.OnSetFeature(testsupport::Frame131({0, 0x40, 2, 4}, "T2\r\n")));
  // One decode frame changes three settings at once. Its last byte is the output order, 3 where
  // the file has 4, and a sentinel of 0 is reported as an empty text.
  ASSERT_TRUE(reader.OnSetFeature(
      testsupport::Frame131({0, 0x50, 0, 0, 1, 0, '%', '?', 0, 0, ';', '!', 3})));
  Bytes chunk = testsupport::SampleUpdateFrames()[1];
  // Flipping one bit in the second of the four language chunks is enough. The layout table is
  // compared as a whole, so the message names it once and gives no values.
  chunk[9] ^= 1;
  ASSERT_TRUE(reader.OnSetFeature(chunk));

  const RunResult run = Run({"verify", map_.string(), "--device", "sim:reader01"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  // The differences are expected in a fixed order: the layout table, then the card texts, then the
  // decode settings. The file's value stands before the reader's.
  EXPECT_EQ(run.err, "msrctl: the reader does not match " + quotedMap_ +
                         ": differs: keyboard layout table, track 1 prefix (file \"T1<CR>\", "
                         "reader \"T2<CR>\"), track 3 mode (file 2, reader 0), track 2 start "
                         "sentinel (file \"B\", reader \"\"), output order (file 4, reader 3)\n");
}

TEST_F(MsrctlEveryReaderTest, ControlCharactersOfTheReadersTextsNeverReachTheTerminal) {
  ASSERT_EQ(Run({"update", map_.string(), "--device", "sim:reader01"}).exitStatus, kExitSuccess);
  // 0x90 and 0x9D open terminal control strings; 0x81 is another C1 control in Windows-1252.
  ASSERT_TRUE(rig_.Reader(0).OnSetFeature(
      testsupport::Frame131({0, 0x40, 2, 9}, "x\x90\x9d\x81\x7f\x1b\x07y!")));

  const RunResult run = Run({"verify", map_.string(), "--device", "sim:reader01"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  // The 9 bytes stored are six control bytes and the printable x, y and !. Each control byte has
  // to come out as its value in hex, so nothing of the reader's text is lost.
  EXPECT_NE(run.err.find("track 1 prefix (file \"T1<CR>\", reader "
                         "\"x<0x90><0x9D><0x81><0x7F><0x1B><0x07>y!\")"),
            std::string::npos)
      << run.err;
  // A byte from 0x80 up fails whichever way char is signed: as a negative number it is below 0x20,
  // as a positive one it is above 0x7E. Only the line feed that ends the message is let through.
  for (const char c : run.err) EXPECT_TRUE((c >= 0x20 && c < 0x7f) || c == '\n') << int{c};
}

TEST_F(MsrctlEveryReaderTest, AReaderThatCannotBeReadOrIsGoneIsALineOfItsOwn) {
  ASSERT_EQ(Run({"update", map_.string(), "--all"}).exitStatus, kExitSuccess);
  // The first reader refuses its first card-text answer; the third is unplugged once the second
  // has been read.
  rig_.bus->Faults().refuseGetFeature = {45};
  // Call 45 asks for answer 44 counted from 0, the one after the language chunks at 40 to 43. The
  // refusal ends the first reader's turn, so the second reader's last answer is call 45 + 53 = 98,
  // and only then is the third unplugged.
  rig_.bus->afterCall = [this](const hidhost::SimCall& call) {
    // 44 answers and the refused one from the first reader, 53 from the second.
    if (call.name == "GetFeature" && rig_.bus->CountCalls("GetFeature") == 45 + 53) {
      rig_.bus->SetPresent(rig_.places[2], false);
    }
  };
  // The hook above compares a running count. Any GetFeature call left in the log from the update
  // would make it fire too early.
  rig_.bus->ClearLog();

  const RunResult run = Run({"verify", map_.string(), "--all"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  // The message is compared only up to the frame that was refused; what follows it is not part of
  // this test.
  EXPECT_EQ(lines[0].rfind("sim:reader01: read-back incomplete: the reader refused the card texts "
                           "(frame 90 00)",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], MatchesLine("sim:reader02"));
  // The third reader was still attached when the command began, so it keeps its line and is
  // reported as one that could not be examined, not left out.
  EXPECT_EQ(lines[2].rfind("sim:reader03: the card reader (" + testing::ReaderIdText() +
                               ") at \"sim:reader03\" could not be examined.",
                           0),
            0u)
      << lines[2];
  EXPECT_NE(run.err.find("1 of 3; not: sim:reader01, sim:reader03."), std::string::npos) << run.err;
}

TEST_F(MsrctlEveryReaderTest, RestoreAllClonesOneReaderIntoEveryOther) {
  // The source is not on the bus. Its data reaches the attached readers only through the read-back
  // file written below.
  readersim::EmulatedReader source;
  testsupport::FillProgrammedData(source);
  const protocol::ReadBackStores stores = testsupport::DeviceReadBackStores(source);
  const auto file = folder_.Write("source.readback", FormatReadBackFile(stores));
  // Report 53 is the last one of a restore, so this reader takes 52 reports and still has to count
  // as failed.
  rig_.devices[2]->RefuseSetFeature(53);

  const RunResult run = Run({"restore", file.string(), "--all"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0], "sim:reader01: wrote the 53 stored reports");
  EXPECT_EQ(lines[1], "sim:reader02: wrote the 53 stored reports");
  EXPECT_EQ(lines[2].rfind("sim:reader03: restore incomplete: the reader refused the stored "
                           "report 53 of 53; written: 52",
                           0),
            0u)
      << lines[2];
  // Only the two readers that took every report are compared with the source; the third lacks the
  // last one.
  EXPECT_TRUE(testsupport::SameProgrammedData(rig_.Reader(0), source));
  EXPECT_TRUE(testsupport::SameProgrammedData(rig_.Reader(1), source));
}

// Each case must be refused before the first report goes out: an exact exit status, nothing on
// standard output and a message that says what to do instead.
TEST_F(MsrctlEveryReaderTest, WhatACommandOnEveryReaderCannotStartWithIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // True runs the case on a bus of its own that has no reader attached, instead of on the rig's
    // three.
    bool emptyBus;
    int status;
    // Only the beginning of the message. The last case stops after "cannot be opened: ", since the
    // reason that follows comes from the system.
    std::string err;
  };
  const std::vector<Case> cases = {
      {"--all with --device",
       {"update", map_.string(), "--all", "--device", "sim:reader01"},
       false,
       kExitUsage,
       "msrctl: --all works on every reader attached, --device PATH on the readers it names: "
       "give only one of them.\n"},
      {"one reader named twice",
       {"update", map_.string(), "--device", "sim:reader01", "--device", "sim:reader01"},
       false,
       kExitUsage,
       "msrctl: --device sim:reader01 is given twice; name each reader once. Nothing was sent "
       "to a reader.\n"},
      {"several readers for a command of one",
       {"lcd", "clear", "--device", "sim:reader01", "--device", "sim:reader02"},
       false,
       kExitUsage,
       "msrctl: --device is given 2 times, but this command works on one reader: give it once. "
       "update, verify, restore and read-back take several.\n"},
      {"read-back of several readers with nowhere to put them",
       {"read-back", "--all"},
       false,
       kExitUsage,
       "msrctl: read-back of several readers writes one file per reader: name their folder with "
       "--out DIR (or print them with --json).\n"},
      {"no reader",
       {"verify", map_.string(), "--all"},
       true,
       kExitNoReader,
       "msrctl: no card reader (" + testing::ReaderIdText() +
           ") was found. Attach the reader and run the command again. \"msrctl devices\" lists "
           "the HID interfaces present.\n"},
      {"missing settings file",
       {"update", "none.map", "--all"},
       false,
       kExitFileProblem,
       "msrctl: The file \"none.map\" cannot be opened: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto empty = std::make_shared<hidhost::SimHidBus>();
    const RunResult run = RunOnBus(c.emptyBus ? empty : rig_.bus, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, "");
    // The error is cut to the length of the expected text before comparing. When it is shorter,
    // substr returns all of it and the comparison fails.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    // The rig's bus is shared by the cases and its log is not cleared between them, so 0 here
    // means that no case so far has sent a report.
    EXPECT_EQ(rig_.bus->CountCalls("SetFeature"), 0);
  }
}

// msrctl in-process with the HID access it has on this machine, here always a simulated one.
RunResult RunWithSystemAccess(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "msrctl");
  std::ostringstream out;
  std::ostringstream err;
  // Unlike RunOnBus, this shares no bus between two runs. What one command did to a simulated
  // reader reaches the next one only through the state files.
  const int status = RunMsrctl(arguments, Console{out, err}, MakeSystemHidAccess);
  return {status, out.str(), err.str()};
}

TEST(MsrctlReaderFolderTest, SimInitMakesReadersThatCommandsListPickAndKeep) {
  TempFolder folder;
  const std::string drawer = (folder.path() / "drawer").string();
  const std::string map =
      folder.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()))
          .string();
  const std::string simulated = "--simulated-reader=" + drawer;

  const RunResult init = RunWithSystemAccess({"sim-init", drawer, "3"});
  EXPECT_EQ(init.exitStatus, kExitSuccess) << init.err;
  EXPECT_EQ(init.out, "Created 3 simulated readers in \"" + drawer +
                          "\": reader01.state to reader03.state. Use them with " + simulated +
                          ".\n");

  const RunResult devices = RunWithSystemAccess({simulated, "devices"});
  EXPECT_EQ(devices.exitStatus, kExitSuccess) << devices.err;
  const auto row = [](int number) {
    const std::string name = "reader0" + std::to_string(number);
    return "sim:" + name + "  " + testing::ReaderIdText() + "  1.00     131      read-write  1-" +
           std::to_string(number) + "   SIM-" + name + "  card reader";
  };
  EXPECT_EQ(Lines(devices.out),
            (std::vector<std::string>{
                "PATH          ID         VERSION  FEATURE  ACCESS      PORT  SERIAL", row(1),
                row(2), row(3)}));

  // A reader named by its port, then by its serial number, which stays with its state file.
  const RunResult byPort = RunWithSystemAccess({simulated, "--device", "usb:1-2", "lcd", "clear"});
  EXPECT_EQ(byPort.exitStatus, kExitSuccess) << byPort.err;
  const RunResult bySerial = RunWithSystemAccess(
      {simulated, "--device", "serial:SIM-reader03", "--device", "usb:1-1", "verify", map});
  EXPECT_NE(bySerial.out.find("sim:reader03: "), std::string::npos) << bySerial.out;
  EXPECT_NE(bySerial.out.find("sim:reader01: "), std::string::npos) << bySerial.out;

  // One reader picked, then all three; each state file keeps its own reader.
  ASSERT_EQ(RunWithSystemAccess({simulated, "--device", "sim:reader02", "update", map}).exitStatus,
            kExitSuccess);
  const RunResult partly = RunWithSystemAccess({simulated, "verify", map, "--all"});
  EXPECT_EQ(partly.exitStatus, kExitReaderFailed);
  EXPECT_NE(partly.err.find("1 of 3; not: sim:reader01, sim:reader03."), std::string::npos)
      << partly.err;
  const RunResult all = RunWithSystemAccess({simulated, "update", map, "--all"});
  EXPECT_EQ(all.exitStatus, kExitSuccess) << all.err;
  for (const char* name : {"reader01.state", "reader02.state", "reader03.state"}) {
    SCOPED_TRACE(name);
    readersim::EmulatedReader kept;
    ASSERT_EQ(readersim::LoadReaderStateFile(folder.path() / "drawer" / name, kept), std::nullopt);
    ExpectReadBackEqualsTheFixtureFrames(kept);
  }
  EXPECT_EQ(RunWithSystemAccess({simulated, "verify", map, "--all"}).exitStatus, kExitSuccess);
}

// Covers folders that cannot be used as readers and counts that sim-init does not accept. The
// cases share two folders, so the checks after the loop can tell whether any refused command left
// a trace.
TEST(MsrctlReaderFolderTest, AFolderOrCountThatCannotMakeReadersIsRefused) {
  TempFolder folder;
  const std::string empty = (folder.path() / "empty").string();
  std::filesystem::create_directory(empty);
  const std::string faulty = (folder.path() / "faulty").string();
  ASSERT_EQ(RunWithSystemAccess({"sim-init", faulty, "2"}).exitStatus, kExitSuccess);
  const std::filesystem::path good = folder.path() / "faulty" / "reader01.state";
  const std::string goodState = ReadText(good);
  // Replaces the second of two valid state files with a line that is no state. The temporary
  // stream is destroyed at the end of the statement, so the file is complete before the first case
  // runs.
  std::ofstream(folder.path() / "faulty" / "reader02.state") << "not a state\n";

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"empty folder",
       {"--simulated-reader=" + empty, "read-back"},
       kExitNoReader,
       "msrctl: the folder \"" + empty +
           "\" holds no simulated reader (no file named *.state). Create readers there with "
           "\"msrctl sim-init " +
           empty + " N\".\n"},
      {"state file that cannot be loaded",
       {"--simulated-reader=" + faulty, "devices"},
       kExitFileProblem,
       "msrctl: simulated reader state \"" +
           (folder.path() / "faulty" / "reader02.state").string() + "\", line 1: "},
      {"no readers",
       {"sim-init", empty, "0"},
       kExitUsage,
       "msrctl: N is 0; sim-init creates 1 to 99 readers.\n"},
      {"too many readers",
       {"sim-init", empty, "100"},
       kExitUsage,
       "msrctl: N is 100; sim-init creates 1 to 99 readers.\n"},
      {"not a number", {"sim-init", empty, "three"}, kExitUsage, "msrctl: "},
      {"folder with readers",
       {"sim-init", faulty, "2"},
       kExitFileProblem,
       "msrctl: no simulated readers were created in \"" + faulty +
           "\": it holds reader state files already (reader01.state).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = RunWithSystemAccess(c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
    // The first line feed must also be the last character, so the message is exactly one line. An
    // empty text would pass this check, but it fails the comparison above.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  // The refused counts 0, 100 and "three" all named this folder, and none of them may leave a file
  // in it.
  EXPECT_TRUE(std::filesystem::is_empty(empty));
  // Two cases work on the faulty folder: a load that fails at reader02 and a sim-init that finds
  // readers there already. Neither may change the valid reader01 beside it.
  EXPECT_EQ(ReadText(good), goodState);
}

}  // namespace
}  // namespace cli
