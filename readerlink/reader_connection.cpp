#include "readerlink/reader_connection.h"

#include <algorithm>

namespace readerlink {

namespace {
// The size the attributes record carries into each query.
constexpr std::uint32_t kAttributesRecordSize = 12;
}  // namespace

ReaderLink::ReaderLink(std::shared_ptr<hidhost::HidHost> host, DelayFunction delay,
                       std::uint16_t vendorId, std::uint16_t productId)
    : host_(std::move(host)),
      delay_(std::move(delay)),
      vendorId_(vendorId),
      productId_(productId) {}

ReaderLink::~ReaderLink() {
  Release();
}

void ReaderLink::Release() {
  CloseReader();
  // CloseReader leaves the event alone, so it is closed here. Setting the field back lets the
  // destructor run after an explicit Release without closing it twice.
  if (connection_.ReadEvent != hidhost::kNoEvent) {
    host_->CloseEvent(connection_.ReadEvent);
    connection_.ReadEvent = hidhost::kNoEvent;
  }
}

void ReaderLink::ResetReaderConnection() {
  CloseReader();
  if (connection_.ReadEvent != hidhost::kNoEvent) {
    host_->CloseEvent(connection_.ReadEvent);
    connection_.ReadEvent = hidhost::kNoEvent;
  }
  connection_.ErrorText.clear();
  connection_.DeviceHandle = hidhost::kInvalidHandle;
  connection_.PreparsedData = hidhost::kNoPreparsedData;
  connection_.ReadEvent = host_->CreateReadEvent();
  if (connection_.ReadEvent == hidhost::kNoEvent) {
    connection_.ErrorText = "CreateEvent Failed";
    if (const auto reason = host_->LastError()) {
      connection_.ErrorText += ": " + hidhost::FormatSystemReason(*reason);
    }
  }
}

std::optional<std::string> ReaderLink::PathToExamine(hidhost::DeviceListHandle list,
                                                     std::uint32_t index) {
  std::optional<std::string> path = host_->GetInterfacePath(list, index);
  if (path && onlyPath_ && *path != *onlyPath_) return std::nullopt;
  return path;
}

int ReaderLink::CountToExamine(hidhost::DeviceListHandle list) {
  int count = 0;
  for (std::uint32_t index = 0; host_->EnumerateInterface(list, index) == hidhost::EnumResult::Ok;
       ++index) {
    if (PathToExamine(list, index)) ++count;
  }
  return count;
}

void ReaderLink::OpenReader(const SearchProgress& progress) {
  inaccessible_.reset();
  openedPath_.clear();
  const hidhost::DeviceListHandle list = host_->OpenDeviceList();
  if (list == hidhost::kInvalidDeviceList) return;

  const int total = progress ? CountToExamine(list) : 0;
  int examined = 0;
  for (std::uint32_t index = 0;; ++index) {
    if (host_->EnumerateInterface(list, index) != hidhost::EnumResult::Ok) {
      // Any enumeration failure ends the search.
      connection_.DeviceHandle = hidhost::kInvalidHandle;
      host_->DestroyDeviceList(list);
      return;
    }
    const std::optional<std::string> path = PathToExamine(list, index);
    if (!path) continue;

    // An interface the count did not see (the walk failed where it had not) still counts.
    if (progress) progress(++examined, std::max(total, examined));
    delay_(OPEN_DELAY_MS);
    connection_.DeviceHandle = host_->OpenPath(*path, hidhost::Access::ReadWrite);
    std::optional<hidhost::SystemReason> openError;
    if (connection_.DeviceHandle == hidhost::kInvalidHandle) {
      // The read-write open is the one the reader is used through: its reason explains most.
      openError = host_->LastError();
      connection_.DeviceHandle = host_->OpenPath(*path, hidhost::Access::QueryOnly);
    }
    if (connection_.DeviceHandle == hidhost::kInvalidHandle) {
      NoteUnopenedInterface(list, index, *path, openError);
      continue;
    }

    if (AcceptOpenedInterface()) {
      if (host_->CarriesFeatureReports(connection_.DeviceHandle)) {
        inaccessible_.reset();
        openedPath_ = *path;
        host_->DestroyDeviceList(list);
        return;
      }
      // Every frame would be refused: a reader that cannot be written is no reader to use.
      NoteInaccessible(*path, AccessProblem::WriteRefused, std::nullopt);
    }
    CloseReader();
  }
}

bool ReaderLink::AcceptOpenedInterface() {
  connection_.DeviceAttributes.Size = kAttributesRecordSize;
  if (!host_->GetAttributes(connection_.DeviceHandle, connection_.DeviceAttributes)) return false;
  if (connection_.DeviceAttributes.VendorID != vendorId_ ||
      connection_.DeviceAttributes.ProductID != productId_) {
    return false;
  }
  connection_.PreparsedData = host_->GetPreparsedData(connection_.DeviceHandle);
  if (connection_.PreparsedData == hidhost::kNoPreparsedData) return false;
  hidhost::HidCaps caps;
  if (host_->GetCaps(connection_.PreparsedData, caps) != hidhost::kHidpStatusSuccess) return false;
  // Stored only after the read succeeded, so a failed one keeps the capabilities of the reader
  // found before.
  connection_.DeviceCaps = caps;
  return true;
}

void ReaderLink::NoteUnopenedInterface(hidhost::DeviceListHandle list, std::uint32_t index,
                                       const std::string& path,
                                       const std::optional<hidhost::SystemReason>& openError) {
  if (inaccessible_) return;
  const std::optional<hidhost::InterfaceIdentity> identity =
      host_->GetInterfaceIdentity(list, index);
  if (identity && identity->vendorId == vendorId_ && identity->productId == productId_) {
    NoteInaccessible(path, AccessProblem::OpenRefused, openError);
  }
}

void ReaderLink::NoteInaccessible(const std::string& path, AccessProblem problem,
                                  const std::optional<hidhost::SystemReason>& openError) {
  if (inaccessible_) return;
  inaccessible_ = InaccessibleReader{path, problem, host_->GetPathAccess(path), openError};
}

void ReaderLink::CloseReader() {
  if (connection_.DeviceHandle != hidhost::kInvalidHandle) {
    host_->CloseDevice(connection_.DeviceHandle);
    connection_.DeviceHandle = hidhost::kInvalidHandle;
  }
  if (connection_.PreparsedData != hidhost::kNoPreparsedData) {
    host_->FreePreparsedData(connection_.PreparsedData);
    connection_.PreparsedData = hidhost::kNoPreparsedData;
  }
}

bool ReaderLink::EnsureReaderOpen(const std::function<void()>& onReaderLost) {
  if (IsOpen()) return true;
  OpenReader();
  if (!IsOpen()) {
    if (onReaderLost) onReaderLost();
    return false;
  }
  // After a fresh open, an ErrorText left by the last reset still makes the result false, without
  // onReaderLost and with the handle kept open.
  return connection_.ErrorText.empty();
}

bool ReaderLink::SetFeature(std::span<const std::uint8_t> report) {
  return IsOpen() && host_->SetFeature(connection_.DeviceHandle, report);
}

bool ReaderLink::GetFeature(std::span<std::uint8_t> report) {
  return IsOpen() && host_->GetFeature(connection_.DeviceHandle, report);
}

}  // namespace readerlink
