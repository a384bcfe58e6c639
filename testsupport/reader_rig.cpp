/*
 * Builds the frames and simulated buses that the rigs start from, including devices with another
 * report length or with scripted answers.
 */
#include "testsupport/reader_rig.h"

namespace testsupport {

Bytes Frame131(std::initializer_list<std::uint8_t> head, std::string_view text) {
  Bytes frame(131, 0);
  std::size_t at = 0;
  // Head and text share one running position and must fit in 131 bytes together.
  for (const std::uint8_t byte : head) frame[at++] = byte;
  for (const char c : text) frame[at++] = static_cast<std::uint8_t>(c);
  return frame;
}

readersim::SimulatedReaderBus MakeBus(std::uint16_t featureLength) {
  readersim::SimulatedReaderBus sim = readersim::CreateSimulatedReaderBus();
  if (featureLength == 131) return sim;
  // The same emulated reader moves to a new bus, so sim.reader still reaches it; place is updated
  // with it for later presence changes.
  sim.bus = std::make_shared<hidhost::SimHidBus>();
  hidhost::SimDeviceConfig config;
  config.path = "sim:short";
  config.attributes = {12, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID, 0x0100};
  config.caps.FeatureReportByteLength = featureLength;
  config.device = sim.reader;
  sim.place = sim.bus->AddDevice(config);
  return sim;
}

std::shared_ptr<testsupport::RecordingSimDevice> PlugScriptedReader(
    readersim::SimulatedReaderBus& sim, std::uint16_t featureLength) {
  // The identifiers are the same, so the emulated reader must be absent for a search to reach the
  // scripted one. sim.place goes on naming the emulated reader.
  sim.bus->SetPresent(sim.place, false);
  auto device = std::make_shared<testsupport::RecordingSimDevice>();
  hidhost::SimDeviceConfig config;
  config.path = "sim:scripted";
  config.attributes = {12, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID, 0x0100};
  config.caps.FeatureReportByteLength = featureLength;
  config.device = device;
  sim.bus->AddDevice(config);
  return device;
}

}  // namespace testsupport
