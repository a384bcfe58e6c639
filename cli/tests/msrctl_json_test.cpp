// msrctl's results for programs: the JSON text escapes and the documents of update, verify,
// restore and read-back with --json, on one reader and with --all, and of the failures before
// any reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/exit_status.h"
#include "cli/json_members.h"
#include "cli/json_text.h"
#include "cli/read_back_file.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/json_checker.h"
#include "cli/tests/reader_id.h"
#include "session/outcome_names.h"
#include "session/setting_table.h"
#include "session/settings_file_io.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/reader_fleet_rig.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"
#include "typing/host_layout.h"

namespace cli {
namespace {

using testing::JsonChecker;
using testing::RunOnBus;
using testing::RunResult;
using testsupport::Bytes;
using testsupport::TempFolder;

// Text in the terminal's encoding is read as UTF-8 while one of these lives.
class Utf8Terminal {
 public:
  // Copies the current locale's name before the body changes it, because a later setlocale call
  // may overwrite the text that the returned pointer refers to. The locale belongs to the whole
  // process, so other tests would see the change if it were not undone.
  Utf8Terminal() : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  // Restores the saved name when the scope ends, also when a failed ASSERT leaves the test early.
  ~Utf8Terminal() { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST(JsonTextTest, StringsAreEscapedIntoPlainAscii) {
  const Utf8Terminal utf8;
  struct Case {
    std::string text;
    std::string json;
  };
  const std::vector<Case> terminal = {
      {"sim:reader01", "\"sim:reader01\""},
      {"", "\"\""},
      {"say \"hi\" C:\\x", "\"say \\\"hi\\\" C:\\\\x\""},
      {"\n\r\t\x01\x1f", "\"\\n\\r\\t\\u0001\\u001f\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\\u00e9 \\u20ac \\ud83d\\ude00\""},
      // Bytes that are no UTF-8 character, and one cut off at the end.
      {"a\xff"
       "b",
       "\"a\\ufffdb\""},
      {"\xe2\x82", "\"\\ufffd\\ufffd\""},
  };
  for (const Case& c : terminal) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonPrinted(Json(JsonText(c.text))), c.json);
    // The checker judges the printed text on its own, so a wrong expectation in the table cannot
    // hide output that is not ASCII JSON.
    EXPECT_EQ(JsonChecker::Problem(JsonPrinted(Json(JsonText(c.text)))), std::nullopt);
  }
  // The reader's code page: every byte is a character, whatever the terminal's encoding.
  const std::vector<Case> codePage = {
      {"T1<CR>", "\"T1<CR>\""},
      {"caf\xe9\x80", "\"caf\\u00e9\\u20ac\""},
      {"\x81\x9f\xff\"\\", "\"\\u0081\\u0178\\u00ff\\\"\\\\\""},
      {std::string("\0\r", 2), "\"\\u0000\\r\""},
  };
  for (const Case& c : codePage) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonPrinted(Json(JsonCodePageText(c.text))), c.json);
  }
}

// Parsed relies on this checker for the documents in the tests below, so a checker that let bad
// text through would weaken them all. Problem returns nullopt for good text and a description
// otherwise.
TEST(JsonCheckerTest, RefusesWhatIsNotOneAsciiJsonValue) {
  // Blanks around the value are allowed, which matters because msrctl ends its document with a
  // line break.
  for (const char* good : {"{}", "[]", " {\"a\": [1, -2, true, false, null, \"\\u00e9\"]}\n"}) {
    EXPECT_EQ(JsonChecker::Problem(good), std::nullopt) << good;
  }
  // Some of these would pass a laxer parser: the raw bytes of an accented letter are valid UTF-8
  // but not ASCII, "01" has a leading zero, and "{} {}" is two values where one is wanted.
  for (const char* bad : {"", "{", "{\"a\" 1}", "[1,]", "[1 2]", "\"\xc3\xa9\"", "\"a\nb\"",
                          "\"\\x\"", "\"\\u12\"", "{} {}", "01", "tru", "{a: 1}"}) {
    EXPECT_NE(JsonChecker::Problem(bad), std::nullopt) << bad;
  }
}

// A message or file name as the document holds it: the text msrctl printed, in the terminal's
// encoding (the system's code page on Windows).
Json Literal(const std::string& message) {
  // Expected text takes the same conversion as printed text, so a temporary path with characters
  // outside ASCII still compares equal.
  return JsonText(message);
}

// The document's frame around its readers' entries.
Json Document(const std::string& command, const std::string& file, int exitStatus,
              const std::vector<Json>& readers, const Json& error) {
  // An empty `file` stands for a command that names none and becomes null. "succeeded" is worked
  // out from the exit status, so an expected document cannot have the two disagree.
  return Json{{"schema", 1},
              {"command", command},
              {"file", file.empty() ? Json(nullptr) : Literal(file)},
              {"succeeded", exitStatus == 0},
              {"exitStatus", exitStatus},
              {"readers", readers},
              {"error", error}};
}

Json Error(int status, const std::string& statusClass, const std::string& message) {
  return Json{{"status", status}, {"class", statusClass}, {"message", Literal(message)}};
}

// A reader's entry: its path, whether it succeeded, the command's own members and its error.
Json Entry(const std::string& path, const Json& members, const Json& error) {
  // A null `error` means success, so callers pass nullptr for a reader that did its work and need
  // not state the result twice.
  Json entry{{"path", path}, {"succeeded", error.is_null()}};
  // The command's members are laid flat beside the path, not nested under a name of their own. The
  // error is set last, so no member from `members` can take its place.
  for (const auto& [name, value] : members.items()) entry[name] = value;
  entry["error"] = error;
  return entry;
}

// What msrctl printed, parsed: one document, printed in plain ASCII.
Json Parsed(const RunResult& run) {
  // The check runs on the raw text because parsing would lose the evidence: a parser accepts
  // unescaped UTF-8, and the parsed value no longer shows how it was written.
  EXPECT_EQ(JsonChecker::Problem(run.out), std::nullopt) << run.out;
  // The last argument turns exceptions off, so unreadable output gives a discarded value and the
  // comparison in the test fails instead of the parse throwing.
  return Json::parse(run.out, nullptr, false);
}

// What msrctl wrote on standard error, without "msrctl: " and the line break.
std::string Message(const RunResult& run) {
  // rfind with start 0 can match at the very beginning and nowhere else, so this asks whether the
  // line starts with the prefix.
  EXPECT_EQ(run.err.rfind("msrctl: ", 0), 0u) << run.err;
  // The first line break has to be the last character, which also proves that the message is a
  // single line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // Drops the eight characters of the prefix and the final line break: "msrctl: no\n" has 11
  // characters, so 11 - 9 = 2 are kept from position 8, giving "no". The text needs at least eight
  // characters, or substr throws.
  return run.err.substr(8, run.err.size() - 9);
}

// What "update" names as written when the reader took all: the table, the card texts in send
// order, the decode settings.
std::vector<std::string> AllWritten() {
  // The names come from the setting tables, so a renamed setting needs no change here. The order
  // counts, because the result is compared as a JSON array, and
  // UpdateAllGivesEachReaderWhatItWroteOrWhyNot relies on the first card text being at index 1.
  std::vector<std::string> names = {
      std::string(session::SettingOf(session::SettingKind::LanguageTable, 0).name)};
  for (const session::SettingEntry& entry : session::CardTextTable()) {
    names.emplace_back(entry.name);
  }
  names.emplace_back(session::ReadStoreOf(protocol::ReadStore::CardDecode).name);
  return names;
}

Json Written(const std::vector<std::string>& names) {
  return Json{{"written", names}};
}

// Three simulated readers, a temporary folder and a settings file, all made anew for each test.
// Within one test the runs share the bus, so what one run writes to a reader is there for the
// next.
class MsrctlJsonTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments) { return RunOnBus(rig_.bus, arguments); }

  // Has to be declared before map_, whose initializer writes into this folder; members are
  // initialized in the order they are declared.
  TempFolder folder_;
  std::string map_ =
      folder_.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()))
          .string();
  // Indexes start at 0 while the paths start at 1: devices[1] and Reader(1) belong to
  // sim:reader02.
  testsupport::ReaderFleetRig rig_{3};
};

TEST_F(MsrctlJsonTest, UpdateAllGivesEachReaderWhatItWroteOrWhyNot) {
  // The fifth frame to sim:reader02 is the one with the package prefix, as the expected message
  // says. The other two readers take everything.
  rig_.devices[1]->RefuseSetFeature(5);

  const RunResult run = Run({"update", "--all", map_, "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const std::string refused =
      "update incomplete: the reader refused the package prefix (frame 40 00); not written: "
      "package prefix. Check the reader's connection and run the command again.";
  std::vector<std::string> partly = AllWritten();
  // Takes out the first card text, the package prefix. The names after it stay, because one
  // refused text does not keep the rest from being written.
  partly.erase(partly.begin() + 1);
  // The document's own error sums up the run and sends the user to the entries, while the reason
  // for the refusal stands in the entry of sim:reader02. Standard error gets the same summary, as
  // the last check of this run shows.
  const std::string summary = "readers updated from \"" + map_ +
                              "\": 2 of 3; not: sim:reader02. Their entries say why; run the "
                              "command again on one of them with --device PATH instead of --all.";
  EXPECT_EQ(Parsed(run),
            Document("update", map_, kExitReaderFailed,
                     {Entry("sim:reader01", Written(AllWritten()), nullptr),
                      Entry("sim:reader02", Written(partly), Error(1, "reader", refused)),
                      Entry("sim:reader03", Written(AllWritten()), nullptr)},
                     Error(1, "reader", summary)));
  EXPECT_EQ(Message(run), summary);

  // All of them again: every reader writes everything, and the document says it succeeded.
  const RunResult again = Run({"update", "--all", map_, "--json"});
  // The refusal was for one frame, so the same reader takes everything the second time.
  EXPECT_EQ(again.exitStatus, kExitSuccess) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(Parsed(again)["exitStatus"], 0);
  EXPECT_EQ(Parsed(again)["error"], nullptr);
  // One document, ended by a line break.
  EXPECT_EQ(again.out.back(), '\n');
}

TEST_F(MsrctlJsonTest, UpdateOfOneReaderNamesTheReaderItFound) {
  // No --device is given although three readers are attached: the first one is used, and its entry
  // has to name it so that a program can tell which reader was written.
  const RunResult first = Run({"update", map_, "--json"});
  EXPECT_EQ(first.exitStatus, kExitSuccess) << first.err;
  EXPECT_EQ(Parsed(first),
            Document("update", map_, kExitSuccess,
                     {Entry("sim:reader01", Written(AllWritten()), nullptr)}, nullptr));

  const RunResult picked = Run({"--device", "sim:reader03", "update", map_, "--json"});
  EXPECT_EQ(picked.exitStatus, kExitSuccess) << picked.err;
  EXPECT_EQ(Parsed(picked)["readers"][0]["path"], "sim:reader03") << picked.out;
  // The global --json before the command asks for the same document.
  const RunResult global = Run({"--json", "--device", "sim:reader03", "update", map_});
  // Equal as whole documents, so neither the place of --json nor that of --device may leave a
  // trace in the output.
  EXPECT_EQ(Parsed(global), Parsed(picked));
}

TEST_F(MsrctlJsonTest, VerifyGivesEachDifferenceWithTheFileAndReaderValues) {
  // Gives all three readers the file's settings first, so the differences found later are exactly
  // those made below.
  ASSERT_EQ(Run({"update", map_, "--all", "--json"}).exitStatus, kExitSuccess);
  readersim::EmulatedReader& reader = rig_.Reader(1);
  // Writes straight to the emulated reader, past msrctl. The 7 in the header is the length of the
  // text: five characters, a carriage return and a line feed. That final pair is expected back as
  // a single "<CR>".
  ASSERT_TRUE(reader.OnSetFeature(testsupport::Frame131({0, 0x40, 2, 7}, "caf\xe9\x80\r\n")));
  // This one frame accounts for three of the expected differences: track 3 mode 0 against 2, an
  // empty track 2 start sentinel against "B", and output order 3 against 4.
  ASSERT_TRUE(reader.OnSetFeature(
      testsupport::Frame131({0, 0x50, 0, 0, 1, 0, '%', '?', 0, 0, ';', '!', 3})));
  Bytes chunk = testsupport::SampleUpdateFrames()[1];
  // One flipped bit in a frame of the layout table is enough for the table to count as different.
  chunk[9] ^= 1;
  ASSERT_TRUE(reader.OnSetFeature(chunk));

  const RunResult run = Run({"verify", "--all", map_, "--json"});

  // The readers were read in full: one holds other settings.
  EXPECT_EQ(run.exitStatus, kExitReaderDiffers);
  // Values keep their kind: texts are strings, modes and orders are numbers. The layout table has
  // no short value to show, so both of its sides are null. An empty text on the reader is "" and
  // not null, which keeps the two cases apart.
  const Json differences = Json::parse(
      "[{\"setting\": \"keyboard layout table\", \"key\": \"L\", \"file\": null, \"reader\": "
      "null}, {\"setting\": \"track 1 prefix\", \"key\": \"TK1P\", \"file\": \"T1<CR>\", "
      "\"reader\": \"caf\\u00e9\\u20ac<CR>\"}, {\"setting\": \"track 3 mode\", \"key\": \"TK3M\", "
      "\"file\": 2, \"reader\": 0}, {\"setting\": \"track 2 start sentinel\", \"key\": "
      "\"TK2SS\", \"file\": \"B\", \"reader\": \"\"}, {\"setting\": \"output order\", \"key\": "
      "\"OO\", \"file\": 4, \"reader\": 3}]");
  const Json document = Parsed(run);
  // ASSERT and not EXPECT, since the lines below index into the list.
  ASSERT_EQ(document["readers"].size(), 3u) << run.out;
  // A reader that matches has an empty list, not a missing member, so a program can loop over it
  // without a check.
  const Json none = Json{{"differences", Json::array()}};
  EXPECT_EQ(document["readers"][0], Entry("sim:reader01", none, nullptr));
  EXPECT_EQ(document["readers"][2], Entry("sim:reader03", none, nullptr));
  const Json& differing = document["readers"][1];
  EXPECT_EQ(differing["differences"], differences);
  // The entry's message is the reader's line of the human output.
  EXPECT_EQ(differing["error"]["status"], kExitReaderDiffers);
  EXPECT_EQ(differing["error"]["class"], "differs");
  // Compared up to "caf" because the accented letter that follows is printed in the terminal's
  // encoding, which this test does not set.
  EXPECT_EQ(differing["error"]["message"].get<std::string>().rfind(
                "differs: keyboard layout table, track 1 prefix (file \"T1<CR>\", reader \"caf", 0),
            0u)
      << differing;
  EXPECT_EQ(document["error"]["class"], "differs");

  // The one reader with differences alone, picked by its path.
  const RunResult one = Run({"--device", "sim:reader02", "verify", map_, "--json"});
  EXPECT_EQ(one.exitStatus, kExitReaderDiffers);
  // The same list as under --all: how the reader was chosen must not change what is reported about
  // it.
  EXPECT_EQ(Parsed(one)["readers"][0]["differences"], differences) << one.out;
  // With a single reader there is nothing to sum up, so the document's error is the reader's own
  // message as printed on standard error.
  EXPECT_EQ(Parsed(one)["error"], Error(kExitReaderDiffers, "differs", Message(one)));
}

TEST_F(MsrctlJsonTest, AReaderThatCannotBeOpenedHasItsNoReaderClass) {
  ASSERT_EQ(Run({"update", map_, "--all", "--json"}).exitStatus, kExitSuccess);
  // The update above has also taken the list of readers. Without clearing the log its calls would
  // count too, and the hook would never see a count of 1.
  rig_.bus->ClearLog();
  rig_.bus->afterCall = [this](const hidhost::SimCall& call) {
    // The third reader is unplugged once the list of readers has been taken.
    if (call.name == "DestroyDeviceList" && rig_.bus->CountCalls("DestroyDeviceList") == 1) {
      rig_.bus->SetPresent(rig_.places[2], false);
    }
  };

  const RunResult run = Run({"verify", map_, "--all", "--json"});

  // The run as a whole counts as a reader failure, while the entry of the third reader keeps the
  // narrower status that it would have alone.
  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const Json third = Parsed(run)["readers"][2];
  EXPECT_EQ(third["path"], "sim:reader03");
  EXPECT_EQ(third["succeeded"], false);
  EXPECT_EQ(third["error"]["status"], kExitNoReader);
  EXPECT_EQ(third["error"]["class"], "no-reader");
  // No comparison took place, so the member is left out altogether. An empty list here would claim
  // that the reader matches the file.
  EXPECT_FALSE(third.contains("differences")) << third;
}

TEST_F(MsrctlJsonTest, RestoreAllCountsTheReportsEachReaderTook) {
  // This reader is on no bus. It serves as the source of the file, so the restored readers start
  // out without its data.
  readersim::EmulatedReader source;
  testsupport::FillProgrammedData(source);
  const protocol::ReadBackStores stores = testsupport::DeviceReadBackStores(source);
  const std::string file = folder_.Write("source.readback", FormatReadBackFile(stores)).string();
  // A full restore is 53 reports, as the first two readers show. Refusing the last one leaves 52
  // taken, which proves that the count is of reports accepted and not of reports sent.
  rig_.devices[2]->RefuseSetFeature(53);

  const RunResult run = Run({"restore", file, "--all", "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const Json readers = Parsed(run)["readers"];
  ASSERT_EQ(readers.size(), 3u) << run.out;
  EXPECT_EQ(readers[0], Entry("sim:reader01", Json{{"reportsWritten", 53}}, nullptr));
  EXPECT_EQ(readers[1], Entry("sim:reader02", Json{{"reportsWritten", 53}}, nullptr));
  EXPECT_EQ(readers[2]["reportsWritten"], 52);
  EXPECT_EQ(readers[2]["error"]["status"], 1);

  // The read-back of a restored reader gives the file's rows, store by store.
  const RunResult readBack = Run({"--device", "sim:reader02", "read-back", "--json"});
  EXPECT_EQ(readBack.exitStatus, kExitSuccess) << readBack.err;
  // The stores' member names, in the order they are read.
  const std::vector<std::string> names = {"lowerKeys", "upperKeys", "language", "cardTexts",
                                          "decode"};
  Json rows = Json::object();
  for (std::size_t at = 0; at < names.size(); ++at) {
    Json hex = Json::array();
    // The expected rows come from the source reader's stores and not from the file, so the
    // comparison covers the whole way: writing the file, reading it, restoring it and reading the
    // reader back.
    for (const protocol::StoreRow& row : stores.Rows(protocol::kReadStores[at])) {
      hex.push_back(RowHex(row));
    }
    rows[names[at]] = hex;
  }
  EXPECT_EQ(Parsed(readBack),
            Document("read-back", "", kExitSuccess,
                     {Entry("sim:reader02", Json{{"stores", rows}}, nullptr)}, nullptr));
}

TEST_F(MsrctlJsonTest, AReadBackThatStopsHasNoStores) {
  // Refuses the 45th read, when part of the data has already been read. The expected "stores" is
  // null all the same, so a program cannot take a partial read-back for a full one.
  rig_.bus->Faults().refuseGetFeature = {45};

  const RunResult run = Run({"read-back", "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  EXPECT_EQ(
      Parsed(run),
      Document("read-back", "", kExitReaderFailed,
               {Entry("sim:reader01", Json{{"stores", nullptr}}, Error(1, "reader", Message(run)))},
               Error(1, "reader", Message(run))));
}

TEST_F(MsrctlJsonTest, KeysAndTheDisplayGiveWhatTheReaderTookAndAnswered) {
  // A display command the reader refuses: its entry and the document say why.
  rig_.devices[0]->RefuseSetFeature(1);
  const RunResult refused = Run({"lcd", "clear", "--json"});
  EXPECT_EQ(refused.exitStatus, kExitReaderFailed);
  EXPECT_EQ(Parsed(refused)["readers"][0]["error"]["class"], "reader") << refused.out;
  EXPECT_EQ(Parsed(refused)["error"], Error(1, "reader", Message(refused)));

  struct Case {
    std::vector<std::string> arguments;
    Json members;
  };
  // The order matters: "cursor 1 4" comes before "read-cursor", which is expected to answer row 1,
  // column 4. An empty --lower still counts as a layer that was written, since it was given.
  const std::vector<Case> cases = {
      {{"keys", "--key", "7", "--upper", "a", "--lower", "b"},
       Json{{"key", 7}, {"layers", {"upper", "lower"}}}},
      {{"keys", "--key", "0", "--lower", ""}, Json{{"key", 0}, {"layers", {"lower"}}}},
      {{"lcd", "cursor", "1", "4"}, Json{{"action", "cursor"}}},
      {{"lcd", "read-cursor"},
       Json{{"action", "read-cursor"}, {"cursor", {{"row", 1}, {"column", 4}}}}},
      {{"lcd", "write", "caf\xc3\xa9"}, Json{{"action", "write"}}},
      {{"lcd", "backlight", "on"}, Json{{"action", "backlight"}}},
  };
  // Needed for the accented letter in the "lcd write" case: the argument is text in the terminal's
  // encoding.
  const Utf8Terminal utf8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const RunResult run = Run(arguments);
    EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
    const Json document = Parsed(run);
    EXPECT_EQ(document["command"], c.arguments[0]);
    EXPECT_EQ(document["readers"], Json::array({Entry("sim:reader01", c.members, nullptr)}));
  }
  // The text the display shows, as the reader's code page gives it.
  const RunResult text = Run({"lcd", "read-text", "--json"});
  // Depends on the "lcd write" case above having run. The letter goes from UTF-8 to the reader's
  // code page and comes back as UTF-8 in the parsed string. The text is searched and not compared
  // whole, because the display may show more than what was written.
  const std::string shown = Parsed(text)["readers"][0]["text"];
  EXPECT_NE(shown.find("caf\xc3\xa9"), std::string::npos) << text.out;
}

// A reader's state file in `folder`, as the system writes the path.
Json StateFile(const std::string& folder, const std::string& name) {
  // Joined through std::filesystem::path so that the separator is the one the platform uses.
  return Literal((std::filesystem::path(folder) / (name + ".state")).string());
}

TEST_F(MsrctlJsonTest, CommandsWithoutAReaderAndTheVersionGiveDocumentsToo) {
  const std::string written = (folder_.path() / "new.map").string();
  const RunResult saved = Run({"save-defaults", written, "--json"});
  EXPECT_EQ(saved.exitStatus, kExitSuccess) << saved.err;
  // Spelled out in place of Document, because a command that has no readers leaves the "readers"
  // member out. The extra parentheses keep the commas in the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(Parsed(saved), (Json{{"schema", 1},
                                 {"command", "save-defaults"},
                                 {"file", Literal(written)},
                                 {"succeeded", true},
                                 {"exitStatus", 0},
                                 {"error", nullptr}}));
  // The same command a second time: the file exists now, so it is a file problem and not silently
  // overwritten.
  const RunResult again = Run({"save-defaults", written, "--json"});
  EXPECT_EQ(again.exitStatus, kExitFileProblem);
  EXPECT_EQ(Parsed(again)["error"], Error(kExitFileProblem, "file", Message(again)));

  const std::string drawer = (folder_.path() / "drawer").string();
  const RunResult made = Run({"sim-init", drawer, "2", "--json"});
  EXPECT_EQ(made.exitStatus, kExitSuccess) << made.err;
  // The folder stands as the document's "file", and each new reader's entry names its own state
  // file.
  EXPECT_EQ(
      Parsed(made),
      Document("sim-init", drawer, kExitSuccess,
               {Entry("sim:reader01", Json{{"stateFile", StateFile(drawer, "reader01")}}, nullptr),
                Entry("sim:reader02", Json{{"stateFile", StateFile(drawer, "reader02")}}, nullptr)},
               nullptr));

  const RunResult version = Run({"--version", "--json"});
  EXPECT_EQ(version.exitStatus, kExitSuccess);
  const Json document = Parsed(version);
  EXPECT_EQ(document["schema"], 1);
  EXPECT_EQ(document["command"], nullptr);
  EXPECT_TRUE(document["version"].is_string()) << version.out;
  // Ties the two forms together: the version in the document is the one that the plain command
  // prints.
  EXPECT_EQ(Run({"--version"}).out, "msrctl " + document["version"].get<std::string>() + "\n");

  // help prints no document: asked for one, it says so.
  const RunResult help = RunOnBus(rig_.bus, {"help", "--json"});
  EXPECT_EQ(help.exitStatus, kExitUsage);
  // Nothing at all on standard output, so a program waiting for JSON does not get help text in its
  // place.
  EXPECT_EQ(help.out, "");
  EXPECT_NE(help.err.find("help prints no JSON document"), std::string::npos) << help.err;
}

TEST_F(MsrctlJsonTest, AFailureBeforeAnyReaderIsTheDocumentsErrorAndStandardErrorsLine) {
  // `command` and `file` are what the document must still name although the run failed early; an
  // empty `file` stands for null. `emptyBus` runs the case with no reader attached.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool emptyBus;
    std::string command;
    std::string file;
    int status;
    std::string statusClass;
  };
  const std::vector<Case> cases = {
      {"--all with --device",
       {"update", map_, "--all", "--device", "sim:reader01", "--json"},
       false,
       "update",
       map_,
       kExitUsage,
       "usage"},
      {"no reader", {"verify", map_, "--json"}, true, "verify", map_, kExitNoReader, "no-reader"},
      {"no reader for --all",
       {"verify", map_, "--all", "--json"},
       true,
       "verify",
       map_,
       kExitNoReader,
       "no-reader"},
      {"missing settings file",
       {"update", "none.map", "--all", "--json"},
       false,
       "update",
       "none.map",
       kExitFileProblem,
       "file"},
      {"missing read-back file",
       {"restore", "none.readback", "--json"},
       false,
       "restore",
       "none.readback",
       kExitFileProblem,
       "file"},
      {"no reader to read",
       {"read-back", "--json"},
       true,
       "read-back",
       "",
       kExitNoReader,
       "no-reader"},
      {"a layout this host does not have",
       {"check-layout", "--layout", "xx", "--json"},
       false,
       "check-layout",
       "",
       kExitUsage,
       "usage"},
      {"missing settings file to preview",
       {"preview", "none.map", "--layout", "us", "--json"},
       false,
       "preview",
       "none.map",
       kExitFileProblem,
       "file"},
      {"no reader to preview",
       {"preview", "--layout", "us", "--json"},
       true,
       "preview",
       "",
       kExitNoReader,
       "no-reader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds no readers, so whatever looks for one comes up empty.
    auto empty = std::make_shared<hidhost::SimHidBus>();
    const RunResult run = RunOnBus(c.emptyBus ? empty : rig_.bus, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    // The empty braces become an empty list: "readers" is present as [] when the failure comes
    // before any reader. The message is taken from standard error, so the two cannot drift apart.
    EXPECT_EQ(Parsed(run), Document(c.command, c.file, c.status, {},
                                    Error(c.status, c.statusClass, Message(run))));
    // The rig's three readers are attached in the cases that do not use the empty bus, and a
    // command that fails this early must not have written to any of them. The count runs over all
    // cases so far.
    EXPECT_EQ(rig_.bus->CountCalls("SetFeature"), 0);
  }
}

// The manual page's JSON section is written from the table of members: every member a document
// holds is in it, and every member in it is held by a document.
TEST_F(MsrctlJsonTest, TheTableOfMembersDescribesExactlyWhatTheDocumentsHold) {
  const std::string backups = (folder_.path() / "backups").string();
  readersim::EmulatedReader& reader = rig_.Reader(1);
  // Some runs need earlier ones: "read-back" leaves the file that "restore" reads from the backups
  // folder. To describe a new command in the table, add a run for it here, or the last loop
  // reports its members as held by no document.
  std::vector<std::vector<std::string>> runs = {
      {"update", "--all", map_},
      {"devices"},
      {"keys", "--key", "3", "--upper", "a"},
      {"lcd", "read-cursor"},
      {"lcd", "read-text"},
      {"read-back", "--all", "--out", backups},
      {"restore", backups + "/sim_reader01.readback", "--device", "sim:reader02"},
      {"export", (folder_.path() / "out.map").string(), "--device", "sim:reader01"},
      {"save-defaults", (folder_.path() / "new.map").string()},
      {"sim-init", (folder_.path() / "drawer").string(), "1"},
      {"--version"},
      {"verify", "--all", map_},
      {"--simulated-reader", "swipe", "--layout", "us"},
  };
  // What a table types is checked on a layout it mistypes; a host without xkeyboard-config's
  // layouts (Wine has the US layout alone) leaves those documents out.
  const bool germanLayout = typing::OpenHostLayout("de").layout != nullptr;
  if (germanLayout) {
    runs.push_back({"check-layout", "--layout", "de"});
    runs.push_back({"check-layout", "--find"});
    runs.push_back({"preview", map_, "--layout", "de"});
  }
  // The simulated reader types what it holds: it is sent the settings first.
  runs.push_back({"--simulated-reader", "swipe-test", map_, "--layout", "us"});
  // The lists whose entries are described member by member.
  const std::set<std::string> lists = {"readers", "interfaces", "wrong", "layouts", "parts"};
  // Kept apart from the three-reader rig, and sent the settings here so that the typing runs have
  // something to type.
  const std::shared_ptr<hidhost::SimHidBus> typingBus = testsupport::MakeBus(131).bus;
  ASSERT_EQ(RunOnBus(typingBus, {"--simulated-reader", "update", map_}).exitStatus, kExitSuccess);
  // One member seen in a document: the command, whether it stood in a list's entry or at the top,
  // and its name. An update gives, for example, update/false/"schema" and update/true/"written".
  struct Held {
    std::string command;
    bool entry;
    std::string name;
    // Compares all three fields, because the set drops what the order calls equal: a field left
    // out would merge members that differ in it.
    bool operator<(const Held& other) const {
      return std::tie(command, entry, name) < std::tie(other.command, other.entry, other.name);
    }
  };
  std::set<Held> held;
  for (const std::vector<std::string>& arguments : runs) {
    // Done right before the verify run, not once at the start, because the restore earlier in the
    // list rewrites this same reader and would undo the change.
    if (arguments.front() == "verify") {
      ASSERT_TRUE(reader.OnSetFeature(testsupport::Frame131({0, 0x40, 2, 1}, "x")));
    }
    std::vector<std::string> withJson = arguments;
    withJson.push_back("--json");
    // A card is swiped only through a reader of the simulated bus itself, which holds the
    // settings.
    const bool typing = arguments.size() > 1 && arguments[0] == "--simulated-reader";
    const RunResult run = typing ? RunOnBus(typingBus, withJson) : Run(withJson);
    const Json document = Parsed(run);
    // Output that could not be parsed is no object, so the test stops here with what was printed
    // instead of indexing into it.
    ASSERT_TRUE(document.is_object()) << run.out << run.err;
    const std::string command =
        document["command"].is_null() ? "--version" : document["command"].get<std::string>();
    for (const auto& [name, value] : document.items()) {
      held.insert({command, false, name});
      if (!lists.contains(name)) continue;
      for (const Json& entry : value) {
        // Members of all entries of a command are pooled, whichever of the lists they came from.
        for (const auto& [member, ignored] : entry.items()) held.insert({command, true, member});
      }
    }
  }
  const auto described = [](const Held& h) {
    for (const JsonMember& member : JsonMembers()) {
      // An interface of devices, a character of check-layout and a part of preview are no
      // readers: their entries are described of their own.
      const bool ownEntries = h.command == "devices" || h.command == "check-layout" ||
                              h.command == "preview" || h.command == "swipe-test";
      // A table member with an empty command covers every command, except for entries of the four
      // above. So "path" in an entry of "keys" may be covered by a shared member, while "path" in
      // an entry of "devices" would need one listed for "devices".
      const bool everyDocument = member.command.empty() && !(h.entry && ownEntries);
      if ((member.command == h.command || everyDocument) && member.entry == h.entry &&
          member.name == h.name) {
        return true;
      }
    }
    return false;
  };
  // First direction: whatever a document held must be in the table. EXPECT lets one run list all
  // the gaps.
  for (const Held& h : held) {
    EXPECT_TRUE(described(h)) << h.command << (h.entry ? " entry " : " ") << h.name
                              << " is in a document but not in json_members.cpp";
  }
  for (const JsonMember& member : JsonMembers()) {
    // Without the German layout these two commands were not run, so their members would be
    // reported as missing though nothing is wrong with the table.
    if (!germanLayout && (member.command == "check-layout" || member.command == "preview")) {
      continue;
    }
    // Second direction: a member listed for a command must have been seen with that command, while
    // a shared one passes as soon as a document of any command held it.
    const bool found = std::any_of(held.begin(), held.end(), [&member](const Held& h) {
      return (member.command.empty() || member.command == h.command) && member.entry == h.entry &&
             member.name == h.name;
    });
    EXPECT_TRUE(found) << member.command << " " << member.name
                       << " is in json_members.cpp but in no document";
  }
}

}  // namespace
}  // namespace cli
