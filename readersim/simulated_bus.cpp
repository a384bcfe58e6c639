#include "readersim/simulated_bus.h"

#include "build_config.h"
#include "readersim/reader_wire.h"

namespace readersim {

namespace {
// The size the attributes record reports for itself.
constexpr std::uint32_t kAttributesRecordSize = 12;
// Release 1.00 in the binary-coded form USB devices report.
constexpr std::uint16_t kReaderVersion = 0x0100;
// The reader's top-level collection: a vendor-defined usage page.
constexpr std::uint16_t kVendorUsagePage = 0xFF00;
constexpr std::uint16_t kVendorUsage = 0x0001;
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
  config.caps.UsagePage = kVendorUsagePage;
  config.caps.Usage = kVendorUsage;
  config.caps.FeatureReportByteLength = static_cast<std::uint16_t>(kReportLength);
  config.device = std::move(reader);
  config.extraSetFeatureLengths = {kFeedReportLength};
  return bus.AddDevice(std::move(config));
}

hidhost::InterfaceLocation SimulatedReaderLocation(const std::string& path, std::size_t number) {
  const std::size_t colon = path.find(':');
  const std::string name = colon == std::string::npos ? path : path.substr(colon + 1);
  return {"1-" + std::to_string(number), "SIM-" + name};
}

}  // namespace readersim
