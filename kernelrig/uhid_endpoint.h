#pragma once

// The reader's end of the kernel's uhid interface: the device it declares
// (vendor-defined page, one 130-byte feature report, no report IDs) and the
// answers to the kernel's feature requests, which the emulated reader works
// out. Nothing here touches /dev/uhid, so the translation is tested without
// a kernel.

#include <linux/uhid.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernelrig/reader_behaviour.h"
#include "readersim/emulated_reader.h"

namespace kernelrig {

// The UHID_CREATE2 request for a USB device with these identifiers and serial number (the
// device's uniq; empty for none, cut to what the request holds).
uhid_event MakeCreateRequest(const std::string& name, std::uint16_t vendor, std::uint16_t product,
                             const std::string& serial = {});
uhid_event MakeDestroyRequest();

// What to do after one event from the kernel.
struct EndpointStep {
  // The answer to write back; nothing for an event that wants none or a
  // request left unanswered on purpose.
  std::optional<uhid_event> reply;
  // The device is to leave the bus: destroy it and stop.
  bool unplug = false;
  // A set request the reader took, so its memory may have changed.
  bool stored = false;
  // The data bytes of a keyboard feed this request completed.
  std::optional<std::vector<std::uint8_t>> completedFeed;
};

class UhidEndpoint {
 public:
  explicit UhidEndpoint(readersim::EmulatedReader& reader) : reader_(reader) {}

  EndpointStep Handle(const uhid_event& event, const Behaviour& behaviour);

 private:
  EndpointStep SetReport(const uhid_set_report_req& request, const Behaviour& behaviour);
  EndpointStep GetReport(const uhid_get_report_req& request, const Behaviour& behaviour);
  // Whether this request is the one at which an unplug is due.
  bool UnplugDue(const Behaviour& behaviour);

  readersim::EmulatedReader& reader_;
  // Requests seen in a row while an unplug was asked for.
  std::size_t requestsBeforeUnplug_ = 0;
};

}  // namespace kernelrig
