// msrctl run as a process, as a script runs it, on the simulated reader kept in a state file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build_config.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/tests/msrctl_process.h"
#include "cli/tests/reader_id.h"
#include "hidhost/trace_host.h"
#include "keytext/key_code_file.h"
#include "readersim/reader_state_file.h"
#include "session/settings_file_io.h"
#include "testsupport/startup_settings_file.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"
#include "typing/host_layout.h"

namespace cli {
namespace {

using testing::Lines;
using testing::Msrctl;
using testing::ProcessResult;
using testing::ReadText;
using testsupport::Bytes;
using testsupport::TempFolder;

// Each expected line is formatted with the verb "set" and the flag true, so a comparison with the
// program's trace holds only if it traced exactly these frames, in this order, with the same verb
// and flag.
std::vector<std::string> TraceLines(const std::vector<Bytes>& frames) {
  std::vector<std::string> lines;
  for (const Bytes& frame : frames) lines.push_back(hidhost::FormatTraceLine("set", true, frame));
  return lines;
}

// Uses EXPECT rather than ASSERT because a function that returns a value cannot hold a fatal
// assertion. A failed load is therefore recorded, and the caller still gets a reader, which may
// lack the state it goes on to check.
std::unique_ptr<readersim::EmulatedReader> LoadState(const std::filesystem::path& path) {
  auto reader = std::make_unique<readersim::EmulatedReader>();
  // Checked apart from the load, so that a run that wrote no state file is reported as just that.
  // The load reports its problem as an optional, where nullopt means success.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(readersim::LoadReaderStateFile(path, *reader), std::nullopt);
  return reader;
}

// The reader holds what the fixture's frames write: the language table of the first four, the
// texts of the next thirteen, the decode settings of the last.
void ExpectReaderHoldsTheFixtureFrames(const readersim::EmulatedReader& reader) {
  const std::vector<Bytes> frames = testsupport::SampleUpdateFrames();
  // The frame numbers below are fixed: 0 to 3, 4 to 16 and 17. This stops an out-of-range index if
  // the fixture changes. A fatal assertion leaves only this helper, so the calling test carries on
  // after it.
  ASSERT_EQ(frames.size(), 18u);
  Bytes language;
  for (int chunk = 0; chunk < 4; ++chunk) {
    // The first three bytes of a language frame are its header. What follows, up to the end of the
    // frame, is the table's next piece, so the four remainders joined in order must equal the
    // reader's whole table in length and content.
    language.insert(language.end(), frames[chunk].begin() + 3, frames[chunk].end());
  }
  EXPECT_EQ(Bytes(reader.LanguageTable().begin(), reader.LanguageTable().end()), language);
  for (int index = 0; index < 13; ++index) {
    const Bytes& frame = frames[4 + index];
    // Byte 3 of a text frame is the length and the text starts at byte 4. A frame that starts 0,
    // 0x40, 1, 3 and goes on with "old" gives the three bytes 4 to 6; the padding after them is
    // not part of the text.
    EXPECT_EQ(reader.CardText(index), std::string(frame.begin() + 4, frame.begin() + 4 + frame[3]))
        << "card text " << index;
  }
  const auto decode = reader.DecodeSettings();
  // The decode settings are the ten bytes 3 to 12 of the last frame. Bytes from 13 on are left out
  // of the comparison.
  EXPECT_EQ(Bytes(decode.begin(), decode.end()),
            Bytes(frames[17].begin() + 3, frames[17].begin() + 13));
}

// The settings file of the fixture, written as the window saves it.
std::string SampleMap() {
  return session::FormatSettingsFile(testsupport::SampleUpdateSettings());
}

// The number goes into the file as given, with no range check on this side. That is how the tests
// get a file that is well formed apart from its language, such as 2, which msrctl itself has to
// refuse.
std::string SampleMapWithLanguage(int language) {
  session::ReaderSettings settings = testsupport::SampleUpdateSettings();
  settings.language = language;
  return session::FormatSettingsFile(settings);
}

// Covers the whole path of an update, from the settings file through the frames to the stored
// state. No state file exists beforehand, so the run also has to start a new reader and create the
// file.
TEST(MsrctlProcessTest, UpdateSendsTheWindowsFramesAndLeavesThemInTheReaderState) {
  TempFolder folder;
  folder.Write("sample.map", SampleMap());
  const std::filesystem::path trace = folder.path() / "trace.txt";

  // Tracing is asked for twice, by the option and by the environment variable. The option's lines
  // go to standard error and the variable's to the named file, and both are compared below.
  const ProcessResult run =
      Msrctl(folder, {"--simulated-reader=reader.state", "update", "sample.map", "--trace"},
             {"MSR_TRACE_FILE=" + trace.string()});

  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.out,
            "Updated the reader from \"sample.map\": keyboard layout table, 13 card "
            "texts and decode settings.\n");
  const std::vector<std::string> frames = TraceLines(testsupport::SampleUpdateFrames());
  // Equality of the whole output also rules out any warning or extra message beside the 18 trace
  // lines.
  EXPECT_EQ(Lines(run.err), frames);
  EXPECT_EQ(Lines(ReadText(trace)), frames);
  ExpectReaderHoldsTheFixtureFrames(*LoadState(folder.path() / "reader.state"));
}

// The reader is prepared in this process and saved, then msrctl runs on that file. What update
// does not write must survive loading and saving, and what it does write must replace the older
// content.
TEST(MsrctlProcessTest, SuccessiveCommandsSeeOneReader) {
  TempFolder folder;
  folder.Write("sample.map", SampleMap());
  // What an earlier command left in the reader: key texts and a display that update leaves alone.
  readersim::EmulatedReader earlier;
  // The four leading bytes are 0, the command, an index and the text's length. Command 0x10 writes
  // the lower key layer and 0x20 the upper one, so this is text "abc" on lower key 5, and the next
  // is "XY" on upper key 9.
  ASSERT_TRUE(earlier.OnSetFeature(testsupport::Frame131({0, 0x10, 5, 3}, "abc")));
  ASSERT_TRUE(earlier.OnSetFeature(testsupport::Frame131({0, 0x20, 9, 2}, "XY")));
  ASSERT_TRUE(earlier.OnSetFeature(testsupport::Frame131({0, 0xB0, 2, 5}, "Ready")));
  // Card text 1 is one of the 13 that update writes, so "old" must be gone afterwards. The fixture
  // comparison below checks that.
  ASSERT_TRUE(earlier.OnSetFeature(testsupport::Frame131({0, 0x40, 1, 3}, "old")));
  const std::filesystem::path state = folder.path() / "reader.state";
  ASSERT_EQ(readersim::SaveReaderStateFile(state, earlier), std::nullopt);

  // Here the reader option follows the command and its file, while other tests put it first. Both
  // places have to work.
  const ProcessResult run =
      Msrctl(folder, {"update", "sample.map", "--simulated-reader=reader.state"});

  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  const auto reader = LoadState(state);
  ExpectReaderHoldsTheFixtureFrames(*reader);
  EXPECT_EQ(reader->KeyText(readersim::KeyLayer::Lower, 5), "abc");
  EXPECT_EQ(reader->KeyText(readersim::KeyLayer::Upper, 9), "XY");
  // A row is read as its full 20 columns: the five letters of "Ready" and 15 blanks.
  EXPECT_EQ(reader->Display().Row(0), "Ready               ");
}

// Every case must fail with its own status and message and leave no trace of a sent frame. The
// messages are compared word for word, so a change of wording in msrctl needs the same change
// here.
TEST(MsrctlProcessTest, EachFaultyFileOrMissingReaderIsRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // A text that ends in a line break is the whole of standard error. One without it is only the
    // beginning, used where the system's own reason for a failed open follows.
    std::string line;  // the whole line on standard error, or a part of it
  };
  const std::vector<Case> cases = {
      {"missing settings file",
       {"update", "none.map"},
       kExitFileProblem,
       "msrctl: The file \"none.map\" cannot be opened: "},
      {"settings file of 20 lines",
       {"update", "short.map"},
       kExitFileProblem,
       "msrctl: settings file \"short.map\": The file ends after line 20; a settings file has 26 "
       "lines. Nothing was sent to the reader.\n"},
      {"language outside 0 and 1",
       {"update", "language2.map"},
       kExitFileProblem,
       "msrctl: settings file \"language2.map\": Line 13 (\"L:\") holds \"2\", but the language "
       "is 0 (English) or 1 (Others). Nothing was sent to the reader.\n"},
      {"Others without a key code file",
       {"update", "others.map"},
       kExitFileProblem,
       "msrctl: settings file \"others.map\", line 13: it selects the \"Others\" keyboard layout; "
       "name the key code file of that layout with --key-file FILE.key. Nothing was sent to the "
       "reader.\n"},
      {"key code file with an invalid line",
       {"update", "others.map", "--key-file", "bad.key"},
       kExitFileProblem,
       "msrctl: key code file \"bad.key\", line 6: the line has no \"= \" between its label and "
       "its codes. Nothing was sent to the reader.\n"},
      {"key code file too short",
       {"update", "others.map", "--key-file", "short.key"},
       kExitFileProblem,
       "msrctl: The key code file \"short.key\" ends after line 100, but it needs 128 lines, one "
       "for each character code 0 to 127. Nothing was sent to the reader.\n"},
      {"missing key code file",
       {"update", "others.map", "--key-file", "none.key"},
       kExitFileProblem,
       "msrctl: The key code file \"none.key\" cannot be opened: "},
      {"no reader at the path",
       {"update", "sample.map", "--device", "sim:none"},
       kExitNoReader,
       "msrctl: no HID interface has the path \"sim:none\". \"msrctl devices\" lists the HID "
       "interfaces present.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps a trace or a changed state of one case from reaching the
    // next. All input files are written every time, though a case uses only some of them.
    TempFolder folder;
    const std::string full = SampleMap();
    folder.Write("sample.map", full);
    folder.Write("short.map", full.substr(0, full.find("TK2ErrMsg:")));
    folder.Write("language2.map", SampleMapWithLanguage(2));
    folder.Write("others.map", SampleMapWithLanguage(1));
    std::string keyLines;
    for (int k = 0; k < 128; ++k) keyLines += k == 5 ? "no separator\r\n" : "c= 0,4\r\n";
    folder.Write("bad.key", keyLines);
    std::string shortKeyLines;
    // All 100 lines are valid, so only the count is wrong: 100 instead of 128.
    for (int k = 0; k < 100; ++k) shortKeyLines += "c= 0,4\r\n";
    folder.Write("short.key", shortKeyLines);
    readersim::EmulatedReader earlier;
    // Gives the reader some content of its own, so that a state file replaced by an empty reader
    // would show in the comparison at the end.
    ASSERT_TRUE(earlier.OnSetFeature(testsupport::Frame131({0, 0x40, 0, 3}, "old")));
    const std::string state = readersim::FormatReaderState(earlier);
    folder.Write("reader.state", state);
    std::vector<std::string> arguments{"--simulated-reader=reader.state"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

    const ProcessResult run =
        Msrctl(folder, arguments, {"MSR_TRACE_FILE=" + (folder.path() / "trace.txt").string()});

    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, "");
    // The last character of the expected text selects the comparison, so a case that leaves out
    // its line break by mistake is checked less strictly.
    if (c.line.back() == '\n') {
      EXPECT_EQ(run.err, c.line);
    } else {
      // rfind with position 0 looks only at the start of the text, so this is a prefix test. The
      // count after it makes sure that the unknown rest is still on the same single line.
      EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
      EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
    // The variable names a trace file in every case, and a run that sends frames writes them
    // there, as the update test shows. The missing file therefore stands for nothing sent.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "trace.txt"));
    EXPECT_EQ(ReadText(folder.path() / "reader.state"), state);
  }
}

// A mistyped name may point at a user's own file. Since a run writes the state back to the file it
// was given, content that is not a state has to stop the command before that happens.
TEST(MsrctlProcessTest, AStateFileThatIsNotOneIsRefusedAndKept) {
  TempFolder folder;
  folder.Write("sample.map", SampleMap());
  folder.Write("reader.state", "my notes\n");

  const ProcessResult run =
      Msrctl(folder, {"--simulated-reader=reader.state", "update", "sample.map"});

  EXPECT_EQ(run.exitStatus, kExitFileProblem);
  EXPECT_EQ(run.err,
            "msrctl: simulated reader state \"reader.state\", line 1: it does not start with "
            "\"msr-simulated-reader-state 1\". Correct the file, or name a new one to start with "
            "a new reader.\n");
  EXPECT_EQ(ReadText(folder.path() / "reader.state"), "my notes\n");
}

// Runs update once for each language. With Others the table must come from the named key code
// file; with English the fixture's table is sent and the file's name has no effect.
TEST(MsrctlProcessTest, OthersSendsTheKeyCodeFilesTableAndEnglishLeavesANamedOneUnread) {
  TempFolder folder;
  keytext::LanguageTable table{};
  // The values run from 2 to 12 and start again every 11 entries: entry 0 is 2, entry 10 is 12,
  // entry 11 is 2. Neighbouring entries differ, so a table shifted by one place would not match.
  for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i % 11 + 2);
  folder.Write("custom.key", keytext::FormatKeyCodeFile(table));
  folder.Write("others.map", SampleMapWithLanguage(1));
  folder.Write("sample.map", SampleMap());

  const ProcessResult others = Msrctl(folder, {"--simulated-reader", "--trace", "update",
                                               "others.map", "--key-file", "custom.key"});
  EXPECT_EQ(others.exitStatus, kExitSuccess) << others.err;
  std::vector<Bytes> languageFrames;
  for (int chunk = 0; chunk < 4; ++chunk) {
    languageFrames.push_back(testsupport::LanguageFrame(table, chunk));
  }
  const std::vector<std::string> lines = Lines(others.err);
  // Must come before the next check, which takes the first four lines and would run past the end
  // of a shorter output.
  ASSERT_EQ(lines.size(), 18u);
  // Only the first four frames carry the language table. They are built from the table in memory,
  // so the comparison covers both writing the key code file and reading it back.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), TraceLines(languageFrames));

  // There is no "none.key" in the folder. If msrctl opened it, the run would fail as in the
  // missing key code file case, so success and unchanged frames show that English leaves it alone.
  const ProcessResult english = Msrctl(
      folder, {"--simulated-reader", "--trace", "update", "sample.map", "--key-file", "none.key"});
  EXPECT_EQ(english.exitStatus, kExitSuccess) << english.err;
  EXPECT_EQ(Lines(english.err), TraceLines(testsupport::SampleUpdateFrames()));
}

// Works without any reader option, since the command only writes a file. The content is compared
// byte for byte with the kept text, line ends included.
TEST(MsrctlProcessTest, SaveDefaultsWritesTheFileTheWindowSavesAfterStartUp) {
  TempFolder folder;
  const ProcessResult run = Msrctl(folder, {"save-defaults", "start.map"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Wrote the start-up settings to \"start.map\".\n");
  EXPECT_EQ(ReadText(folder.path() / "start.map"), testsupport::kStartUpSettingsFile);
}

// The argument arrives as UTF-8 and the file holds one byte per character: C3 84 becomes C4 and E2
// 82 AC becomes 80. The locale is set for the run so that the result does not depend on the
// host's. The literals are split because "bc" would otherwise be read as more digits of the hex
// escape before it.
TEST(MsrctlProcessTest, AKeyTypedInTheTerminalIsWrittenInTheReadersCodePage) {
  TempFolder folder;
  const ProcessResult run = Msrctl(folder,
                                   {"save-defaults", "key.map", "--encryption-key",
                                    "\xc3\x84"
                                    "bc\xe2\x82\xac"},
                                   {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  const std::string file = ReadText(folder.path() / "key.map");
  // Takes everything from the last label to the end of the file, so the key must also be its last
  // line. Without the label, substr throws and the test fails.
  EXPECT_EQ(file.substr(file.rfind("EncryptionKey:")),
            "EncryptionKey:\xc4"
            "bc\x80\r\n");
}

// A reader state with something in every store a read-back reads, different for each `mark`.
std::string ProgrammedState(const std::string& mark) {
  readersim::EmulatedReader reader;
  // The length byte is fixed at 3, so `mark` has to be a single character: "a" gives "alo". The
  // card text below counts 4 for "atxt" in the same way.
  EXPECT_TRUE(reader.OnSetFeature(testsupport::Frame131({0, 0x10, 5, 3}, mark + "lo")));
  EXPECT_TRUE(reader.OnSetFeature(testsupport::Frame131({0, 0x20, 127, 3}, mark + "up")));
  EXPECT_TRUE(reader.OnSetFeature(testsupport::Frame131({0, 0x40, 2, 4}, mark + "txt")));
  // Mark "a" fills the first piece of the language table and any other mark the second. A restore
  // from a to b must therefore also overwrite a piece that a left unset. The decode settings in
  // the next line are the same for both.
  EXPECT_TRUE(reader.OnSetFeature(testsupport::SampleUpdateFrames()[mark == "a" ? 0 : 1]));
  EXPECT_TRUE(reader.OnSetFeature(testsupport::SampleUpdateFrames()[17]));
  return readersim::FormatReaderState(reader);
}

// Reads reader a, restores its file into reader b and expects b to read back the same. Both
// readers start with different texts, so nothing matches merely because it was never written.
TEST(MsrctlProcessTest, ReadBackIntoAFileThenRestoreClonesTheReader) {
  TempFolder folder;
  folder.Write("a.state", ProgrammedState("a"));
  folder.Write("b.state", ProgrammedState("b"));

  const ProcessResult printed = Msrctl(folder, {"--simulated-reader=a.state", "read-back"});
  ASSERT_EQ(printed.exitStatus, kExitSuccess) << printed.err;
  const std::vector<std::string> lines = Lines(printed.out);
  ASSERT_EQ(lines.size(), 5u) << printed.out;
  // The number of answers per store, in the order of the printed lines. They add up to 20 + 20 + 4
  // + 8 + 1 = 53, the count the messages below give.
  const std::vector<std::pair<std::string, std::size_t>> stores = {{"lower-keys:", 20},
                                                                   {"upper-keys:", 20},
                                                                   {"language:", 4},
                                                                   {"card-texts:", 8},
                                                                   {"decode:", 1}};
  for (std::size_t i = 0; i < stores.size(); ++i) {
    SCOPED_TRACE(stores[i].first);
    EXPECT_EQ(lines[i].rfind(stores[i].first + " ", 0), 0u) << lines[i];
    // One blank and one number for every byte of every 131-byte answer.
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ' '), 131 * stores[i].second);
  }
  // The lower layer's first answer carries key 5's text "alo".
  EXPECT_NE(lines[0].find(" 97 108 111 "), std::string::npos) << lines[0];

  const ProcessResult saved =
      Msrctl(folder, {"--simulated-reader=a.state", "read-back", "--out", "a.readback"});
  ASSERT_EQ(saved.exitStatus, kExitSuccess) << saved.err;
  EXPECT_EQ(saved.out, "Read the reader's 53 stored reports into \"a.readback\".\n");
  // One header line and 53 records.
  EXPECT_EQ(Lines(ReadText(folder.path() / "a.readback")).size(), 54u);

  const ProcessResult restored =
      Msrctl(folder, {"--simulated-reader=b.state", "--trace", "restore", "a.readback"});
  ASSERT_EQ(restored.exitStatus, kExitSuccess) << restored.err;
  EXPECT_EQ(restored.out, "Wrote the 53 stored reports of \"a.readback\" to the reader.\n");
  // Standard error holds one trace line for each record and nothing else.
  EXPECT_EQ(Lines(restored.err).size(), 53u);

  const ProcessResult clone = Msrctl(folder, {"--simulated-reader=b.state", "read-back"});
  EXPECT_EQ(clone.exitStatus, kExitSuccess) << clone.err;
  // Compares all five stores at once. The checks after it look into b's state file directly, so
  // they hold even if read-back itself left something out of both outputs.
  EXPECT_EQ(clone.out, printed.out);
  const auto b = LoadState(folder.path() / "b.state");
  EXPECT_EQ(b->KeyText(readersim::KeyLayer::Lower, 5), "alo");
  EXPECT_EQ(b->KeyText(readersim::KeyLayer::Upper, 127), "aup");
  EXPECT_EQ(b->CardText(2), "atxt");
}

TEST(MsrctlProcessTest, AFaultyReadBackFileIsRefusedWithItsLineAndNothingIsSent) {
  TempFolder folder;
  folder.Write("a.state", ProgrammedState("a"));
  ASSERT_EQ(Msrctl(folder, {"--simulated-reader=a.state", "read-back", "--out", "good"}).exitStatus,
            kExitSuccess);
  const std::string good = ReadText(folder.path() / "good");
  const std::vector<std::string> goodLines = Lines(good);
  ASSERT_EQ(goodLines.size(), 54u);
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  };
  const auto replaced = [&](std::size_t index, const std::string& line) {
    std::vector<std::string> lines = goodLines;
    lines[index] = line;
    return joined(lines);
  };
  std::string badDigit = goodLines[3];
  // A row ends with 264 hex digits, the last of them at size - 1. The one at size - 5 is therefore
  // digit 264 - 4 = 260, the number the message must name.
  badDigit[badDigit.size() - 5] = 'g';
  std::vector<std::string> swapped = goodLines;
  std::swap(swapped[21], swapped[22]);

  struct Case {
    const char* name;
    std::string text;
    // Kept without the final full stop, which the comparison adds together with the sentence that
    // nothing was sent.
    std::string reason;  // after "read-back file "FILE", "
  };
  const std::vector<Case> cases = {
      {"empty file", "", "line 1: it does not start with \"msrctl-read-back 1\""},
      {"other version", replaced(0, "msrctl-read-back 2"),
       "line 1: it does not start with \"msrctl-read-back 1\""},
      {"a record missing", good.substr(0, good.rfind("decode 0 ")),
       "line 54: the file ends before the record \"decode 0 ...\"; a read-back file has 53 "
       "records"},
      {"records out of order", joined(swapped),
       "line 22: the record should start with \"upper-keys 0 \""},
      {"a digit that is not one", replaced(3, badDigit),
       "line 4: hex digit 260 of the row is \"g\", not a hex digit"},
      {"a short row", replaced(53, goodLines[53].substr(0, goodLines[53].size() - 2)),
       "line 54: it holds 262 hex digits after the row number, but a row is 264 (132 bytes)"},
      {"a line after the records", good + "\n", "line 55: the file goes on after its 53 records"},
  };
  // Read from the disk after the read-back, so the comparison is with the file as the last command
  // left it.
  const std::string state = ReadText(folder.path() / "a.state");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("bad.readback", c.text);
    const std::filesystem::path trace = folder.path() / "trace.txt";
    const ProcessResult run =
        Msrctl(folder, {"--simulated-reader=a.state", "restore", "bad.readback"},
               {"MSR_TRACE_FILE=" + trace.string()});
    EXPECT_EQ(run.exitStatus, kExitFileProblem);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "msrctl: read-back file \"bad.readback\", " + c.reason +
                           ". Nothing was sent to the reader.\n");
    EXPECT_FALSE(std::filesystem::exists(trace));
    EXPECT_EQ(ReadText(folder.path() / "a.state"), state);
  }

  // A file that cannot be opened has no line to name, so its message takes another form than those
  // of the cases above.
  const ProcessResult missing =
      Msrctl(folder, {"--simulated-reader=a.state", "restore", "none.readback"});
  EXPECT_EQ(missing.exitStatus, kExitFileProblem);
  EXPECT_EQ(missing.err,
            "msrctl: The file \"none.readback\" cannot be opened: there is no such file. Nothing "
            "was sent to the reader.\n");
}

// Both layers come from one command, and the upper one goes first although the order of the
// options could as well be reversed. The frames on standard error fix that order.
TEST(MsrctlProcessTest, KeysSendsTheUpperLayerThenTheLowerLayer) {
  TempFolder folder;
  const ProcessResult run = Msrctl(folder, {"--simulated-reader=reader.state", "--trace", "keys",
                                            "--key", "5", "--upper", "ab", "--lower", "x\ny"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Programmed key 5: upper and lower layer.\n");
  // The command line's line break goes as the reader's CR LF.
  EXPECT_EQ(Lines(run.err), TraceLines({testsupport::Frame131({0, 0x20, 5, 2}, "ab"),
                                        testsupport::Frame131({0, 0x10, 5, 4}, "x\r\ny")}));
  const auto reader = LoadState(folder.path() / "reader.state");
  EXPECT_EQ(reader->KeyText(readersim::KeyLayer::Upper, 5), "ab");
  EXPECT_EQ(reader->KeyText(readersim::KeyLayer::Lower, 5), "x\r\ny");

  // An empty text is not the same as a missing option: `--lower ""` sends a frame of length 0 for
  // key 127, while the absent `--upper` sends nothing.
  const ProcessResult lowerOnly = Msrctl(folder, {"--simulated-reader=reader.state", "--trace",
                                                  "keys", "--key", "127", "--lower", ""});
  EXPECT_EQ(lowerOnly.exitStatus, kExitSuccess) << lowerOnly.err;
  EXPECT_EQ(lowerOnly.out, "Programmed key 127: lower layer.\n");
  EXPECT_EQ(Lines(lowerOnly.err), TraceLines({testsupport::Frame131({0, 0x10, 127, 0})}));
}

// Each step is a process of its own, so text, cursor and backlight last only through the state
// file. The steps build on each other and cannot be reordered.
TEST(MsrctlProcessTest, TheDisplayKeepsWhatLcdCommandsDidBetweenRuns) {
  TempFolder folder;
  const std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
  // Takes the arguments by value because it puts the reader option and "lcd" in front of them; the
  // step's own list stays as it is for the next use.
  const auto lcd = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--simulated-reader=reader.state", "lcd"});
    return Msrctl(folder, arguments, environment);
  };
  struct Step {
    std::vector<std::string> arguments;
    std::string out;
  };
  // The display reads as 40 characters, two rows of 20 with no break between them. "Grüß dich" is
  // 9 characters though 11 bytes in UTF-8, so 31 blanks follow. Rows and columns count from 0:
  // after "cursor 1 3" the "ok" stands in the second row behind three blanks, and 3 + 2 + 15 makes
  // 20.
  const std::vector<Step> steps = {
      {{"write", "Gr\xc3\xbc\xc3\x9f dich"}, "Wrote 9 characters to the display.\n"},
      {{"read-text"}, "Gr\xc3\xbc\xc3\x9f dich" + std::string(31, ' ') + "\n"},
      {{"cursor", "1", "3"}, "Moved the cursor to row 1, column 3.\n"},
      {{"read-cursor"}, "1 3\n"},
      {{"write", "ok"}, "Wrote 2 characters to the display.\n"},
      {{"read-text"},
       "Gr\xc3\xbc\xc3\x9f dich" + std::string(11, ' ') + "   ok" + std::string(15, ' ') + "\n"},
      {{"backlight", "on"}, "Switched the backlight on.\n"},
      {{"clear"}, "Cleared the display.\n"},
      {{"read-text"}, std::string(40, ' ') + "\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.arguments.front());
    const ProcessResult run = lcd(step.arguments);
    EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, step.out);
  }
  // The backlight was switched on before the clear, so this also shows that clearing the display
  // leaves it on.
  EXPECT_TRUE(LoadState(folder.path() / "reader.state")->Display().Backlight());
}

TEST(MsrctlProcessTest, VersionHelpAndDevicesOnTheSimulatedReader) {
  TempFolder folder;
  const ProcessResult version = Msrctl(folder, {"--version"});
  EXPECT_EQ(version.exitStatus, kExitSuccess);
  EXPECT_EQ(version.out, "msrctl " + std::to_string(buildconfig::VERSION_MAJOR) + "." +
                             std::to_string(buildconfig::VERSION_MINOR) + "." +
                             std::to_string(buildconfig::VERSION_REVISION) + "\n");

  const ProcessResult help = Msrctl(folder, {"help", "update"});
  EXPECT_EQ(help.exitStatus, kExitSuccess);
  EXPECT_NE(help.out.find("Usage: msrctl update [OPTIONS] FILE.map"), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("--key-file FILE.key"), std::string::npos) << help.out;
  // The option and the "/?" spelling must print the very page that "help update" prints.
  EXPECT_EQ(Msrctl(folder, {"update", "--help"}).out, help.out);
  EXPECT_EQ(Msrctl(folder, {"update", "/?"}).out, help.out);

  // Every help page fits a terminal of 80 columns: the program's and each command's.
  std::vector<std::string> pages = {""};
  for (const CommandEntry& entry : CommandTable()) pages.emplace_back(entry.name);
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const ProcessResult pageRun = Msrctl(folder, {"help", page});
    EXPECT_EQ(pageRun.exitStatus, kExitSuccess);
    EXPECT_NE(pageRun.out.find("Usage: msrctl"), std::string::npos) << pageRun.out;
    // The size is in bytes, so a character that takes several bytes in UTF-8 counts more than one
    // column.
    for (const std::string& line : Lines(pageRun.out)) EXPECT_LE(line.size(), 80u) << line;
  }

  // "msrctl help" is the program's page: every command on a line of its own with its purpose.
  const ProcessResult listing = Msrctl(folder, {"help"});
  EXPECT_EQ(listing.exitStatus, kExitSuccess);
  EXPECT_EQ(Msrctl(folder, {"--help"}).out, listing.out);
  EXPECT_EQ(Msrctl(folder, {"/?"}).out, listing.out);
  const std::vector<std::string> lines = Lines(listing.out);
  for (const CommandEntry& entry : CommandTable()) {
    SCOPED_TRACE(std::string(entry.name));
    // The blank at the end keeps a command from matching the line of another whose name merely
    // begins with the same letters.
    const std::string name = "  " + std::string(entry.name) + " ";
    const auto line = std::find_if(lines.begin(), lines.end(), [&name](const std::string& text) {
      return text.rfind(name, 0) == 0;
    });
    ASSERT_NE(line, lines.end()) << listing.out;
    // Skips the blanks that align the column, then compares the rest of the line, so the purpose
    // must stand complete and unwrapped.
    EXPECT_EQ(line->substr(line->find_first_not_of(' ', name.size())), entry.purpose);
  }

  // The simulated reader is listed like a real interface. Its path has the same "sim:" form that
  // --device takes in the refused case above.
  const ProcessResult devices = Msrctl(folder, {"devices", "--simulated-reader"});
  EXPECT_EQ(devices.exitStatus, kExitSuccess) << devices.err;
  EXPECT_EQ(devices.out,
            "PATH         ID         VERSION  FEATURE  ACCESS      PORT  SERIAL\n"
            "sim:reader0  " +
                testing::ReaderIdText() +
                "  1.00     131      read-write  1-1   SIM-reader0  card reader\n");
}

// What a script meets when standard output cannot take the results: a full disk, a closed
// descriptor. The shell runs msrctl with the redirection.
TEST(MsrctlProcessTest, StandardOutputThatCannotBeWrittenIsStatusThreeWithItsReason) {
  struct Case {
    const char* name;
    // Pasted into a shell command line, so redirections work and any special character would be
    // interpreted by the shell.
    std::string command;  // after the program
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"read-back to a full disk", "read-back > /dev/full", "(No space left on device)"},
      {"verify --json to a closed descriptor", "verify sample.map --all --json >&-",
       "(Bad file descriptor)"},
      {"help to a full disk", "help > /dev/full", "(No space left on device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("sample.map", SampleMap());
    // Programs the reader first, so that verify finds no difference and the status can only come
    // from the failed output.
    ASSERT_EQ(
        Msrctl(folder, {"--simulated-reader=reader.state", "update", "sample.map"}).exitStatus,
        kExitSuccess);
    const std::string state = ReadText(folder.path() / "reader.state");

    // With "sh -c" the argument after the command text becomes $0, here the program's path.
    // Quoting it keeps a path with blanks in one piece. Only standard output is redirected, so the
    // reason still arrives on standard error.
    const ProcessResult run = testing::RunProcess(
        "/bin/sh", {"-c", "\"$0\" --simulated-reader=reader.state " + c.command, MSRCTL_PROGRAM},
        folder.path());

    EXPECT_EQ(run.exitStatus, kExitFileProblem);
    EXPECT_EQ(run.err, "msrctl: standard output could not be written " + c.reason +
                           ", so what the command printed is incomplete or lost. Make room or "
                           "send the output elsewhere, and run the command again.\n");
    EXPECT_EQ(ReadText(folder.path() / "reader.state"), state);
  }
}

// A verdict that only standard output carries (check-layout's characters that come out wrong)
// keeps its status, and the lost output is told.
TEST(MsrctlProcessTest, AVerdictWhoseOutputCannotBeWrittenSaysSo) {
  // The expected verdict needs the layout's data from the host, so the test is skipped where it
  // cannot be opened.
  if (!typing::OpenHostLayout("de").layout) GTEST_SKIP() << "this host has no German layout";
  TempFolder folder;
  const ProcessResult run = testing::RunProcess(
      "/bin/sh", {"-c", "\"$0\" check-layout --layout de > /dev/full", MSRCTL_PROGRAM},
      folder.path());
  // Two results compete here, and the verdict wins over kExitFileProblem, the status the other
  // output failures end with. The message is the only sign of the lost output.
  EXPECT_EQ(run.exitStatus, kExitSomeMistyped);
  EXPECT_EQ(run.err,
            "msrctl: standard output could not be written (No space left on device), so what the "
            "command printed is incomplete or lost. Make room or send the output elsewhere, and "
            "run the command again.\n");
}

// Export writes two files and names the second after the first, "b.map" and "b.key". The reader
// gets a table other than the fixture's, so the key code file is really needed for the comparison.
TEST(MsrctlProcessTest, ExportThenVerifyOfAReaderWithAnotherLayoutFindsNoDifference) {
  TempFolder folder;
  folder.Write("others.map", SampleMapWithLanguage(1));
  const std::string germany = KEYTEXT_GERMANY_KEY;
  ASSERT_EQ(
      Msrctl(folder, {"--simulated-reader=r.state", "update", "others.map", "--key-file", germany})
          .exitStatus,
      kExitSuccess);

  const ProcessResult exported = Msrctl(folder, {"--simulated-reader=r.state", "export", "b.map"});

  EXPECT_EQ(exported.exitStatus, kExitSuccess) << exported.err;
  EXPECT_EQ(exported.out,
            "Exported the reader's settings to \"b.map\" and its keyboard layout table to "
            "\"b.key\". Use them together: msrctl update \"b.map\" --key-file \"b.key\".\n");
  const ProcessResult verified =
      Msrctl(folder, {"--simulated-reader=r.state", "verify", "b.map", "--key-file", "b.key"});
  // This first check uses only what export wrote. The next one puts the original settings file
  // beside the exported table, so settings exported wrongly could not hide a fault in the table.
  EXPECT_EQ(verified.exitStatus, kExitSuccess) << verified.err;
  // The layout of the key code file is the one the reader was given.
  EXPECT_EQ(
      Msrctl(folder, {"--simulated-reader=r.state", "verify", "others.map", "--key-file", "b.key"})
          .exitStatus,
      kExitSuccess);
}

}  // namespace
}  // namespace cli
