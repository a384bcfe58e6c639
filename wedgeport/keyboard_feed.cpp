/*
 * Finds a device by its identifiers, keeps it open and feeds it data as a header report followed
 * by 8-byte pieces. Open has to succeed before SendData can send; both use the same HID access,
 * which is fetched on first need and kept until Close. Every failure, from a malformed identifier
 * to a refused report, comes back as -1 with no further detail.
 */
#include "wedgeport/keyboard_feed.h"

#include <algorithm>

namespace wedgeport {

namespace {

constexpr std::int32_t kFailed = -1;
constexpr std::int32_t kDone = 0;

// The size the attributes record carries into each query.
constexpr std::uint32_t kAttributesRecordSize = 12;

// The header announcing `count` data bytes; the bytes 0x40 and 0x06 are the
// device's own command.
Report HeaderReport(std::uint8_t count) {
  return Report{0x00, 0x40, 0x06, 0x00, 0x00, 0x00, 0x00, count, 0x00};
}

}  // namespace

KeyboardFeed::KeyboardFeed(HostSource hostSource, WaitFunction wait)
    : hostSource_(std::move(hostSource)), wait_(std::move(wait)) {}

KeyboardFeed::~KeyboardFeed() {
  CloseDevice();
}

hidhost::HidHost& KeyboardFeed::Host() {
  if (!host_) host_ = hostSource_();
  return *host_;
}

std::int32_t KeyboardFeed::Open(const char* id) {
  // One device at a time: an earlier one is closed rather than lost.
  CloseDevice();
  const auto wanted = ParseDeviceId(id);
  device_ = wanted ? Search(*wanted) : hidhost::kInvalidHandle;
  if (!IsOpen()) return kFailed;
  // The number returned is only the handle narrowed to 32 bits; SendData and Close work from
  // device_.
  return static_cast<std::int32_t>(static_cast<std::intptr_t>(*device_));
}

hidhost::DeviceHandle KeyboardFeed::Search(const DeviceId& wanted) {
  hidhost::HidHost& host = Host();
  const hidhost::DeviceListHandle list = host.OpenDeviceList();
  if (list == hidhost::kInvalidDeviceList) return hidhost::kInvalidHandle;

  hidhost::DeviceHandle found = hidhost::kInvalidHandle;
  int failuresInARow = 0;
  // The index moves on after a failure too, so one bad entry does not hide those behind it. Any
  // entry that enumerates resets the count: 31 failures, one success and 31 more failures do not
  // end the search.
  for (std::uint32_t index = 0;
       found == hidhost::kInvalidHandle && failuresInARow < kEnumerationFailureLimit; ++index) {
    const hidhost::EnumResult result = host.EnumerateInterface(list, index);
    if (result == hidhost::EnumResult::NoMoreItems) break;
    if (result == hidhost::EnumResult::Failed) {
      ++failuresInARow;
      continue;
    }
    failuresInARow = 0;
    found = OpenIfWanted(list, index, wanted);
  }
  host.DestroyDeviceList(list);
  return found;
}

hidhost::DeviceHandle KeyboardFeed::OpenIfWanted(hidhost::DeviceListHandle list,
                                                 std::uint32_t index, const DeviceId& wanted) {
  hidhost::HidHost& host = Host();
  const auto path = host.GetInterfacePath(list, index);
  if (!path) return hidhost::kInvalidHandle;
  const hidhost::DeviceHandle handle = host.OpenPath(*path, hidhost::Access::FeatureOnly);
  if (handle == hidhost::kInvalidHandle) return hidhost::kInvalidHandle;

  hidhost::HidAttributes attributes;
  attributes.Size = kAttributesRecordSize;
  if (host.GetAttributes(handle, attributes) && attributes.VendorID == wanted.vendorId &&
      attributes.ProductID == wanted.productId) {
    return handle;
  }
  // Also reached when the attributes cannot be read, so a handle that is not returned does not
  // stay open.
  host.CloseDevice(handle);
  return hidhost::kInvalidHandle;
}

std::int32_t KeyboardFeed::SendData(const unsigned char* data, std::uint32_t length) {
  // Only the low byte of the length counts: 260 sends 4 bytes, while 256 sends none and reports
  // success, even with no device open.
  const auto count = static_cast<std::uint8_t>(length & 0xFF);
  if (count == 0) return kDone;
  if (!IsOpen() || data == nullptr) return kFailed;

  hidhost::HidHost& host = Host();
  if (!host.SetFeature(*device_, HeaderReport(count))) return kFailed;
  // With 20 bytes the pieces are 8, 8 and 4, and the wait follows the first two. A refusal midway
  // returns at once, with the earlier pieces already sent.
  for (std::size_t at = 0; at < count; at += kPieceLength) {
    const std::size_t piece = std::min<std::size_t>(kPieceLength, count - at);
    // A fresh report each time keeps byte 0 at report ID 0 and pads a short last piece with zeros.
    Report report{};
    std::copy_n(data + at, piece, report.begin() + 1);
    if (!host.SetFeature(*device_, report)) return kFailed;
    if (piece == kPieceLength) wait_(kPieceInterval);
  }
  return kDone;
}

std::int32_t KeyboardFeed::Close() {
  // An Open that found nothing still leaves a value in device_, so the Close after it succeeds; a
  // second Close fails.
  if (!device_) return kFailed;
  CloseDevice();
  // Back to the starting state: the HID access goes too, and with it a trace file it holds open.
  host_.reset();
  return kDone;
}

void KeyboardFeed::CloseDevice() {
  if (IsOpen()) Host().CloseDevice(*device_);
  device_.reset();
}

}  // namespace wedgeport
