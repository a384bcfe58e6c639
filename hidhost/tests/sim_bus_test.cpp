#include "hidhost/sim_bus.h"
#include "testsupport/recording_sim_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace hidhost {
namespace {

// A test passes its own model only when it wants to queue answers or look at what was received;
// otherwise the device gets a fresh recording model. featureLength counts the leading ID byte, so
// a device made with 3 takes reports such as {0, 1, 2}.
SimDeviceConfig Device(const std::string& path, std::uint16_t vendor, std::uint16_t product,
                       std::uint16_t featureLength, std::shared_ptr<SimDevice> model = nullptr) {
  SimDeviceConfig config;
  config.path = path;
  config.attributes.VendorID = vendor;
  config.attributes.ProductID = product;
  config.caps.FeatureReportByteLength = featureLength;
  config.device = model ? model : std::make_shared<testsupport::RecordingSimDevice>();
  return config;
}

TEST(SimHidBus, EnumeratesPresentDevicesInOrderAndReportsTheEnd) {
  SimHidBus bus;
  bus.AddDevice(Device("a", 1, 2, 9));
  bus.AddDevice(Device("b", 1, 3, 9));
  bus.AddDevice(Device("c", 1, 4, 9));
  // Places count from 0 in the order of adding, so this removes "b". List indexes skip absent
  // devices: "a" stays at 0, "c" moves up to 1, and index 2 is already the end.
  bus.SetPresent(1, false);

  const DeviceListHandle list = bus.OpenDeviceList();
  ASSERT_NE(list, kInvalidDeviceList);
  EXPECT_EQ(bus.EnumerateInterface(list, 0), EnumResult::Ok);
  EXPECT_EQ(bus.GetInterfacePath(list, 0), "a");
  EXPECT_EQ(bus.GetInterfacePath(list, 1), "c");
  EXPECT_EQ(bus.EnumerateInterface(list, 2), EnumResult::NoMoreItems);
  EXPECT_EQ(bus.OpenLists(), 1);
  bus.DestroyDeviceList(list);
  EXPECT_EQ(bus.OpenLists(), 0);
}

TEST(SimHidBus, ListAndEventAndEnumerationFaults) {
  SimHidBus bus;
  bus.AddDevice(Device("a", 1, 2, 9));
  bus.Faults().deviceListFails = true;
  EXPECT_EQ(bus.OpenDeviceList(), kInvalidDeviceList);
  // A fault stays armed until it is cleared, so the list could not be opened below without this.
  bus.Faults().deviceListFails = false;
  // The numbers are list indexes. A failing index gives Failed rather than NoMoreItems, which lets
  // a caller tell an error from the end of the list.
  bus.Faults().enumerationFailsAt = {0};
  const DeviceListHandle list = bus.OpenDeviceList();
  EXPECT_EQ(bus.EnumerateInterface(list, 0), EnumResult::Failed);
  bus.DestroyDeviceList(list);

  bus.Faults().createEventFails = true;
  EXPECT_EQ(bus.CreateReadEvent(), kNoEvent);
  bus.Faults().createEventFails = false;
  const EventHandle event = bus.CreateReadEvent();
  EXPECT_NE(event, kNoEvent);
  EXPECT_EQ(bus.OpenEvents(), 1);
  bus.CloseEvent(event);
  EXPECT_EQ(bus.OpenEvents(), 0);
}

TEST(SimHidBus, QueryOnlyHandleReadsAttributesButRefusesFeatureReports) {
  SimHidBus bus;
  const auto place = bus.AddDevice(Device("a", 0x1209, 1, 4));
  bus.DeviceFaults(place).onlyQueryOnly = true;
  EXPECT_EQ(bus.OpenPath("a", Access::ReadWrite), kInvalidHandle);
  const DeviceHandle handle = bus.OpenPath("a", Access::QueryOnly);
  ASSERT_NE(handle, kInvalidHandle);
  HidAttributes attributes;
  // The caller fills in Size before the call, and it must still read 12 afterwards, while VendorID
  // comes from the device's configuration.
  attributes.Size = 12;
  ASSERT_TRUE(bus.GetAttributes(handle, attributes));
  EXPECT_EQ(attributes.VendorID, 0x1209);
  EXPECT_EQ(attributes.Size, 12u);
  // The buffer has exactly the configured length of 4, so the refusals below come from the
  // handle's access and not from a wrong length.
  std::vector<std::uint8_t> report(4, 0);
  EXPECT_FALSE(bus.SetFeature(handle, report));
  EXPECT_FALSE(bus.GetFeature(handle, report));
  bus.CloseDevice(handle);
  EXPECT_EQ(bus.OpenHandles(), 0);
}

TEST(SimHidBus, PermissionFaultsRefuseOpensAndSayWhatTheUserMayDo) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // one sets at most one fault on a new device.
    void (*arm)(SimDeviceFaults&);
    bool queryOnlyOpens;
    bool queryOnlyMovesReports;
    // An empty value means the bus cannot tell what the user may do, which is different from
    // NodeAccess::None, a definite refusal.
    std::optional<NodeAccess> access;
  };
  // Two rows are easy to get wrong. On a read-only node a query-only handle does move feature
  // reports, both set and get. With openFails the access still reads ReadWrite although the open
  // is refused, so the reported permission does not promise that an open works.
  const Case cases[] = {
      {"no fault", [](SimDeviceFaults&) {}, true, false, NodeAccess::ReadWrite},
      {"permission denied", [](SimDeviceFaults& f) { f.permissionDenied = true; }, false, false,
       NodeAccess::None},
      {"read-only node", [](SimDeviceFaults& f) { f.readOnlyNode = true; }, true, true,
       NodeAccess::ReadOnly},
      {"only query-only", [](SimDeviceFaults& f) { f.onlyQueryOnly = true; }, true, false,
       std::nullopt},
      {"open fails", [](SimDeviceFaults& f) { f.openFails = true; }, false, false,
       NodeAccess::ReadWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimHidBus bus;
    auto model = std::make_shared<testsupport::RecordingSimDevice>();
    const auto place = bus.AddDevice(Device("a", 0x1209, 1, 3, model));
    c.arm(bus.DeviceFaults(place));
    EXPECT_EQ(bus.GetPathAccess("a"), c.access);
    EXPECT_EQ(bus.GetPathAccess("b"), std::nullopt);

    const DeviceHandle query = bus.OpenPath("a", Access::QueryOnly);
    EXPECT_EQ(query != kInvalidHandle, c.queryOnlyOpens);
    // Without a handle there is nothing to send on or to close, so the rows whose open is refused
    // end here.
    if (query == kInvalidHandle) continue;
    EXPECT_EQ(bus.CarriesFeatureReports(query), c.queryOnlyMovesReports);
    const std::vector<std::uint8_t> report{0, 1, 2};
    EXPECT_EQ(bus.SetFeature(query, report), c.queryOnlyMovesReports);
    std::vector<std::uint8_t> answer(3, 0);
    EXPECT_EQ(bus.GetFeature(query, answer), c.queryOnlyMovesReports);
    bus.CloseDevice(query);
    EXPECT_EQ(bus.OpenHandles(), 0);
  }
}

TEST(SimHidBus, IdentityIsKnownWithoutAnOpenUnlessHidden) {
  SimHidBus bus;
  bus.AddDevice(Device("a", 0x1209, 0x0001, 3));
  const auto hidden = bus.AddDevice(Device("b", 0x046d, 0xc52b, 3));
  bus.DeviceFaults(hidden).identityHidden = true;
  const DeviceListHandle list = bus.OpenDeviceList();
  const auto identity = bus.GetInterfaceIdentity(list, 0);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->vendorId, 0x1209);
  EXPECT_EQ(identity->productId, 0x0001);
  EXPECT_EQ(identity->busType, 3u);
  // A hidden identity and an index past the end give the same empty result, so a caller cannot use
  // it to find the end of the list.
  EXPECT_EQ(bus.GetInterfaceIdentity(list, 1), std::nullopt);
  EXPECT_EQ(bus.GetInterfaceIdentity(list, 2), std::nullopt);
  bus.DestroyDeviceList(list);
  // Shows that the identity came from the list alone, with no device opened on the way.
  EXPECT_EQ(bus.CountCalls("OpenPath"), 0);
}

TEST(SimHidBus, FeatureOnlyHandleMovesFeatureReportsUnlessOnlyQueryOnlyOpens) {
  SimHidBus bus;
  auto model = std::make_shared<testsupport::RecordingSimDevice>();
  const auto place = bus.AddDevice(Device("a", 1, 2, 3, model));
  const DeviceHandle handle = bus.OpenPath("a", Access::FeatureOnly);
  ASSERT_NE(handle, kInvalidHandle);
  const std::vector<std::uint8_t> report{0, 1, 2};
  EXPECT_TRUE(bus.SetFeature(handle, report));
  std::vector<std::uint8_t> answer(3, 0xEE);
  EXPECT_TRUE(bus.GetFeature(handle, answer));
  EXPECT_EQ(model->received, std::vector<std::vector<std::uint8_t>>{report});
  // The log names an open by its access: this one is OpenPathFeatureOnly, whereas a ReadWrite open
  // is logged as plain OpenPath.
  EXPECT_EQ(bus.Log().front().name, "OpenPathFeatureOnly");
  bus.CloseDevice(handle);

  bus.DeviceFaults(place).onlyQueryOnly = true;
  EXPECT_EQ(bus.OpenPath("a", Access::FeatureOnly), kInvalidHandle);
}

TEST(SimHidBus, DeviceTakesItsExtraSetFeatureLengthsOnly) {
  SimHidBus bus;
  auto model = std::make_shared<testsupport::RecordingSimDevice>();
  auto config = Device("a", 1, 2, 131, model);
  // Extra lengths are exact values accepted beside the full one, not a minimum or a range: 9 and
  // 131 pass, 10 is refused.
  config.extraSetFeatureLengths = {9};
  bus.AddDevice(config);
  const DeviceHandle handle = bus.OpenPath("a", Access::ReadWrite);
  EXPECT_TRUE(bus.SetFeature(handle, std::vector<std::uint8_t>(9, 0)));
  EXPECT_TRUE(bus.SetFeature(handle, std::vector<std::uint8_t>(131, 0)));
  EXPECT_FALSE(bus.SetFeature(handle, std::vector<std::uint8_t>(10, 0)));
  // Get-feature requests still need the full length.
  std::vector<std::uint8_t> shortAnswer(9, 0);
  EXPECT_FALSE(bus.GetFeature(handle, shortAnswer));
  // Only the two accepted reports reached the model; the one of 10 bytes was stopped before it.
  EXPECT_EQ(model->received.size(), 2u);
  bus.CloseDevice(handle);
}

TEST(SimHidBus, PerDeviceFaultsMakeTheirCallFail) {
  struct Case {
    const char* name;
    void (*arm)(SimDeviceFaults&);
    // Capabilities are read from the preparsed data, so a row with preparsedOk false must have
    // capsOk false too. Attributes are independent: their failure leaves the other two calls
    // working.
    bool openOk, attributesOk, preparsedOk, capsOk;
  };
  const Case cases[] = {
      {"open", [](SimDeviceFaults& f) { f.openFails = true; }, false, false, false, false},
      {"attributes", [](SimDeviceFaults& f) { f.attributesFail = true; }, true, false, true, true},
      {"preparsed", [](SimDeviceFaults& f) { f.preparsedDataFails = true; }, true, true, false,
       false},
      {"caps", [](SimDeviceFaults& f) { f.capsFail = true; }, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimHidBus bus;
    const auto place = bus.AddDevice(Device("a", 1, 2, 9));
    c.arm(bus.DeviceFaults(place));
    const DeviceHandle handle = bus.OpenPath("a", Access::ReadWrite);
    EXPECT_EQ(handle != kInvalidHandle, c.openOk);
    HidAttributes attributes;
    // In the "open" row this and the calls below run on kInvalidHandle on purpose, and must fail
    // rather than find a device.
    EXPECT_EQ(bus.GetAttributes(handle, attributes), c.attributesOk);
    const PreparsedData data = bus.GetPreparsedData(handle);
    EXPECT_EQ(data != kNoPreparsedData, c.preparsedOk);
    HidCaps caps;
    EXPECT_EQ(bus.GetCaps(data, caps) == kHidpStatusSuccess, c.capsOk);
    // Data that was handed out is freed even when GetCaps failed on it, as in the "caps" row;
    // otherwise the held count below would stay at 1.
    if (data != kNoPreparsedData) bus.FreePreparsedData(data);
    if (handle != kInvalidHandle) bus.CloseDevice(handle);
    EXPECT_EQ(bus.HeldPreparsedData(), 0);
    EXPECT_EQ(bus.OpenHandles(), 0);
  }
}

TEST(SimHidBus, FeatureReportsReachTheDeviceAndTheNthIsRefused) {
  SimHidBus bus;
  auto model = std::make_shared<testsupport::RecordingSimDevice>();
  model->answers.push_back({0, 7, 8});
  bus.AddDevice(Device("a", 1, 2, 3, model));
  // Calls are counted from 1, so {2} refuses the second SetFeature and lets the first and third
  // through.
  bus.Faults().refuseSetFeature = {2};
  const DeviceHandle handle = bus.OpenPath("a", Access::ReadWrite);

  const std::vector<std::uint8_t> first{0, 1, 2}, second{0, 3, 4}, third{0, 5, 6};
  EXPECT_TRUE(bus.SetFeature(handle, first));
  EXPECT_FALSE(bus.SetFeature(handle, second));
  EXPECT_TRUE(bus.SetFeature(handle, third));
  EXPECT_EQ(model->received, (std::vector<std::vector<std::uint8_t>>{first, third}));
  // The bus records what was sent, including the refused report, hence 3 here against the 2 that
  // the model received.
  EXPECT_EQ(bus.SetFeatureReports().size(), 3u);

  std::vector<std::uint8_t> answer(3, 0xEE);
  EXPECT_TRUE(bus.GetFeature(handle, answer));
  EXPECT_EQ(answer, (std::vector<std::uint8_t>{0, 7, 8}));
  // A report of the wrong length is refused, as the driver would.
  std::vector<std::uint8_t> tooLong(4, 0);
  EXPECT_FALSE(bus.SetFeature(handle, tooLong));
  bus.CloseDevice(handle);
}

TEST(SimHidBus, RefusedGetFeatureLeavesTheBufferAlone) {
  SimHidBus bus;
  auto model = std::make_shared<testsupport::RecordingSimDevice>();
  model->answers.push_back({0, 7, 8});
  bus.AddDevice(Device("a", 1, 2, 3, model));
  bus.Faults().refuseGetFeature = {1};
  const DeviceHandle handle = bus.OpenPath("a", Access::ReadWrite);
  // The fill differs from the queued answer {0, 7, 8}, so even a partly copied answer would show.
  std::vector<std::uint8_t> buffer{9, 9, 9};
  EXPECT_FALSE(bus.GetFeature(handle, buffer));
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{9, 9, 9}));
  bus.CloseDevice(handle);
}

// The system's reason comes only from a fault that carries one: by default a fault fails its call
// without a reason, as the tests written before reasons existed expect.
TEST(SimHidBus, InjectedFaultsGiveTheReasonTheyCarryAndNoneByDefault) {
  const SystemReason busy{16, "Device or resource busy"};
  const SystemReason denied{13, "Permission denied"};
  const SystemReason pipe{32, "Broken pipe"};
  const SystemReason memory{12, "Cannot allocate memory"};
  for (const bool carried : {false, true}) {
    SCOPED_TRACE(carried ? "reasons carried" : "no reasons");
    const auto expected = [carried](const SystemReason& reason) {
      return carried ? std::optional<SystemReason>(reason) : std::nullopt;
    };
    SimHidBus bus;
    const std::size_t heldPlace = bus.AddDevice(Device("held", 1, 2, 4));
    const std::size_t guardedPlace = bus.AddDevice(Device("guarded", 1, 2, 4));
    bus.AddDevice(Device("usable", 1, 2, 4));
    SimDeviceFaults& held = bus.DeviceFaults(heldPlace);
    SimDeviceFaults& guarded = bus.DeviceFaults(guardedPlace);
    held.openFails = true;
    guarded.permissionDenied = true;
    bus.Faults().refuseSetFeature = {1};
    bus.Faults().refuseGetFeature = {1};
    bus.Faults().createEventFails = true;
    if (carried) {
      held.openReason = busy;
      guarded.openReason = denied;
      bus.Faults().refusalReason = pipe;
      bus.Faults().createEventReason = memory;
    }

    for (const Access access : {Access::ReadWrite, Access::QueryOnly}) {
      EXPECT_EQ(bus.OpenPath("held", access), kInvalidHandle);
      EXPECT_EQ(bus.LastError(), expected(busy));
    }
    EXPECT_EQ(bus.OpenPath("guarded", Access::ReadWrite), kInvalidHandle);
    EXPECT_EQ(bus.LastError(), expected(denied));
    const DeviceHandle handle = bus.OpenPath("usable", Access::ReadWrite);
    ASSERT_NE(handle, kInvalidHandle);
    EXPECT_EQ(bus.LastError(), std::nullopt);

    std::vector<std::uint8_t> report(4, 0);
    EXPECT_FALSE(bus.SetFeature(handle, report));
    EXPECT_EQ(bus.LastError(), expected(pipe));
    EXPECT_TRUE(bus.SetFeature(handle, report));
    EXPECT_EQ(bus.LastError(), std::nullopt);
    EXPECT_FALSE(bus.GetFeature(handle, report));
    EXPECT_EQ(bus.LastError(), expected(pipe));
    EXPECT_EQ(bus.CreateReadEvent(), kNoEvent);
    EXPECT_EQ(bus.LastError(), expected(memory));
    // A failure that no fault made gives none: a report of the wrong length.
    std::vector<std::uint8_t> tooLong(5, 0);
    EXPECT_FALSE(bus.SetFeature(handle, tooLong));
    EXPECT_EQ(bus.LastError(), std::nullopt);
    bus.CloseDevice(handle);
  }
}

TEST(SimHidBus, UnpluggedDeviceFailsEveryCallOnItsOpenHandle) {
  SimHidBus bus;
  bus.AddDevice(Device("a", 1, 2, 3));
  const DeviceHandle handle = bus.OpenPath("a", Access::ReadWrite);
  // The device goes away while its handle is open. The handle stays counted until it is closed,
  // but calls that need the device now fail.
  bus.SetPresent(0, false);
  HidAttributes attributes;
  EXPECT_FALSE(bus.GetAttributes(handle, attributes));
  std::vector<std::uint8_t> report(3, 0);
  EXPECT_FALSE(bus.SetFeature(handle, report));
  EXPECT_EQ(bus.OpenPath("a", Access::ReadWrite), kInvalidHandle);
  // Closing still releases the handle.
  EXPECT_TRUE(bus.CloseDevice(handle));
  EXPECT_EQ(bus.OpenHandles(), 0);
}

TEST(SimHidBus, AfterCallHookSeesEachCallAsItHappens) {
  SimHidBus bus;
  bus.AddDevice(Device("a", 1, 2, 3));
  std::vector<std::string> seen;
  bus.afterCall = [&](const SimCall& call) {
    seen.push_back(call.name);
    // The hook runs after the call has its result but before the caller gets it. The path is
    // therefore still returned, and the device is already gone when the caller tries to open it.
    if (call.name == "GetInterfacePath") bus.SetPresent(0, false);
  };
  const DeviceListHandle list = bus.OpenDeviceList();
  ASSERT_TRUE(bus.GetInterfacePath(list, 0).has_value());
  EXPECT_EQ(bus.OpenPath("a", Access::ReadWrite), kInvalidHandle);
  bus.DestroyDeviceList(list);
  // The refused OpenPath is in the sequence too: the hook also sees calls that fail.
  EXPECT_EQ(seen, (std::vector<std::string>{"OpenDeviceList", "GetInterfacePath", "OpenPath",
                                            "DestroyDeviceList"}));
}

TEST(SimHidBus, LogLimitKeepsOnlyTheLatestCalls) {
  SimHidBus bus;
  int seen = 0;
  bus.afterCall = [&](const SimCall&) { ++seen; };
  const auto callTenTimes = [&] {
    // One pass makes two logged calls, an open and a destroy, so five passes make ten.
    for (int i = 0; i < 5; ++i) bus.DestroyDeviceList(bus.OpenDeviceList());
  };
  callTenTimes();
  ASSERT_EQ(bus.Log().size(), 10u);

  // Lowering the limit also trims what is already logged, from 10 entries to the latest 3.
  bus.SetLogLimit(3);
  EXPECT_EQ(bus.Log().size(), 3u);
  // The last entry is a destroy, whose argument is the list handle it was given.
  const std::intptr_t lastList = bus.Log().back().argument;
  callTenTimes();
  ASSERT_EQ(bus.Log().size(), 3u);
  EXPECT_EQ(bus.Log()[0].name, "DestroyDeviceList");
  EXPECT_EQ(bus.Log()[1].name, "OpenDeviceList");
  EXPECT_EQ(bus.Log()[2].name, "DestroyDeviceList");
  // List handles go up by one with each open and are not reused, so five more passes end exactly 5
  // higher.
  EXPECT_EQ(bus.Log()[2].argument, lastList + 5);
  // CountCalls looks only at entries still in the log: five lists were opened in the last run, but
  // one open is left among the 3 entries.
  EXPECT_EQ(bus.CountCalls("OpenDeviceList"), 1);

  bus.SetLogLimit(0);
  EXPECT_TRUE(bus.Log().empty());
  callTenTimes();
  EXPECT_TRUE(bus.Log().empty());
  // Three runs of ten calls each reached the hook, although the log kept few or none of them; the
  // limit does not affect the hook.
  EXPECT_EQ(seen, 30);
}

// One holder per device path; the faults make a device busy for some attempts or unlockable.
TEST(SimHidBus, LocksHoldOnePathAtATimeAndFaultsMakeThemBusyOrFail) {
  SimHidBus bus;
  bus.AddDevice(Device("a", 1, 2, 9));
  const std::size_t busy = bus.AddDevice(Device("b", 1, 2, 9));
  const std::size_t failing = bus.AddDevice(Device("c", 1, 2, 9));
  // The first two attempts on "b" find it busy although nobody holds it, and the third succeeds.
  bus.DeviceFaults(busy).lockBusyAttempts = 2;
  bus.DeviceFaults(failing).lockFails = true;

  DeviceLock a = kNoDeviceLock;
  DeviceLock again = kNoDeviceLock;
  ASSERT_EQ(bus.LockDevice("a", a), LockResult::Held);
  EXPECT_TRUE(bus.IsLocked("a"));
  EXPECT_EQ(bus.LockDevice("a", again), LockResult::Busy);
  EXPECT_EQ(again, kNoDeviceLock);
  bus.UnlockDevice(a);
  EXPECT_FALSE(bus.IsLocked("a"));

  DeviceLock b = kNoDeviceLock;
  EXPECT_EQ(bus.LockDevice("b", b), LockResult::Busy);
  EXPECT_EQ(bus.LockDevice("b", b), LockResult::Busy);
  EXPECT_EQ(bus.LockDevice("b", b), LockResult::Held);
  bus.UnlockDevice(b);

  DeviceLock other = kNoDeviceLock;
  EXPECT_EQ(bus.LockDevice("c", other), LockResult::Failed);
  EXPECT_EQ(bus.LockDevice("missing", other), LockResult::Failed);
  // Path "a" was unlocked above, so the next attempt fails because the device is absent, and the
  // answer is Failed, not Busy.
  bus.SetPresent(0, false);
  EXPECT_EQ(bus.LockDevice("a", other), LockResult::Failed);
  EXPECT_EQ(bus.HeldLocks(), 0);
  // Attempts count whatever their outcome: two on "a", three on "b", one on "c", one on "missing"
  // and one on the unplugged "a" make 8.
  EXPECT_EQ(bus.LockAttempts(), 8);
  // Lock calls are not reader traffic: the log keeps none.
  EXPECT_EQ(bus.Log().size(), 0u);
}

// A keyboard of its own: it types one report for every set-feature report it takes, and more on
// request.
class TypingDevice : public SimDevice {
 public:
  bool OnSetFeature(std::span<const std::uint8_t> report) override {
    lastSent = SendInputReport(report.first(std::min<std::size_t>(report.size(), 3)));
    return true;
  }
  bool OnGetFeature(std::span<std::uint8_t>) override { return false; }
  bool Type(std::vector<std::uint8_t> report) { return SendInputReport(report); }

  bool lastSent = false;
};

SimDeviceConfig Keyboard(const std::string& path, std::shared_ptr<TypingDevice> device) {
  SimDeviceConfig config = Device(path, 1, 2, 4, device);
  config.caps.InputReportByteLength = 3;
  return config;
}

TEST(SimHidBus, DeliversInputReportsOfTheDeclaredLengthAndLogsEach) {
  SimHidBus bus;
  auto device = std::make_shared<TypingDevice>();
  bus.AddDevice(Keyboard("k", device));

  EXPECT_TRUE(device->Type({0x00, 0x02, 0x04}));
  EXPECT_FALSE(device->Type({0x00, 0x02}));  // not the length of its input reports
  ASSERT_EQ(bus.Log().size(), 2u);
  EXPECT_EQ(bus.Log()[0].name, "InputReport");
  EXPECT_EQ(bus.Log()[0].path, "k");
  EXPECT_TRUE(bus.Log()[0].ok);
  EXPECT_EQ(bus.Log()[0].bytes, (std::vector<std::uint8_t>{0x00, 0x02, 0x04}));
  EXPECT_FALSE(bus.Log()[1].ok);
  EXPECT_EQ(bus.DeliveredInputReports(),
            (std::vector<std::vector<std::uint8_t>>{{0x00, 0x02, 0x04}}));
}

TEST(SimHidBus, AnUnpluggedDeviceOrOneWithoutInputReportsDeliversNothing) {
  SimHidBus bus;
  auto keyboard = std::make_shared<TypingDevice>();
  auto silent = std::make_shared<TypingDevice>();
  const std::size_t place = bus.AddDevice(Keyboard("k", keyboard));
  bus.AddDevice(Device("s", 1, 2, 4, silent));
  bus.SetPresent(place, false);
  EXPECT_FALSE(keyboard->Type({0x00, 0x02, 0x04}));
  EXPECT_FALSE(silent->Type({0x00, 0x02, 0x04}));
  EXPECT_EQ(bus.CountCalls("InputReport"), 2);
  EXPECT_TRUE(bus.DeliveredInputReports().empty());
}

TEST(SimHidBus, InputSentWhileADeviceTakesAReportIsLoggedAfterThatReport) {
  SimHidBus bus;
  auto device = std::make_shared<TypingDevice>();
  bus.AddDevice(Keyboard("k", device));
  const DeviceHandle handle = bus.OpenPath("k", Access::ReadWrite);
  bus.ClearLog();
  std::vector<std::string> seen;
  bus.afterCall = [&seen](const SimCall& call) { seen.push_back(call.name); };
  ASSERT_TRUE(bus.SetFeature(handle, std::vector<std::uint8_t>{0x00, 0x07, 0x08, 0x09}));
  EXPECT_TRUE(device->lastSent);
  EXPECT_EQ(seen, (std::vector<std::string>{"SetFeature", "InputReport"}));
  EXPECT_EQ(bus.DeliveredInputReports(),
            (std::vector<std::vector<std::uint8_t>>{{0x00, 0x07, 0x08}}));
  bus.CloseDevice(handle);
}

TEST(SimHidBus, ADeviceOutlivingItsBusTypesIntoNothing) {
  auto device = std::make_shared<TypingDevice>();
  auto first = std::make_unique<SimHidBus>();
  first->AddDevice(Keyboard("k", device));
  {
    // Plugged into a second bus, the device types there; the first bus going leaves it so.
    SimHidBus second;
    second.AddDevice(Keyboard("k", device));
    first.reset();
    EXPECT_TRUE(device->Type({0x00, 0x02, 0x04}));
    EXPECT_EQ(second.DeliveredInputReports().size(), 1u);
  }
  EXPECT_FALSE(device->Type({0x00, 0x02, 0x04}));
}

TEST(SimHidBus, FindsThePresentDeviceAtAPath) {
  SimHidBus bus;
  auto device = std::make_shared<TypingDevice>();
  const std::size_t place = bus.AddDevice(Keyboard("k", device));
  EXPECT_EQ(bus.PresentDevice("k"), device);
  EXPECT_EQ(bus.PresentDevice("other"), nullptr);
  bus.SetPresent(place, false);
  EXPECT_EQ(bus.PresentDevice("k"), nullptr);
}

}  // namespace
}  // namespace hidhost
