#include "readersim/simulated_bus.h"

#include <variant>

#include "build_config.h"
#include "hidhost/report_descriptor.h"
#include "readersim/reader_descriptor.h"
#include "readersim/reader_wire.h"

namespace readersim {

namespace {
// The size the attributes record reports for itself.
constexpr std::uint32_t kAttributesRecordSize = 12;
// Release 1.00 in the binary-coded form USB devices report.
constexpr std::uint16_t kReaderVersion = 0x0100;

// The capabilities a system works out from the reader's report descriptor.
hidhost::HidCaps ReaderCaps() {
  const auto layout =
      std::get<hidhost::ReportLayout>(hidhost::ParseReportDescriptor(ReaderReportDescriptor()));
  hidhost::HidCaps caps;
  caps.UsagePage = layout.usage_page;
  caps.Usage = layout.usage;
  caps.InputReportByteLength = hidhost::ReportByteLength(layout.input_bits);
  caps.OutputReportByteLength = hidhost::ReportByteLength(layout.output_bits);
  caps.FeatureReportByteLength = hidhost::ReportByteLength(layout.feature_bits);
  return caps;
}
}  // namespace

SimulatedReaderBus CreateSimulatedReaderBus() {
  SimulatedReaderBus result;
  result.bus = std::make_shared<hidhost::SimHidBus>();
  result.reader = std::make_shared<EmulatedReader>();
  result.place = PlugSimulatedReader(*result.bus, result.reader, kSimulatedReaderPath,
                                     SimulatedReaderLocation(kSimulatedReaderPath, 1));
  return result;
}

std::size_t PlugSimulatedReader(hidhost::SimHidBus& bus, std::shared_ptr<hidhost::SimDevice> reader,
                                const std::string& path, hidhost::InterfaceLocation location) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.usbPort = std::move(location.usbPort);
  config.serialNumber = std::move(location.serialNumber);
  config.attributes.Size = kAttributesRecordSize;
  config.attributes.VendorID = buildconfig::READER_VENDOR_ID;
  config.attributes.ProductID = buildconfig::READER_PRODUCT_ID;
  config.attributes.VersionNumber = kReaderVersion;
  config.caps = ReaderCaps();
  config.device = std::move(reader);
  config.extraSetFeatureLengths = {kFeedReportLength};
  return bus.AddDevice(std::move(config));
}

hidhost::InterfaceLocation SimulatedReaderLocation(const std::string& path, std::size_t number) {
  const std::size_t colon = path.find(':');
  const std::string name = colon == std::string::npos ? path : path.substr(colon + 1);
  return {"1-" + std::to_string(number), "SIM-" + name};
}

std::optional<SimulatedSwipe> SwipeSimulatedReader(hidhost::SimHidBus& bus, const std::string& path,
                                                   const SwipedCard& card) {
  const auto reader = std::dynamic_pointer_cast<EmulatedReader>(bus.PresentDevice(path));
  if (!reader) return std::nullopt;
  SimulatedSwipe swipe;
  // The reports are caught as the bus logs them, whatever it keeps of its log; the hook the bus
  // had goes on seeing every call and is put back afterwards.
  const std::function<void(const hidhost::SimCall&)> previous = bus.afterCall;
  bus.afterCall = [&](const hidhost::SimCall& call) {
    if (call.name == "InputReport" && call.path == path && call.ok) {
      swipe.reports.push_back(call.bytes);
    }
    if (previous) previous(call);
  };
  swipe.bytes = reader->Swipe(card);
  bus.afterCall = previous;
  return swipe;
}

}  // namespace readersim
