// msrctl's results for programs: the JSON text escapes and the documents of update, verify,
// restore and read-back with --json, on one reader and with --all, and of the failures before
// any reader.

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "cli/read_back_file.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/json_checker.h"
#include "cli/tests/reader_id.h"
#include "session/settings_file_io.h"
#include "testsupport/programmed_reader.h"
#include "testsupport/reader_fleet_rig.h"
#include "testsupport/reader_rig.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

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
  Utf8Terminal() : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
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
      {"\n\r\t\x01\x1f\x7f", "\"\\n\\r\\t\\u0001\\u001f\\u007f\""},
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
    EXPECT_EQ(JsonString(c.text), c.json);
    EXPECT_EQ(JsonChecker::Problem(JsonString(c.text)), std::nullopt);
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
    EXPECT_EQ(JsonCodePageString(c.text), c.json);
  }
  EXPECT_EQ(JsonList({}), "[]");
  EXPECT_EQ(JsonList({"1", "\"a\"", "null"}), "[1, \"a\", null]");
}

TEST(JsonCheckerTest, RefusesWhatIsNotOneAsciiJsonValue) {
  for (const char* good : {"{}", "[]", " {\"a\": [1, -2, true, false, null, \"\\u00e9\"]}\n"}) {
    EXPECT_EQ(JsonChecker::Problem(good), std::nullopt) << good;
  }
  for (const char* bad : {"", "{", "{\"a\" 1}", "[1,]", "[1 2]", "\"\xc3\xa9\"", "\"a\nb\"",
                          "\"\\x\"", "\"\\u12\"", "{} {}", "01", "tru", "{a: 1}"}) {
    EXPECT_NE(JsonChecker::Problem(bad), std::nullopt) << bad;
  }
}

// A message or file name as the document writes it: the text msrctl printed, in the terminal's
// encoding (the system's code page on Windows), through msrctl's escaper. The escapes written out
// by hand in these tests check the escaper itself.
std::string Literal(const std::string& message) {
  return JsonString(message);
}

// The document's frame around its readers' entries.
std::string Document(const std::string& command, const std::string& file, int exitStatus,
                     const std::vector<std::string>& readers, const std::string& error) {
  std::string json = "{\n  \"command\": \"" + command +
                     "\",\n  \"file\": " + (file.empty() ? "null" : Literal(file)) +
                     ",\n  \"succeeded\": " + (exitStatus == 0 ? "true" : "false") +
                     ",\n  \"exitStatus\": " + std::to_string(exitStatus) + ",\n  \"readers\": [";
  for (std::size_t i = 0; i < readers.size(); ++i) {
    json += (i == 0 ? "\n    " : ",\n    ") + readers[i];
  }
  json += readers.empty() ? "]" : "\n  ]";
  return json + ",\n  \"error\": " + error + "\n}\n";
}

std::string Error(int status, const std::string& statusClass, const std::string& message) {
  return "{\"status\": " + std::to_string(status) + ", \"class\": \"" + statusClass +
         "\", \"message\": " + Literal(message) + "}";
}

// What msrctl wrote on standard error, without "msrctl: " and the line break.
std::string Message(const RunResult& run) {
  EXPECT_EQ(run.err.rfind("msrctl: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  return run.err.substr(8, run.err.size() - 9);
}

const std::vector<std::string> kAllWritten = {"keyboard layout table",
                                              "package prefix",
                                              "package suffix",
                                              "track 1 prefix",
                                              "track 1 suffix",
                                              "track 2 prefix",
                                              "track 2 suffix",
                                              "track 3 prefix",
                                              "track 3 suffix",
                                              "delimiter after a good read",
                                              "delimiter after a failed read",
                                              "track 1 error message",
                                              "track 2 error message",
                                              "track 3 error message",
                                              "decode settings"};

std::string Written(const std::vector<std::string>& names) {
  std::vector<std::string> literals;
  for (const std::string& name : names) literals.push_back(Literal(name));
  return "\"written\": " + JsonList(literals);
}

class MsrctlJsonTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments) {
    RunResult run = RunOnBus(rig_.bus, arguments);
    EXPECT_EQ(JsonChecker::Problem(run.out), std::nullopt) << run.out;
    return run;
  }

  TempFolder folder_;
  std::string map_ =
      folder_.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()))
          .string();
  testsupport::ReaderFleetRig rig_{3};
};

TEST_F(MsrctlJsonTest, UpdateAllGivesEachReaderWhatItWroteOrWhyNot) {
  rig_.devices[1]->RefuseSetFeature(5);

  const RunResult run = Run({"update", "--all", map_, "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const std::string refused =
      "update incomplete: the reader refused the package prefix (frame 40 00); not written: "
      "package prefix. Check the reader's connection and run the command again.";
  std::vector<std::string> partly = kAllWritten;
  partly.erase(partly.begin() + 1);
  const std::string summary = "readers updated from \"" + map_ +
                              "\": 2 of 3; not: sim:reader02. Their entries say why; run the "
                              "command again on one of them with --device PATH instead of --all.";
  EXPECT_EQ(run.out,
            Document("update", map_, kExitReaderFailed,
                     {"{\"path\": \"sim:reader01\", \"succeeded\": true, " + Written(kAllWritten) +
                          ", \"error\": null}",
                      "{\"path\": \"sim:reader02\", \"succeeded\": false, " + Written(partly) +
                          ", \"error\": " + Error(1, "reader", refused) + "}",
                      "{\"path\": \"sim:reader03\", \"succeeded\": true, " + Written(kAllWritten) +
                          ", \"error\": null}"},
                     Error(1, "reader", summary)));
  EXPECT_EQ(Message(run), summary);

  // All of them again: every reader writes everything, and the document says it succeeded.
  const RunResult again = Run({"update", "--all", map_, "--json"});
  EXPECT_EQ(again.exitStatus, kExitSuccess) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_NE(again.out.find("\"exitStatus\": 0,\n"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("\n  \"error\": null\n}\n"), std::string::npos) << again.out;
}

TEST_F(MsrctlJsonTest, UpdateOfOneReaderNamesTheReaderItFound) {
  const RunResult first = Run({"update", map_, "--json"});
  EXPECT_EQ(first.exitStatus, kExitSuccess) << first.err;
  EXPECT_EQ(first.out, Document("update", map_, kExitSuccess,
                                {"{\"path\": \"sim:reader01\", \"succeeded\": true, " +
                                 Written(kAllWritten) + ", \"error\": null}"},
                                "null"));

  const RunResult picked = Run({"--device", "sim:reader03", "update", map_, "--json"});
  EXPECT_EQ(picked.exitStatus, kExitSuccess) << picked.err;
  EXPECT_NE(picked.out.find("{\"path\": \"sim:reader03\", \"succeeded\": true"), std::string::npos)
      << picked.out;
}

TEST_F(MsrctlJsonTest, VerifyGivesEachDifferenceWithTheFileAndReaderValues) {
  ASSERT_EQ(Run({"update", map_, "--all", "--json"}).exitStatus, kExitSuccess);
  readersim::EmulatedReader& reader = rig_.Reader(1);
  ASSERT_TRUE(reader.OnSetFeature(testsupport::Frame131({0, 0x40, 2, 7}, "caf\xe9\x80\r\n")));
  ASSERT_TRUE(reader.OnSetFeature(
      testsupport::Frame131({0, 0x50, 0, 0, 1, 0, '%', '?', 0, 0, ';', '!', 3})));
  Bytes chunk = testsupport::SampleUpdateFrames()[1];
  chunk[9] ^= 1;
  ASSERT_TRUE(reader.OnSetFeature(chunk));

  const RunResult run = Run({"verify", "--all", map_, "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const std::string differences =
      "\"differences\": [{\"setting\": \"keyboard layout table\", \"key\": \"L\", \"file\": "
      "null, \"reader\": null}, {\"setting\": \"track 1 prefix\", \"key\": \"TK1P\", \"file\": "
      "\"T1<CR>\", \"reader\": \"caf\\u00e9\\u20ac<CR>\"}, {\"setting\": \"track 3 mode\", "
      "\"key\": \"TK3M\", \"file\": 2, \"reader\": 0}, {\"setting\": \"track 2 start sentinel\", "
      "\"key\": \"TK2SS\", \"file\": \"B\", \"reader\": \"\"}, {\"setting\": \"output order\", "
      "\"key\": \"OO\", \"file\": 4, \"reader\": 3}]";
  const std::string matches = ", \"succeeded\": true, \"differences\": [], \"error\": null}";
  const std::vector<std::string> lines = {
      "{\"path\": \"sim:reader01\"" + matches,
      "{\"path\": \"sim:reader02\", \"succeeded\": false, " + differences + ", \"error\": {"};
  std::istringstream document(run.out);
  std::vector<std::string> entries;
  for (std::string line; std::getline(document, line);) {
    if (line.rfind("    {", 0) != 0) continue;
    if (line.back() == ',') line.pop_back();
    entries.push_back(line.substr(4));
  }
  ASSERT_EQ(entries.size(), 3u) << run.out;
  EXPECT_EQ(entries[0], lines[0]);
  EXPECT_EQ(entries[1].substr(0, lines[1].size()), lines[1]);
  // The entry's message is the reader's line of the human output.
  EXPECT_NE(entries[1].find("\"status\": 1, \"class\": \"reader\", \"message\": \"differs: "
                            "keyboard layout table, track 1 prefix (file \\\"T1<CR>\\\", reader "
                            "\\\"caf"),
            std::string::npos)
      << entries[1];
  EXPECT_EQ(entries[2], "{\"path\": \"sim:reader03\"" + matches);

  // The one reader with differences alone, picked by its path.
  const RunResult one = Run({"--device", "sim:reader02", "verify", map_, "--json"});
  EXPECT_EQ(one.exitStatus, kExitReaderFailed);
  EXPECT_NE(one.out.find("{\"path\": \"sim:reader02\", \"succeeded\": false, " + differences),
            std::string::npos)
      << one.out;
  EXPECT_NE(one.out.find("\"error\": " + Error(1, "reader", Message(one)) + "\n}\n"),
            std::string::npos)
      << one.out;
}

TEST_F(MsrctlJsonTest, AReaderThatCannotBeOpenedHasItsNoReaderClass) {
  ASSERT_EQ(Run({"update", map_, "--all", "--json"}).exitStatus, kExitSuccess);
  rig_.bus->ClearLog();
  rig_.bus->afterCall = [this](const hidhost::SimCall& call) {
    // The third reader is unplugged once the list of readers has been taken.
    if (call.name == "DestroyDeviceList" && rig_.bus->CountCalls("DestroyDeviceList") == 1) {
      rig_.bus->SetPresent(rig_.places[2], false);
    }
  };

  const RunResult run = Run({"verify", map_, "--all", "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  EXPECT_NE(run.out.find("    {\"path\": \"sim:reader03\", \"succeeded\": false, \"error\": "
                         "{\"status\": 4, \"class\": \"no-reader\", \"message\": \""),
            std::string::npos)
      << run.out;
}

TEST_F(MsrctlJsonTest, RestoreAllCountsTheReportsEachReaderTook) {
  readersim::EmulatedReader source;
  testsupport::FillProgrammedData(source);
  const protocol::ReadBackStores stores = testsupport::DeviceReadBackStores(source);
  const std::string file = folder_.Write("source.readback", FormatReadBackFile(stores)).string();
  rig_.devices[2]->RefuseSetFeature(53);

  const RunResult run = Run({"restore", file, "--all", "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  const std::string written = "\"succeeded\": true, \"reportsWritten\": 53, \"error\": null}";
  EXPECT_NE(run.out.find("    {\"path\": \"sim:reader01\", " + written +
                         ",\n    {\"path\": "
                         "\"sim:reader02\", " +
                         written +
                         ",\n    {\"path\": \"sim:reader03\", \"succeeded\": false, "
                         "\"reportsWritten\": 52, \"error\": {\"status\": 1, "),
            std::string::npos)
      << run.out;

  // The read-back of a restored reader gives the file's rows, store by store.
  const RunResult readBack = Run({"--device", "sim:reader02", "read-back", "--json"});
  EXPECT_EQ(readBack.exitStatus, kExitSuccess) << readBack.err;
  // The stores' member names, in the order they are read.
  const std::vector<std::string> names = {"lowerKeys", "upperKeys", "language", "cardTexts",
                                          "decode"};
  std::string rows;
  for (std::size_t at = 0; at < names.size(); ++at) {
    std::vector<std::string> hex;
    for (const protocol::StoreRow& row : stores.Rows(protocol::kReadStores[at])) {
      hex.push_back(Literal(RowHex(row)));
    }
    rows += (rows.empty() ? "" : ", ") + Literal(names[at]) + ": " + JsonList(hex);
  }
  EXPECT_EQ(readBack.out,
            Document("read-back", "", kExitSuccess,
                     {"{\"path\": \"sim:reader02\", \"succeeded\": true, \"stores\": {" + rows +
                      "}, \"error\": null}"},
                     "null"));
}

TEST_F(MsrctlJsonTest, AReadBackThatStopsHasNoStores) {
  rig_.bus->Faults().refuseGetFeature = {45};

  const RunResult run = Run({"read-back", "--json"});

  EXPECT_EQ(run.exitStatus, kExitReaderFailed);
  EXPECT_EQ(run.out, Document("read-back", "", kExitReaderFailed,
                              {"{\"path\": \"sim:reader01\", \"succeeded\": false, \"stores\": "
                               "null, \"error\": " +
                               Error(1, "reader", Message(run)) + "}"},
                              Error(1, "reader", Message(run))));
}

TEST_F(MsrctlJsonTest, AFailureBeforeAnyReaderIsTheDocumentsErrorAndStandardErrorsLine) {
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
    auto empty = std::make_shared<hidhost::SimHidBus>();
    const RunResult run = RunOnBus(c.emptyBus ? empty : rig_.bus, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.out, Document(c.command, c.file, c.status, {},
                                Error(c.status, c.statusClass, Message(run))));
    EXPECT_EQ(JsonChecker::Problem(run.out), std::nullopt) << run.out;
    EXPECT_EQ(rig_.bus->CountCalls("SetFeature"), 0);
  }
}

}  // namespace
}  // namespace cli
