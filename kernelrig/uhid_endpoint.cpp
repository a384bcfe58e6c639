#include "kernelrig/uhid_endpoint.h"

#include <linux/input.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "readersim/reader_wire.h"

namespace kernelrig {

namespace {

// Vendor page 0xFF00, usage 1, one collection holding 130 feature bytes of
// 0 to 255 and no report IDs, so the kernel counts a feature report of 131
// bytes with the report-ID byte.
constexpr std::array<std::uint8_t, 22> kReportDescriptor = {
    0x06, 0x00, 0xFF,  // usage page 0xFF00
    0x09, 0x01,        // usage 1
    0xA1, 0x01,        // collection (application)
    0x15, 0x00,        //   logical minimum 0
    0x26, 0xFF, 0x00,  //   logical maximum 255
    0x75, 0x08,        //   report size 8 bits
    0x96, 0x82, 0x00,  //   report count 130
    0x09, 0x02,        //   usage 2
    0xB1, 0x02,        //   feature (data, variable, absolute)
    0xC0,              // end collection
};

// Release 1.00, as USB devices report it.
constexpr std::uint32_t kDeviceVersion = 0x0100;

// The report number of every report of a device without report IDs.
constexpr std::uint8_t kUnnumbered = 0;

uhid_event SetReply(std::uint32_t id, bool ok) {
  uhid_event reply{};
  reply.type = UHID_SET_REPORT_REPLY;
  reply.u.set_report_reply.id = id;
  reply.u.set_report_reply.err = ok ? 0 : EIO;
  return reply;
}

uhid_event GetReplyError(std::uint32_t id) {
  uhid_event reply{};
  reply.type = UHID_GET_REPORT_REPLY;
  reply.u.get_report_reply.id = id;
  reply.u.get_report_reply.err = EIO;
  return reply;
}

// The bytes the keyboard feed of `receiver` delivered, in order.
std::vector<std::uint8_t> FeedData(const readersim::FeedReceiver& receiver) {
  const auto& reports = receiver.LatestFeed();
  std::vector<std::uint8_t> data;
  if (reports.empty()) return data;
  std::size_t remaining = reports.front()[readersim::kFeedCountOffset];
  for (std::size_t i = 1; i < reports.size() && remaining > 0; ++i) {
    const std::size_t piece = std::min(remaining, readersim::kFeedPieceLength);
    data.insert(data.end(), reports[i].begin() + 1, reports[i].begin() + 1 + piece);
    remaining -= piece;
  }
  return data;
}

}  // namespace

uhid_event MakeCreateRequest(const std::string& name, std::uint16_t vendor, std::uint16_t product,
                             const std::string& serial) {
  uhid_event event{};
  event.type = UHID_CREATE2;
  uhid_create2_req& create = event.u.create2;
  std::strncpy(reinterpret_cast<char*>(create.name), name.c_str(), sizeof create.name - 1);
  std::strncpy(reinterpret_cast<char*>(create.uniq), serial.c_str(), sizeof create.uniq - 1);
  create.rd_size = kReportDescriptor.size();
  std::copy(kReportDescriptor.begin(), kReportDescriptor.end(), create.rd_data);
  create.bus = BUS_USB;
  create.vendor = vendor;
  create.product = product;
  create.version = kDeviceVersion;
  return event;
}

uhid_event MakeDestroyRequest() {
  uhid_event event{};
  event.type = UHID_DESTROY;
  return event;
}

EndpointStep UhidEndpoint::Handle(const uhid_event& event, const Behaviour& behaviour) {
  const bool request = event.type == UHID_SET_REPORT || event.type == UHID_GET_REPORT;
  if (request && UnplugDue(behaviour)) {
    EndpointStep step;
    step.unplug = true;
    return step;
  }
  switch (event.type) {
    case UHID_SET_REPORT:
      return SetReport(event.u.set_report, behaviour);
    case UHID_GET_REPORT:
      return GetReport(event.u.get_report, behaviour);
    default:
      // Start, stop, open, close and output reports need no answer.
      return {};
  }
}

EndpointStep UhidEndpoint::SetReport(const uhid_set_report_req& request,
                                     const Behaviour& behaviour) {
  EndpointStep step;
  if (behaviour.kind == Misbehaviour::Error) {
    step.reply = SetReply(request.id, false);
    return step;
  }
  // The kernel hands over the report with its report-ID byte in front even
  // though the device declares none; a USB device would get only the bytes
  // after it. The emulated reader takes the host's form, report ID first, so
  // that byte is checked and the report passed on whole.
  const std::size_t size = std::min<std::size_t>(request.size, UHID_DATA_MAX);
  const std::span<const std::uint8_t> report(request.data, size);
  const bool ok = request.rtype == UHID_FEATURE_REPORT && request.rnum == kUnnumbered &&
                  !report.empty() && report[0] == kUnnumbered && reader_.OnSetFeature(report);
  step.reply = SetReply(request.id, ok);
  step.stored = ok;
  if (ok && size == readersim::kFeedReportLength && reader_.Feed().AwaitedReports() == 0) {
    step.completedFeed = FeedData(reader_.Feed());
  }
  return step;
}

EndpointStep UhidEndpoint::GetReport(const uhid_get_report_req& request,
                                     const Behaviour& behaviour) {
  EndpointStep step;
  if (behaviour.kind == Misbehaviour::Silent) return step;
  if (behaviour.kind == Misbehaviour::Error) {
    step.reply = GetReplyError(request.id);
    return step;
  }
  std::array<std::uint8_t, readersim::kReportLength> report{};
  if (request.rtype != UHID_FEATURE_REPORT || request.rnum != kUnnumbered ||
      !reader_.OnGetFeature(report)) {
    step.reply = GetReplyError(request.id);
    return step;
  }
  // The answer goes back as the host reads it, report-ID byte first: without
  // that byte every field would arrive one place early.
  uhid_event reply{};
  reply.type = UHID_GET_REPORT_REPLY;
  reply.u.get_report_reply.id = request.id;
  std::size_t size = report.size();
  if (behaviour.kind == Misbehaviour::Short) size = std::min(size, behaviour.shortLength);
  reply.u.get_report_reply.size = static_cast<std::uint16_t>(size);
  std::copy_n(report.begin(), size, reply.u.get_report_reply.data);
  step.reply = reply;
  return step;
}

bool UhidEndpoint::UnplugDue(const Behaviour& behaviour) {
  if (behaviour.kind != Misbehaviour::Unplug) {
    requestsBeforeUnplug_ = 0;
    return false;
  }
  return ++requestsBeforeUnplug_ >= behaviour.unplugAt;
}

}  // namespace kernelrig
