#pragma once

// The senders' test bench: an emulated reader on the simulated bus, the
// reader link with a wait that only records, and a command buffer created as
// the connect step creates it.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "build_config.h"
#include "protocol/sender.h"
#include "readersim/simulated_bus.h"
#include "testsupport/recording_sim_device.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// A 131-byte frame: `head` from byte 0, then `text`, zeros after.
Bytes Frame131(std::initializer_list<std::uint8_t> head, std::string_view text = {});

// The emulated reader, or one like it whose feature reports have another length.
readersim::SimulatedReaderBus MakeBus(std::uint16_t featureLength);

// Unplugs the emulated reader and plugs in, with the reader's identifiers, a device whose answers
// the test prepares (zeros once they run out) and which keeps every report it is sent. The next
// search finds it.
std::shared_ptr<testsupport::RecordingSimDevice> PlugScriptedReader(
    readersim::SimulatedReaderBus& sim, std::uint16_t featureLength);

struct ReaderRig {
  explicit ReaderRig(std::uint16_t featureLength = 131) : sim(MakeBus(featureLength)) {}

  // The connect step: a fresh search and a zeroed buffer one report long.
  // The log and the recorded waits start empty afterwards.
  void Connect() {
    link.ResetReaderConnection();
    link.OpenReader();
    commandBuffer.assign(link.FeatureReportLength(), 0);
    sim.bus->ClearLog();
    waits.clear();
  }

  std::vector<Bytes> SentReports() const { return sim.bus->SetFeatureReports(); }
  void Unplug() { sim.bus->SetPresent(sim.place, false); }
  readersim::EmulatedReader& Reader() { return *sim.reader; }

  readersim::SimulatedReaderBus sim;
  std::vector<double> waits;
  readerlink::ReaderLink link{sim.bus, [this](double ms) { waits.push_back(ms); },
                              buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID};
  std::vector<std::uint8_t> commandBuffer;
  int readerLostCalls = 0;
  protocol::CommandContext context{link, commandBuffer, [this] { ++readerLostCalls; }};
};

}  // namespace testsupport
