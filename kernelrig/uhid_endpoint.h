#pragma once

// The reader's end of the kernel's uhid interface: the device it declares
// (the emulated reader's report descriptor: its 130-byte feature report and
// a boot keyboard, no report IDs), the answers to the kernel's feature
// requests, which the emulated reader works out, and the keys it types, as
// input reports for the kernel. Nothing here touches /dev/uhid, so the
// translation is tested without a kernel.

#include <linux/uhid.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kernelrig/reader_behaviour.h"
#include "readersim/card_swipe.h"
#include "readersim/emulated_reader.h"

namespace kernelrig {

// The UHID_CREATE2 request for a USB device with these identifiers and serial number (the
// device's uniq; empty for none, cut to what the request holds); without `keyboard` the device
// declares the reader's commands alone, as a reader whose keyboard is an interface of its own.
uhid_event MakeCreateRequest(const std::string& name, std::uint16_t vendor, std::uint16_t product,
                             const std::string& serial = {}, bool keyboard = true);
uhid_event MakeDestroyRequest();
// The UHID_INPUT2 request that hands the kernel one input report (no report-ID byte: the device
// has none).
uhid_event MakeInputRequest(std::span<const std::uint8_t> report);

// An input report the reader typed, as the kernel takes it.
using TypedReport = std::vector<std::uint8_t>;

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
  // The input reports the reader typed meanwhile (the bytes of that feed), to go to the kernel
  // after the reply, in order.
  std::vector<TypedReport> typed;
};

class UhidEndpoint {
 public:
  // The reader's keyboard types through this endpoint while it lives.
  explicit UhidEndpoint(readersim::EmulatedReader& reader);
  ~UhidEndpoint();
  UhidEndpoint(const UhidEndpoint&) = delete;
  UhidEndpoint& operator=(const UhidEndpoint&) = delete;

  EndpointStep Handle(const uhid_event& event, const Behaviour& behaviour);
  // The input reports a swipe of `card` types with the settings the reader holds.
  std::vector<TypedReport> Swipe(const readersim::SwipedCard& card);

 private:
  EndpointStep SetReport(const uhid_set_report_req& request, const Behaviour& behaviour);
  EndpointStep GetReport(const uhid_get_report_req& request, const Behaviour& behaviour);
  // Whether this request is the one at which an unplug is due.
  bool UnplugDue(const Behaviour& behaviour);

  // What the reader typed since the last call took it.
  std::vector<TypedReport> TakeTyped();

  readersim::EmulatedReader& reader_;
  std::vector<TypedReport> typed_;
  // Requests seen in a row while an unplug was asked for.
  std::size_t requestsBeforeUnplug_ = 0;
};

}  // namespace kernelrig
