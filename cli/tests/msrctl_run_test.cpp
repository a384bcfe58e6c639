// msrctl run in-process on a simulated bus with the faults a process test cannot bring about:
// refused frames, a reader unplugged part-way, interfaces that cannot be opened or listed.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "build_config.h"
#include "cli/exit_status.h"
#include "cli/simulated_access.h"
#include "cli/terminal_text.h"
#include "cli/tests/in_process_run.h"
#include "cli/tests/reader_id.h"
#include "fileio/file_lock.h"
#include "readersim/reader_state_file.h"
#include "session/settings_file_io.h"
#include "testsupport/reader_rig.h"
#include "testsupport/recording_sim_device.h"
#include "testsupport/temp_folder.h"
#include "testsupport/update_fixture.h"

namespace cli {
namespace {

using testing::RunOnBus;
using testing::RunResult;
using testsupport::TempFolder;

// A failure is exactly one line on standard error, and nothing on standard output.
void ExpectOneFailureLine(const RunResult& run, int status, const std::string& part) {
  // Checking the status first keeps a wrong exit class apart from wrong wording: the same text
  // under another status still fails here.
  EXPECT_EQ(run.exitStatus, status);
  EXPECT_EQ(run.out, "");
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test.
  EXPECT_EQ(run.err.rfind("msrctl: ", 0), 0u) << run.err;
  // The first line break must also be the last character, which rules out a second line and a
  // missing final break. On an empty text both sides would be the largest size value and compare
  // equal, so it is the prefix check above that catches an empty standard error.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // The part may stand anywhere in the line, so callers pass an excerpt. Where an excerpt runs on
  // to the next sentence, such as "Check", it also proves that the list before it ends there.
  EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}

// Plugs an interface with its own recording device into the bus and returns the place the bus gave
// it, which callers hand to DeviceFaults to make this one interface fail. Without a location the
// port and serial number stay empty, and the devices command then shows them as "-" or null.
std::size_t AddInterface(hidhost::SimHidBus& bus, const std::string& path, std::uint16_t vendor,
                         std::uint16_t product, std::uint16_t featureLength,
                         hidhost::InterfaceLocation location = {}) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.usbPort = location.usbPort;
  config.serialNumber = location.serialNumber;
  // The last value is the version in hexadecimal digits: 0x0211 is listed as 2.11 by the devices
  // command.
  config.attributes = {12, vendor, product, 0x0211};
  // A length of 0 makes an interface without feature reports, which the commands must turn down
  // even when the vendor and product match the reader.
  config.caps.FeatureReportByteLength = featureLength;
  config.device = std::make_shared<testsupport::RecordingSimDevice>();
  return bus.AddDevice(std::move(config));
}

// Gives each update test a settings file on disk and a bus with one reader attached. The test
// framework builds the fixture anew for each test, so faults armed on the bus in one test do not
// reach another.
class MsrctlUpdateTest : public ::testing::Test {
 protected:
  // Runs the update command with the sample file on whichever bus is passed, not necessarily the
  // fixture's own. Extra options go after the file name.
  RunResult Update(const std::shared_ptr<hidhost::SimHidBus>& bus,
                   std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments{"update", map_.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunOnBus(bus, arguments);
  }

  // Must stay declared above the map path: members are initialised in declaration order, and the
  // path's initialiser writes into this folder.
  TempFolder folder_;
  std::filesystem::path map_ =
      folder_.Write("sample.map", session::FormatSettingsFile(testsupport::SampleUpdateSettings()));
  // 131 bytes is the report length the reader's commands need; a test of another length or of
  // several faults builds its own bus instead.
  readersim::SimulatedReaderBus sim_ = testsupport::MakeBus(131);
};

TEST_F(MsrctlUpdateTest, EveryFrameAcceptedIsOneLineOnStandardOutput) {
  const RunResult run = Update(sim_.bus);
  EXPECT_EQ(run.exitStatus, kExitSuccess);
  EXPECT_EQ(run.err, "");
  // The whole text is compared, so any change to the summary's wording shows up here.
  EXPECT_EQ(run.out, "Updated the reader from \"" + map_.string() +
                         "\": keyboard layout table, 13 card texts and decode settings.\n");
  // Compares content and order of the frames, so an extra, missing or swapped frame fails as well
  // as a wrong byte.
  EXPECT_EQ(sim_.bus->SetFeatureReports(), testsupport::SampleUpdateFrames());
}

// The update sends 18 frames: requests 1 to 4 are the language table (30 00 to 30 03), 5 to 17 the
// 13 card texts (40 00 to 40 0c) and 18 the decode settings. Request 8 is therefore the fourth
// card text, frame 40 03, and request 13 is frame 40 08. A refusal lists just the refused part as
// not written, because the update goes on with the parts after it.
TEST_F(MsrctlUpdateTest, ARefusedFrameIsNamedWithWhatWasNotWritten) {
  struct Case {
    int refusedRequest;  // 1-based, of the eighteen
    std::string named;
  };
  // The numbers cover the language table, two places among the card texts and the last frame. A
  // refusal inside the language table is reported for its four frames as a whole, not for the
  // single frame.
  const std::vector<Case> cases = {
      {2,
       "the reader refused the language table (frames 30 00 to 30 03); not written: language "
       "table. Check"},
      {8,
       "the reader refused the track 1 suffix (frame 40 03); not written: track 1 suffix. "
       "Check"},
      {13,
       "the reader refused the delimiter after a good read (frame 40 08); not written: "
       "delimiter after a good read."},
      {18, "the reader refused the decode settings (frame 50 00); not written: decode settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusedRequest);
    // A new bus for each case starts the request count at zero; on a shared one the refused number
    // would be counted on from the previous run.
    readersim::SimulatedReaderBus bus = testsupport::MakeBus(131);
    bus.bus->Faults().refuseSetFeature = {c.refusedRequest};
    const RunResult run = Update(bus.bus);
    // With the prefix included, the excerpt pins the line from its first character up to the end
    // of the named part.
    ExpectOneFailureLine(run, kExitReaderFailed, "msrctl: update incomplete: " + c.named);
  }
}

TEST_F(MsrctlUpdateTest, AReaderUnpluggedPartWaySaysWhatWasNotWritten) {
  // Unplugged right after the third card text went out.
  sim_.bus->afterCall = [this](const hidhost::SimCall& call) {
    // Seven set-feature calls are the four language frames plus three card texts. The hook runs
    // after the call, so the seventh frame still arrives and the first text reported as missing is
    // the fourth, the track 1 suffix.
    if (call.name == "SetFeature" && sim_.bus->CountCalls("SetFeature") == 7) {
      // From here on the reader cannot be found again, so the command stops and lists all that
      // remains: ten card texts and the decode settings. A mere refusal, in contrast, lists one
      // part.
      sim_.bus->SetPresent(sim_.place, false);
    }
  };
  const RunResult run = Update(sim_.bus);
  ExpectOneFailureLine(run, kExitReaderFailed,
                       "the reader could not be found again during the command; not "
                       "written: track 1 suffix, track 2 prefix, track 2 suffix, track 3 prefix, "
                       "track 3 suffix, delimiter after a good read, delimiter after a failed "
                       "read, track 1 error message, track 2 error message, track 3 error "
                       "message, decode settings. Attach the reader");
}

// A reader whose reports are too short is found and recognised, so the outcome is a reader failure
// and not the status for a missing reader.
TEST_F(MsrctlUpdateTest, AReaderWithShortReportsGetsNothingAndSaysWhy) {
  readersim::SimulatedReaderBus shortReports = testsupport::MakeBus(65);
  const RunResult run = Update(shortReports.bus);
  ExpectOneFailureLine(run, kExitReaderFailed,
                       "feature reports are 65 bytes long, but its commands need 131 bytes");
  // The length has to be checked before the first frame, since a partial update would leave the
  // reader with mixed settings.
  EXPECT_TRUE(shortReports.bus->SetFeatureReports().empty());
}

// Each case builds a bus on which no usable reader can be picked, and the command must end with
// the no-reader status before it sends a set-feature request. The messages differ because the user
// has to do something different in each situation.
TEST_F(MsrctlUpdateTest, NoReaderOrAPickedInterfaceThatIsNotOneSendsNothing) {
  struct Case {
    const char* name;
    // Fills the empty bus and arms its faults before the command runs. The lambdas capture the two
    // identifiers by reference, which is sound because the cases are run inside this same
    // function.
    std::function<void(hidhost::SimHidBus&)> plug;
    std::vector<std::string> options;
    std::string named;
  };
  const std::uint16_t vendor = buildconfig::READER_VENDOR_ID;
  const std::uint16_t product = buildconfig::READER_PRODUCT_ID;
  const std::vector<Case> cases = {
      {"empty bus",
       [](hidhost::SimHidBus&) {},
       {},
       "no card reader (" + testing::ReaderIdText() + ") was found. Attach the reader"},
      {"interface that cannot be opened nor told without an open",
       [&](hidhost::SimHidBus& bus) {
         const auto place = AddInterface(bus, "/dev/hidraw7", vendor, product, 131);
         // Both faults are needed. With the open failing but the identity readable, the interface
         // would be named as an attached reader that could not be opened; with the identity hidden
         // too, it can merely be counted as a possible one.
         bus.DeviceFaults(place).openFails = true;
         bus.DeviceFaults(place).identityHidden = true;
       },
       {},
       "no card reader (" + testing::ReaderIdText() +
           ") was found, and 1 HID interface(s) could "
           "not be opened to see whether it is one. Check that you may use them"},
      {"reader without a feature report length",
       [&](hidhost::SimHidBus& bus) { AddInterface(bus, "/dev/hidraw3", vendor, product, 0); },
       {},
       "the card reader (" + testing::ReaderIdText() +
           ") at \"/dev/hidraw3\" reports no "
           "feature report length, so no command can be sent to it."},
      {"first reader interface without feature reports, another one with them",
       [&](hidhost::SimHidBus& bus) {
         // The first matching interface has no feature reports while a later one has. The command
         // does not switch to the later one by itself but names it for --device. The foreign
         // interface between them must not appear in that list, although it has feature reports.
         AddInterface(bus, "/dev/hidraw3", vendor, product, 0);
         AddInterface(bus, "/dev/hidraw4", 0x1234, 0xabcd, 8);
         AddInterface(bus, "/dev/hidraw5", vendor, product, 131);
       },
       {},
       "reports no feature report length, so no command can be sent to it. The reader has other "
       "interfaces (/dev/hidraw5): name the one that carries its commands with --device PATH, "
       "as \"msrctl devices\" lists them."},
      {"connection that cannot be prepared",
       [&](hidhost::SimHidBus& bus) {
         AddInterface(bus, "/dev/hidraw0", vendor, product, 131);
         // This fault belongs to the bus and not to one interface: the reader is found, but the
         // connection to it cannot be set up. No reason is given here, so the message ends after
         // the failed call.
         bus.Faults().createEventFails = true;
       },
       {},
       "the connection to the reader could not be prepared (CreateEvent Failed)"},
      {"connection that cannot be prepared, with the system's reason",
       [&](hidhost::SimHidBus& bus) {
         AddInterface(bus, "/dev/hidraw0", vendor, product, 131);
         bus.Faults().createEventFails = true;
         // With a reason set, its text and number are added inside the same brackets.
         bus.Faults().createEventReason = hidhost::SystemReason{24, "Too many open files"};
       },
       {},
       "the connection to the reader could not be prepared (CreateEvent Failed: Too many open "
       "files, error 24)"},
      {"path of no interface",
       [&](hidhost::SimHidBus& bus) { AddInterface(bus, "/dev/hidraw0", vendor, product, 131); },
       {"--device", "/dev/hidraw9"},
       "no HID interface has the path \"/dev/hidraw9\""},
      {"path of another device",
       [&](hidhost::SimHidBus& bus) {
         AddInterface(bus, "/dev/hidraw0", vendor, product, 131);
         // A usable reader is attached as well, so this shows that an explicit path is not quietly
         // replaced by the reader found elsewhere.
         AddInterface(bus, "/dev/hidraw1", 0x1234, 0xabcd, 8);
       },
       {"--device", "/dev/hidraw1"},
       "the HID interface \"/dev/hidraw1\" is 1234:abcd, not the card reader (" +
           testing::ReaderIdText() + ")"},
      {"path of a reader that cannot be opened",
       [&](hidhost::SimHidBus& bus) {
         AddInterface(bus, "/dev/hidraw0", vendor, product, 131);
         // Just the second reader fails to open. The first would work, yet the command must report
         // the picked one and not fall back.
         bus.DeviceFaults(AddInterface(bus, "/dev/hidraw1", vendor, product, 131)).openFails = true;
       },
       {"--device", "/dev/hidraw1"},
       "is attached at \"/dev/hidraw1\", but it could not be opened."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts empty and not from the fixture's bus, whose attached reader would be found in the
    // cases that expect none.
    auto bus = std::make_shared<hidhost::SimHidBus>();
    c.plug(*bus);
    const RunResult run = Update(bus, c.options);
    ExpectOneFailureLine(run, kExitNoReader, c.named);
    // The status alone would not prove this: a command could send a frame and still end with the
    // same error.
    EXPECT_EQ(bus->CountCalls("SetFeature"), 0);
  }
}

// Compares the complete error text, because the advice is the point: access rights lead to the
// udev rule, while an open that fails for other reasons leads to closing programs or plugging in
// again.
TEST_F(MsrctlUpdateTest, AnAttachedReaderThisUserCannotUseIsNamedWithTheFix) {
  struct Case {
    const char* name;
    // A plain function pointer is enough here because the lambdas capture nothing.
    void (*arm)(hidhost::SimDeviceFaults&);
    std::vector<std::string> options;
    std::string named;
  };
  // Shared start of the expected texts. It names the path of the second interface plugged in
  // below, so the two have to be changed together.
  const std::string attached =
      "msrctl: the card reader (" + testing::ReaderIdText() + ") is attached at \"/dev/hidraw4\", ";
  // Ends with the line break because the cases compare the whole of standard error, not an
  // excerpt.
  const std::string fix =
      " Give this user access with the reader's udev rule (README, \"Linux: access to the "
      "reader\"), then unplug the reader, plug it in again and run the command again.\n";
  const std::vector<Case> cases = {
      {"open refused for permission",
       [](hidhost::SimDeviceFaults& f) { f.permissionDenied = true; },
       {},
       attached + "but this user may not open it." + fix},
      {"picked with --device",
       [](hidhost::SimDeviceFaults& f) { f.permissionDenied = true; },
       {"--device", "/dev/hidraw4"},
       attached + "but this user may not open it." + fix},
      {"query-only open whose reports are refused",
       [](hidhost::SimDeviceFaults& f) { f.onlyQueryOnly = true; },
       {},
       attached + "but this user may only read it, and configuring it needs writing." + fix},
      {"open fails though permitted",
       [](hidhost::SimDeviceFaults& f) { f.openFails = true; },
       {},
       attached +
           "but it could not be opened. Close any program that holds it, or unplug the reader, "
           "plug it in again and run the command again.\n"},
      {"open fails with the system's reason",
       [](hidhost::SimDeviceFaults& f) {
         // The flag makes the open fail and the reason just adds to the message; the case before
         // this one sets the flag alone and gets no brackets.
         f.openFails = true;
         f.openReason = hidhost::SystemReason{16, "Device or resource busy"};
       },
       {},
       attached +
           "but it could not be opened (Device or resource busy, error 16). Close any program "
           "that holds it, or unplug the reader, plug it in again and run the command again.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bus = std::make_shared<hidhost::SimHidBus>();
    // A foreign interface stands ahead of the reader, so the search has to pass over it and report
    // the reader at the second path.
    AddInterface(*bus, "/dev/hidraw0", 0x046d, 0xc52b, 20);
    // The reader is added first and its faults are armed through the returned place, before the
    // command opens anything.
    c.arm(bus->DeviceFaults(AddInterface(*bus, "/dev/hidraw4", buildconfig::READER_VENDOR_ID,
                                         buildconfig::READER_PRODUCT_ID, 131)));
    const RunResult run = Update(bus, c.options);
    EXPECT_EQ(run.exitStatus, kExitNoReader);
    EXPECT_EQ(run.out, "");
    // Equality also proves that there is one line and no more, since the expected text holds a
    // single line break at its end.
    EXPECT_EQ(run.err, c.named);
    // One search, nothing sent, nothing left open.
    EXPECT_EQ(bus->CountCalls("SetFeature") + bus->CountCalls("GetFeature"), 0);
    // A failed open must still release the handles and the device list that the search took.
    EXPECT_EQ(bus->OpenHandles(), 0);
    EXPECT_EQ(bus->OpenLists(), 0);
  }
}

// The counterpart of the query-only case above: there the reports are refused and the update
// fails, here a node opened without write access still carries them. Read-only access alone is
// therefore no ground to give up.
TEST_F(MsrctlUpdateTest, AReadOnlyNodeThatCarriesReportsIsConfigured) {
  sim_.bus->DeviceFaults(sim_.place).readOnlyNode = true;
  const RunResult run = Update(sim_.bus);
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(sim_.bus->SetFeatureReports(), testsupport::SampleUpdateFrames());
  // There must be as many query-only opens as ordinary ones, since the ordinary open does not
  // succeed on this node.
  EXPECT_EQ(sim_.bus->CountCalls("OpenPath"), sim_.bus->CountCalls("OpenPathQueryOnly"));
  EXPECT_EQ(sim_.bus->OpenHandles(), 0);
}

// Both interfaces are working readers with the same identifiers, so the path given on the command
// line is all that tells them apart.
TEST_F(MsrctlUpdateTest, APickedReaderIsUsedAndTheOtherLeftAlone) {
  auto bus = std::make_shared<hidhost::SimHidBus>();
  AddInterface(*bus, "/dev/hidraw0", buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID,
               131);
  // Set up by hand and not through AddInterface, which keeps its device to itself: the test needs
  // this pointer to see what the second reader received.
  const auto second = std::make_shared<testsupport::RecordingSimDevice>();
  hidhost::SimDeviceConfig config;
  config.path = "/dev/hidraw1";
  config.attributes = {12, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID, 1};
  config.caps.FeatureReportByteLength = 131;
  config.device = second;
  // The device is shared with the bus, so the frames it takes are visible through the pointer kept
  // above.
  bus->AddDevice(config);

  const RunResult run = Update(bus, {"--device", "/dev/hidraw1"});

  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(second->received, testsupport::SampleUpdateFrames());
  // The bus counts the frames of both readers. If its total equals what the second one received,
  // none went to the first.
  EXPECT_EQ(bus->SetFeatureReports().size(), second->received.size());
}

// A refused request and a refused answer are different faults, so each case arms one of them.
// After the refused language request just that table is missing; after the refused card-text
// answer the decode settings count as not read too.
TEST(MsrctlReadBackTest, ARefusedReadWritesNoFileAndNamesWhatWasNotRead) {
  struct Case {
    const char* name;
    int refusedSet;  // 1-based set-feature; 0 for none
    int refusedGet;  // 1-based get-feature; 0 for none
    std::string named;
  };
  const std::vector<Case> cases = {
      {"language request", 3, 0,
       "read-back incomplete: the reader refused the language table (frame 80 00); not read: "
       "language table. Check"},
      // Answers 1 to 40 are the key texts; the 45th is the first card-text answer.
      {"card-text answer", 0, 45,
       "read-back incomplete: the reader refused the card texts (frame 90 00); not read: card "
       "texts, decode settings. Check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
    // Zero arms nothing. The check keeps a 0 from being entered as a request number.
    if (c.refusedSet > 0) sim.bus->Faults().refuseSetFeature = {c.refusedSet};
    if (c.refusedGet > 0) sim.bus->Faults().refuseGetFeature = {c.refusedGet};
    const auto out = folder.path() / "out.readback";
    ExpectOneFailureLine(RunOnBus(sim.bus, {"read-back", "--out", out.string()}), kExitReaderFailed,
                         c.named);
    // The output file must not appear at all, as an incomplete one could later be taken for a full
    // backup and restored.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// Restore stops at the first refused report, unlike update, which goes on. With report 6 refused,
// 5 of 53 are written and the rest are not sent, which is why the message warns of a mix of old
// and new data.
TEST(MsrctlRestoreTest, AReportRefusedPartWaySaysHowManyWereWritten) {
  TempFolder folder;
  readersim::SimulatedReaderBus source = testsupport::MakeBus(131);
  const auto file = folder.path() / "saved.readback";
  // A real read-back supplies the file, so it has the form restore expects. The test stops here if
  // that fails, since what follows depends on the file.
  ASSERT_EQ(RunOnBus(source.bus, {"read-back", "--out", file.string()}).exitStatus, kExitSuccess);

  // A second bus keeps the requests made by the read-back out of the count, so that the sixth
  // request is the sixth stored report.
  readersim::SimulatedReaderBus target = testsupport::MakeBus(131);
  target.bus->Faults().refuseSetFeature = {6};
  ExpectOneFailureLine(RunOnBus(target.bus, {"restore", file.string()}), kExitReaderFailed,
                       "restore incomplete: the reader refused the stored report 6 of 53; "
                       "written: 5 of the 53 stored reports, so the reader may now hold a mix "
                       "of its earlier data and the file's. Check");

  // The edge case of zero written reports: the reader still holds its earlier data, so the message
  // says that nothing was written and not "0 of the 53".
  readersim::SimulatedReaderBus refusesFirst = testsupport::MakeBus(131);
  refusesFirst.bus->Faults().refuseSetFeature = {1};
  ExpectOneFailureLine(RunOnBus(refusesFirst.bus, {"restore", file.string()}), kExitReaderFailed,
                       "the reader refused the stored report 1 of 53; nothing was written.");
}

// In the key frames the first byte tells the layer, 20 for upper and 10 for lower, and the second
// is the key: key 5 upper is 20 05, key 9 lower is 10 09. When both layers are given and the upper
// one is refused, the lower one is not listed as unwritten.
TEST(MsrctlKeysAndLcdTest, ARefusedFrameOrAnswerIsNamed) {
  struct Case {
    std::vector<std::string> arguments;
    int refusedSet;  // 1-based set-feature; 0 for none
    int refusedGet;  // 1-based get-feature; 0 for none
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"keys", "--key", "5", "--upper", "a", "--lower", "b"},
       1,
       0,
       "keys incomplete: the reader refused the upper-layer text of key 5 (frame 20 05); not "
       "written: upper-layer text of key 5. Check"},
      {{"keys", "--key", "9", "--lower", "b"},
       1,
       0,
       "the reader refused the lower-layer text of key 9 (frame 10 09); not written: "
       "lower-layer text of key 9."},
      {{"lcd", "backlight", "off"},
       1,
       0,
       "display command not carried out: the reader refused the backlight switch (frame b0 05)."},
      {{"lcd", "read-text"},
       0,
       1,
       "display command not carried out: the reader refused the answer to the display read "
       "(frame b0 04)."},
  };
  for (const Case& c : cases) {
    // The expected text serves as the label of the case, as these cases have no name of their own.
    SCOPED_TRACE(c.named);
    readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
    if (c.refusedSet > 0) sim.bus->Faults().refuseSetFeature = {c.refusedSet};
    if (c.refusedGet > 0) sim.bus->Faults().refuseGetFeature = {c.refusedGet};
    ExpectOneFailureLine(RunOnBus(sim.bus, c.arguments), kExitReaderFailed, c.named);
  }
}

TEST(MsrctlKeysAndLcdTest, ALineBreakInTheDisplayTextIsSentAsCrLf) {
  readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
  // Seven characters are given, but the line break becomes two bytes, so 8 are sent and the
  // message reports 8.
  const RunResult run = RunOnBus(sim.bus, {"lcd", "write", "top\nlow"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Wrote 8 characters to the display.\n");
  // Stops the test when nothing was sent, because taking the front of an empty list would be
  // undefined.
  ASSERT_EQ(sim.bus->SetFeatureReports().size(), 1u);
  // The first four bytes come before the text, the fourth being its length of 8. Together with the
  // text that makes the 12 bytes compared; the rest of the report is not looked at.
  const std::vector<std::uint8_t> frame = sim.bus->SetFeatureReports().front();
  EXPECT_EQ(
      std::vector<std::uint8_t>(frame.begin(), frame.begin() + 12),
      (std::vector<std::uint8_t>{0x00, 0xB0, 0x02, 8, 't', 'o', 'p', 0x0D, 0x0A, 'l', 'o', 'w'}));
  // The second row starts at its first cell, as in the window.
  EXPECT_EQ(sim.reader->Display().Row(1).substr(0, 3), "low");
}

// No fault is armed: the simulated reader itself refuses the position. Row 5 and column 30 lie
// within the 0 to 255 that the command line accepts, so the error comes from the reader and not
// from the argument check.
TEST(MsrctlKeysAndLcdTest, ACursorOffTheDisplayIsRefusedWithAdviceOnThePosition) {
  readersim::SimulatedReaderBus sim = testsupport::MakeBus(131);
  const RunResult run = RunOnBus(sim.bus, {"lcd", "cursor", "5", "30"});
  ExpectOneFailureLine(run, kExitReaderFailed,
                       "display command not carried out: the reader refused the cursor move "
                       "(frame b0 01). The display has rows 0 and 1 and columns 0 to 19: give a "
                       "position on it.");
  // Checking the cable would not help with a wrong position, so advice about the connection must
  // not appear in this message.
  EXPECT_EQ(run.err.find("connection"), std::string::npos) << run.err;
}

TEST(MsrctlKeysAndLcdTest, TextTheReaderCannotTakeIsRefusedBeforeAnythingIsSent) {
  // The cases pass UTF-8 bytes, so the encoding has to be set before the commands read their
  // arguments.
  UseTerminalEncoding();
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  };
  // The limits apply to the bytes sent, not to the characters typed. For a key, 127 letters and a
  // line break make 127 + 2 = 129, over the 127 allowed. For the display, 123 letters and a line
  // break make 125, one over the 124 allowed, although the typed text has just 124 characters.
  const std::vector<Case> cases = {
      {{"keys", "--key", "1", "--upper", "ok", "--lower", "K\xce\xa9"},
       "--lower: the character U+03A9 of \"K\xce\xa9\" has no byte in the reader's code page"},
      {{"keys", "--key", "1", "--upper", std::string(127, 'a') + "\n"},
       "--upper: the text takes 129 bytes (a line break takes two); a key holds at most 127."},
      {{"lcd", "write", "\xe2\x86\x92"}, "lcd write: the character U+2192"},
      {{"lcd", "write", std::string(125, 'a')},
       "lcd write: the text takes 125 bytes (a line break takes two); one display command "
       "carries at most 124."},
      {{"lcd", "write", std::string(123, 'a') + "\n"},
       "lcd write: the text takes 125 bytes (a line break takes two); one display command "
       "carries at most 124."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // The bus is empty on purpose: a command that looked for the reader before checking the text
    // would end with the no-reader status and not the usage one.
    const auto bus = std::make_shared<hidhost::SimHidBus>();
    ExpectOneFailureLine(RunOnBus(bus, c.arguments), kExitUsage, c.named);
    EXPECT_EQ(bus->CountCalls("OpenDeviceList"), 0);
  }
}

// The document of devices --json: `interfaces` the list as it stands in it, `error` as JSON.
std::string DevicesDocument(const std::string& interfaces, const std::string& error) {
  // The error text alone decides the outcome: the JSON word null means success with status 0,
  // anything else failure with status 4. A caller cannot ask for a failure without an error
  // object.
  const bool succeeded = error == "null";
  return std::string("{\n  \"command\": \"devices\",\n  \"file\": null,\n  \"succeeded\": ") +
         (succeeded ? "true" : "false") + ",\n  \"exitStatus\": " + (succeeded ? "0" : "4") +
         ",\n  \"interfaces\": " + interfaces + ",\n  \"error\": " + error + "\n}\n";
}

// No interface is a valid answer, not an error: the table says so in a sentence and the JSON has
// an empty list.
TEST(MsrctlDevicesTest, AnEmptyBusListsNoInterfaceAndSucceeds) {
  const auto bus = std::make_shared<hidhost::SimHidBus>();
  const RunResult table = RunOnBus(bus, {"devices"});
  EXPECT_EQ(table.exitStatus, kExitSuccess);
  EXPECT_EQ(table.out, "No HID interfaces are present.\n");
  EXPECT_EQ(table.err, "");

  const RunResult json = RunOnBus(bus, {"devices", "--json"});
  EXPECT_EQ(json.exitStatus, kExitSuccess);
  EXPECT_EQ(json.out, DevicesDocument("[]", "null"));
}

// Six interfaces cover the ways an entry can be incomplete: one without a serial number, a
// complete reader, one that hides its identity, one without a readable path, a reader that may not
// be opened and a reader that is read-only.
TEST(MsrctlDevicesTest, EveryInterfaceIsListedWithTheReaderMarked) {
  const auto bus = std::make_shared<hidhost::SimHidBus>();
  AddInterface(*bus, "/dev/hidraw0", 0x046d, 0xc52b, 20, {"3-1", ""});
  AddInterface(*bus, "/dev/hidraw1", buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID,
               131, {"1-2.3", "A1B2"});
  // With access denied and the identity hidden nothing but the path is known, so the row shows
  // dashes and cannot be marked as a reader.
  const auto hidden = AddInterface(*bus, "/dev/hidraw2", 1, 2, 3);
  bus->DeviceFaults(hidden).permissionDenied = true;
  bus->DeviceFaults(hidden).identityHidden = true;
  // Without a path there is nothing to list. The table counts this interface in its last line, and
  // the JSON list below leaves it out.
  bus->DeviceFaults(AddInterface(*bus, "/dev/hidraw3", 1, 2, 3)).pathUnreadable = true;
  // Access is denied here too, but the identity is not hidden, so the row still has its ID and is
  // marked as a reader. Version and feature length need an open and stay empty.
  bus->DeviceFaults(AddInterface(*bus, "/dev/hidraw4", buildconfig::READER_VENDOR_ID,
                                 buildconfig::READER_PRODUCT_ID, 131))
      .permissionDenied = true;
  // A read-only node can still be queried, so its version and feature length are shown and just
  // the access column differs.
  bus->DeviceFaults(AddInterface(*bus, "/dev/hidraw5", buildconfig::READER_VENDOR_ID,
                                 buildconfig::READER_PRODUCT_ID, 131))
      .readOnlyNode = true;

  const RunResult table = RunOnBus(bus, {"devices"});
  EXPECT_EQ(table.exitStatus, kExitSuccess);
  const std::string id = testing::ReaderIdText();
  // The column widths follow the longest entry, so a longer path or port in the setup above shifts
  // the spacing in every row.
  EXPECT_EQ(table.out,
            "PATH          ID         VERSION  FEATURE  ACCESS      PORT   SERIAL\n"
            "/dev/hidraw0  046d:c52b  2.11     20       read-write  3-1    -\n"
            "/dev/hidraw1  " +
                id +
                "  2.11     131      read-write  1-2.3  A1B2    card reader\n"
                "/dev/hidraw2  -          -        -        none        -      -       cannot be "
                "opened\n"
                "/dev/hidraw4  " +
                id +
                "  -        -        none        -      -       card reader, cannot be opened\n"
                "/dev/hidraw5  " +
                id +
                "  2.11     131      read-only   -      -       card reader\n"
                "1 more HID interface(s) are present whose path could not be read.\n");

  const RunResult json = RunOnBus(bus, {"devices", "--json"});
  EXPECT_EQ(json.exitStatus, kExitSuccess);
  // The ID text is two groups of four digits with a colon between them: the first four characters
  // are the vendor, and the product starts at index 5, after the colon.
  const std::string readerIds =
      "\"vendorId\": \"" + id.substr(0, 4) + "\", \"productId\": \"" + id.substr(5) + "\"";
  EXPECT_EQ(
      json.out,
      DevicesDocument(
          "[\n"
          "    {\"path\": \"/dev/hidraw0\", \"opened\": true, \"access\": \"read-write\", "
          "\"vendorId\": \"046d\", \"productId\": \"c52b\", \"version\": \"2.11\", "
          "\"featureReportLength\": 20, \"usbPort\": \"3-1\", \"serialNumber\": null, "
          "\"reader\": false},\n"
          "    {\"path\": \"/dev/hidraw1\", \"opened\": true, \"access\": \"read-write\", " +
              readerIds +
              ", \"version\": \"2.11\", \"featureReportLength\": 131, \"usbPort\": \"1-2.3\", "
              "\"serialNumber\": \"A1B2\", \"reader\": true},\n"
              "    {\"path\": \"/dev/hidraw2\", \"opened\": false, \"access\": \"none\", "
              "\"vendorId\": null, \"productId\": null, \"version\": null, "
              "\"featureReportLength\": null, \"usbPort\": null, \"serialNumber\": null, "
              "\"reader\": false},\n"
              "    {\"path\": \"/dev/hidraw4\", \"opened\": false, \"access\": \"none\", " +
              readerIds +
              ", \"version\": null, \"featureReportLength\": null, \"usbPort\": null, "
              "\"serialNumber\": null, \"reader\": true},\n"
              "    {\"path\": \"/dev/hidraw5\", \"opened\": true, \"access\": \"read-only\", " +
              readerIds +
              ", \"version\": \"2.11\", \"featureReportLength\": 131, \"usbPort\": null, "
              "\"serialNumber\": null, \"reader\": true}\n"
              "  ]",
          "null"));
  // Listing must not change any device, so neither form of the command may send a report.
  EXPECT_EQ(bus->CountCalls("SetFeature"), 0);
}

// Two different failures: no list at all, which prints nothing but the error, and a list that
// breaks off, which still prints what was found before it.
TEST(MsrctlDevicesTest, AListTheSystemDoesNotGiveInFullFails) {
  const auto noList = std::make_shared<hidhost::SimHidBus>();
  noList->Faults().deviceListFails = true;
  ExpectOneFailureLine(RunOnBus(noList, {"devices"}), kExitNoReader,
                       "the system did not give the list of HID interfaces");

  const auto broken = std::make_shared<hidhost::SimHidBus>();
  AddInterface(*broken, "/dev/hidraw0", 1, 2, 3);
  AddInterface(*broken, "/dev/hidraw1", 1, 2, 3);
  // The positions count from 0, so the first interface is listed and the second fails, which gives
  // the "1 listed" in the message.
  broken->Faults().enumerationFailsAt = {1};
  const RunResult run = RunOnBus(broken, {"devices"});
  EXPECT_EQ(run.exitStatus, kExitNoReader);
  // The one-line helper does not fit here, as it demands an empty standard output while this run
  // keeps the part of the list it has.
  EXPECT_NE(run.out.find("/dev/hidraw0"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("after the 1 listed, so the list may be incomplete"), std::string::npos)
      << run.err;

  // With --json each failure is a document too, with what was listed.
  const RunResult noListJson = RunOnBus(noList, {"devices", "--json"});
  // The faults stay armed on both buses, so the second runs meet the same failures as the first.
  EXPECT_EQ(noListJson.exitStatus, kExitNoReader);
  EXPECT_EQ(noListJson.out,
            DevicesDocument("[]",
                            "{\"status\": 4, \"class\": \"no-reader\", \"message\": "
                            "\"the system did not give the list of HID interfaces. Run "
                            "the command again.\"}"));
  const RunResult brokenJson = RunOnBus(broken, {"devices", "--json"});
  EXPECT_EQ(brokenJson.exitStatus, kExitNoReader);
  // Three excerpts stand in for the whole document: its start, the entry already listed and the
  // error object.
  EXPECT_EQ(brokenJson.out.rfind("{\n  \"command\": \"devices\"", 0), 0u) << brokenJson.out;
  EXPECT_NE(brokenJson.out.find("    {\"path\": \"/dev/hidraw0\""), std::string::npos);
  EXPECT_NE(brokenJson.out.find("\"class\": \"no-reader\", \"message\": \"the system failed"),
            std::string::npos)
      << brokenJson.out;
}

// A mistake in the arguments must be found before any device is looked for, and the message must
// name the word or the missing value at fault.
TEST(MsrctlUsageTest, AnInvalidCommandLineIsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  };
  // Some command lines appear twice, once with the offending word alone and once with the full
  // wording. Range limits are tried one past their end: 128 for a key, where 127 is the last, and
  // 256 for a column, where 255 is.
  const std::vector<Case> cases = {
      {{}, "no command given"},
      {{"frobnicate"}, "frobnicate"},
      {{"update"}, "FILE.map is required"},
      {{"update", "a.map", "--colour"}, "--colour"},
      {{"devices", "--json", "extra"}, "extra"},
      {{"help", "frobnicate"}, "there is no command \"frobnicate\""},
      {{"restore"}, "FILE is required"},
      {{"read-back", "--out"}, "--out"},
      {{"keys", "--upper", "a"}, "--key is required"},
      {{"keys", "--key", "128", "--upper", "a"}, "Value 128 not in range 0 to 127"},
      {{"keys", "--key", "1"}, "give the text of a layer with --upper TEXT, --lower TEXT or both"},
      {{"lcd"}, "lcd: name what to do: clear, cursor ROW COL, write TEXT"},
      {{"lcd", "cursor", "1"}, "COL is required"},
      {{"lcd", "cursor", "1", "256"}, "Value 256 not in range 0 to 255"},
      {{"lcd", "backlight", "dim"}, "dim not in {on,off}"},
      {{"lcd", "blink"}, "blink"},
      {{"--simulated-reader", "drawer", "devices"},
       "--simulated-reader takes its state file or folder after an equals sign: write "
       "--simulated-reader=drawer"},
      {{"read-back", "--out"}, "read-back: --out needs its value (FILE|DIR)"},
      {{"verify", "a.map", "b.map"},
       "verify: \"b.map\" is one argument too many; \"msrctl help "
       "verify\" describes"},
      {{"update", "a.map", "--colour"}, "update: there is no option \"--colour\""},
      {{"frobnicate"}, "there is no command \"frobnicate\"; \"msrctl help\" lists the commands"},
      {{"export"}, "export: OUT.map is required"},
      {{"sim-init", "drawer", "x"}, "sim-init: N is a whole number, not \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const auto bus = std::make_shared<hidhost::SimHidBus>();
    ExpectOneFailureLine(RunOnBus(bus, c.arguments), kExitUsage, c.named);
    // The bus has no interfaces, so this count is the direct proof that the devices were not even
    // listed.
    EXPECT_EQ(bus->CountCalls("OpenDeviceList"), 0);
  }
}

// Runs the same save twice on one file: without --force the earlier content must survive, with it
// the content must be replaced in full.
TEST(MsrctlSaveDefaultsTest, AnExistingFileIsReplacedOnlyWhenAskedTo) {
  TempFolder folder;
  const auto path = folder.Write("edited.map", "my edits");
  const auto bus = std::make_shared<hidhost::SimHidBus>();

  ExpectOneFailureLine(RunOnBus(bus, {"save-defaults", path.string()}), kExitFileProblem,
                       "exists already; nothing was written. Pass --force");
  {
    // Closed again before the next save: Windows does not replace a file that is open.
    std::ifstream kept(path, std::ios::binary);
    // Read in binary so that the bytes are compared as they lie on disk, without any conversion of
    // line ends.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "my edits");
  }

  const RunResult forced = RunOnBus(bus, {"save-defaults", path.string(), "--force"});
  EXPECT_EQ(forced.exitStatus, kExitSuccess) << forced.err;
  std::ifstream replaced(path, std::ios::binary);
  // The file uses CR LF line ends on every platform. Opening it in text mode would hide the CR on
  // Windows and make this comparison fail.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(replaced), {}).substr(0, 5), "PP:\r\n");
  // The name with ".new" must not be left behind once the replacement has succeeded.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "edited.map.new"));
}

TEST(MsrctlSaveDefaultsTest, AKeyTheReaderCannotHoldIsRefusedAndNothingWritten) {
  // Needed before the commands run, since the expected messages describe the key as UTF-8 text.
  UseTerminalEncoding();
  TempFolder folder;
  const auto path = folder.path() / "out.map";
  const auto bus = std::make_shared<hidhost::SimHidBus>();
  struct Case {
    std::string key;
    std::string named;
  };
  // The cases are a character the reader's code page lacks, bytes that are not valid UTF-8 and a
  // key one character over the limit of 16. Byte positions in the message count from 1: in the
  // second key the letter is byte 1, so the invalid part starts at byte 2.
  const std::vector<Case> cases = {
#ifndef _WIN32
      // Windows hands arguments over in its ANSI code page, where these bytes are other
      // characters.
      {"K\xce\xa9Y",
       "the character U+03A9 of \"K\xce\xa9Y\" has no byte in the reader's code page"},
      {"a\xff\xfe",
       "\"a\xff\xfe\" is not valid text in the terminal's encoding (UTF-8) from its "
       "byte 2 on."},
#endif
      {"0123456789ABCDEFG", "the key has 17 characters; a reader's key has at most 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ExpectOneFailureLine(RunOnBus(bus, {"save-defaults", path.string(), "--encryption-key", c.key}),
                         kExitUsage, "--encryption-key: " + c.named);
    // One path serves all the cases because none of them may create it; a file left by one case
    // would also fail the next.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(MsrctlSaveDefaultsTest, AFileThatCannotBeWrittenSaysWhy) {
  TempFolder folder;
  // The parent folder does not exist and the command does not create it, so the write fails on
  // every platform without any change of permissions.
  const auto path = folder.path() / "missing folder" / "out.map";
  ExpectOneFailureLine(
      RunOnBus(std::make_shared<hidhost::SimHidBus>(), {"save-defaults", path.string()}),
      kExitFileProblem, "could not be written: ");
}

// A state file held by another command: this one waits (the wait injected, counted) and gives up
// with its own message, sending nothing and leaving the file as it was.
TEST(MsrctlStateLockTest, AStateFileHeldByAnotherCommandIsWaitedForThenGivenUp) {
  TempFolder folder;
  // Starts from the state of a new reader, so that the check after the failed run can compare
  // against a new reader again.
  const auto state =
      folder.Write("c.state", readersim::FormatReaderState(readersim::EmulatedReader()));
  fileio::LockWait wait;
  // The limit divided by the step gives 2000 / 100 = 20 pauses, the number checked below, and the
  // message states the same limit as 2 s.
  wait.limit = std::chrono::milliseconds(2000);
  wait.step = std::chrono::milliseconds(100);
  int pauses = 0;
  // Counts and does not sleep, so the test takes no real time. The wait must therefore be measured
  // in steps and not by the clock, or it would not end after 20 pauses.
  wait.pause = [&pauses](std::chrono::milliseconds) { ++pauses; };
  const auto run = [&](std::vector<std::string> arguments) {
    // Calls RunMsrctl itself and not through RunOnBus, because the command must open its reader
    // through the state file. The program name and the option go ahead of the command's own
    // arguments.
    arguments.insert(arguments.begin(), {"msrctl", "--simulated-reader=" + state.string()});
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        RunMsrctl(arguments, Console{out, err}, [&wait](const ReaderOptions& options) {
          return MakeSimulatedReaderAccess(options.stateFile, wait);
        });
    return RunResult{status, out.str(), err.str()};
  };

  fileio::FileLock other;
  std::string reason;
  // Held by this test in the same process, so the lock has to keep out a second holder there too.
  // If it is not obtained the rest would prove nothing, hence the hard stop.
  ASSERT_EQ(other.Take(state, {}, reason), fileio::LockResult::Held);
  const RunResult busy = run({"keys", "--key", "1", "--lower", "x"});
  ExpectOneFailureLine(busy, kExitFileProblem,
                       "simulated reader state \"" + state.string() +
                           "\" is in use by another command, which did not finish within 2 s. "
                           "Nothing was sent to the reader. Run the command again once the other "
                           "one has finished.");
  EXPECT_EQ(pauses, 20);
  // Loads the file again and compares its formatted state with that of a new reader. The loader
  // returns no value when it succeeds, so an unreadable file fails separately from a changed one.
  EXPECT_EQ(readersim::FormatReaderState(readersim::EmulatedReader()), [&] {
    readersim::EmulatedReader reader;
    EXPECT_EQ(readersim::LoadReaderStateFile(state, reader), std::nullopt);
    return readersim::FormatReaderState(reader);
  }());

  // Once the other command lets go, this one runs.
  other.Release();
  // Reset because the counter still holds the 20 pauses of the first run.
  pauses = 0;
  const RunResult free = run({"keys", "--key", "1", "--lower", "x"});
  EXPECT_EQ(free.exitStatus, kExitSuccess) << free.err;
  // A lock that is free is taken at the first try, without a single pause.
  EXPECT_EQ(pauses, 0);
  readersim::EmulatedReader reader;
  ASSERT_EQ(readersim::LoadReaderStateFile(state, reader), std::nullopt);
  // The text is read from the file and not from the finished run, which shows that the command
  // saved the reader's new state before it ended.
  EXPECT_EQ(reader.KeyText(readersim::KeyLayer::Lower, 1), "x");
}

}  // namespace
}  // namespace cli
