#include "kernelrig/uhid_endpoint.h"

#include <linux/input.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "readersim/reader_descriptor.h"
#include "readersim/reader_wire.h"

namespace kernelrig {

namespace {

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

}  // namespace

uhid_event MakeCreateRequest(const std::string& name, std::uint16_t vendor, std::uint16_t product,
                             const std::string& serial, bool keyboard) {
  uhid_event event{};
  event.type = UHID_CREATE2;
  uhid_create2_req& create = event.u.create2;
  std::strncpy(reinterpret_cast<char*>(create.name), name.c_str(), sizeof create.name - 1);
  std::strncpy(reinterpret_cast<char*>(create.uniq), serial.c_str(), sizeof create.uniq - 1);
  const std::span<const std::uint8_t> descriptor =
      keyboard ? readersim::ReaderReportDescriptor() : readersim::ReaderCommandsDescriptor();
  create.rd_size = static_cast<std::uint16_t>(descriptor.size());
  std::copy(descriptor.begin(), descriptor.end(), create.rd_data);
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

uhid_event MakeInputRequest(std::span<const std::uint8_t> report) {
  uhid_event event{};
  event.type = UHID_INPUT2;
  const std::size_t size = std::min<std::size_t>(report.size(), UHID_DATA_MAX);
  event.u.input2.size = static_cast<std::uint16_t>(size);
  std::copy_n(report.begin(), size, event.u.input2.data);
  return event;
}

UhidEndpoint::UhidEndpoint(readersim::EmulatedReader& reader) : reader_(reader) {
  // The reader sends its reports in the host's form, report-ID byte first; a device without
  // report IDs hands the kernel only the bytes after it.
  reader_.ConnectInput(this, [this](std::span<const std::uint8_t> report) {
    if (report.empty() || report[0] != kUnnumbered) return false;
    typed_.emplace_back(report.begin() + 1, report.end());
    return true;
  });
}

UhidEndpoint::~UhidEndpoint() {
  reader_.DisconnectInput(this);
}

std::vector<TypedReport> UhidEndpoint::TakeTyped() {
  std::vector<TypedReport> typed;
  typed.swap(typed_);
  return typed;
}

std::vector<TypedReport> UhidEndpoint::Swipe(const readersim::SwipedCard& card) {
  reader_.Swipe(card);
  return TakeTyped();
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
    step.completedFeed = reader_.Feed().LatestData();
  }
  step.typed = TakeTyped();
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
