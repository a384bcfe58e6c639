#pragma once

// The program's one connection to the card reader: the search by vendor and
// product id, the open, the capabilities, the close, and the open check that
// every reader command runs first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "hidhost/hid_host.h"

namespace readerlink {

// Milliseconds waited before each attempt to open an interface.
inline constexpr double OPEN_DELAY_MS = 1000;

struct ReaderConnection {
  hidhost::DeviceHandle DeviceHandle = hidhost::kInvalidHandle;
  hidhost::PreparsedData PreparsedData = hidhost::kNoPreparsedData;
  // Written only by a successful capabilities read; a close keeps it.
  hidhost::HidCaps DeviceCaps{};
  hidhost::HidAttributes DeviceAttributes{};
  std::string ErrorText;
  hidhost::EventHandle ReadEvent = hidhost::kNoEvent;
};

// Why an interface that is the reader could not be used.
enum class AccessProblem {
  OpenRefused,   // no open of its node succeeded
  WriteRefused,  // it opened only for reading, and feature reports do not pass through that open
};

// The reader the search saw but could not use: its path, why, this user's access to its node
// when the system tells it, and for OpenRefused the system's reason the read-write open failed
// when it gave one.
struct InaccessibleReader {
  std::string path;
  AccessProblem problem = AccessProblem::OpenRefused;
  std::optional<hidhost::NodeAccess> nodeAccess;
  std::optional<hidhost::SystemReason> openError = std::nullopt;
};

// The wait before each open attempt. The window hands in one that keeps
// processing its events; tests hand in one that records and returns at once.
using DelayFunction = std::function<void(double milliseconds)>;

// Told before each interface the search examines (before its wait): the how-manieth it is,
// from 1, and how many the search will examine in all.
using SearchProgress = std::function<void(int examined, int total)>;

class ReaderLink {
 public:
  ReaderLink(std::shared_ptr<hidhost::HidHost> host, DelayFunction delay, std::uint16_t vendorId,
             std::uint16_t productId);
  // Releases whatever the connection still holds.
  ~ReaderLink();
  ReaderLink(const ReaderLink&) = delete;
  ReaderLink& operator=(const ReaderLink&) = delete;

  // Releases everything, clears ErrorText and creates a new ReadEvent
  // ("CreateEvent Failed" when that fails, then ": " and the system's reason
  // when it gave one: "CreateEvent Failed: Too many open files, error 24").
  void ResetReaderConnection();
  // Searches the present HID interfaces; afterwards the connection is open on
  // the first matching interface whose capabilities could be read and that
  // carries feature reports, or not open. The reader whose node cannot be
  // opened (known as the reader from what the system tells without an open),
  // or that opens only for reading without feature reports, is passed over
  // and remembered (Inaccessible). With `progress`, the interfaces to examine are counted first
  // (a walk of the same list that opens nothing), and `progress` is told before each one.
  void OpenReader(const SearchProgress& progress = {});
  // Restricts every later search to the interface with this device path (a front end that picks
  // one of several attached readers); nullopt searches every interface again.
  void RestrictToPath(std::optional<std::string> path) { onlyPath_ = std::move(path); }
  const std::optional<std::string>& RestrictedPath() const { return onlyPath_; }
  // Releases the handle, the preparsed data and the event; the connection stays unusable until
  // the next ResetReaderConnection.
  void Release();
  // Closes the handle and frees the preparsed data; nothing else changes.
  void CloseReader();
  // True when the connection is open or could be opened again. When the
  // search finds nothing, `onReaderLost` runs once and the result is false.
  bool EnsureReaderOpen(const std::function<void()>& onReaderLost);

  bool IsOpen() const { return connection_.DeviceHandle != hidhost::kInvalidHandle; }
  // The feature report length of the reader found last, report-ID byte included.
  std::uint16_t FeatureReportLength() const {
    return connection_.DeviceCaps.FeatureReportByteLength;
  }
  const ReaderConnection& Connection() const { return connection_; }
  // The device path of the interface the latest search opened as the reader; empty when that
  // search found none.
  const std::string& OpenedPath() const { return openedPath_; }
  // The first reader the latest search passed over because it could not be used; nullopt when
  // that search found a usable reader or saw none.
  const std::optional<InaccessibleReader>& Inaccessible() const { return inaccessible_; }

  // One feature report request on the open handle with the whole buffer.
  bool SetFeature(std::span<const std::uint8_t> report);
  bool GetFeature(std::span<std::uint8_t> report);

 private:
  // The path of interface `index` when the search examines it.
  std::optional<std::string> PathToExamine(hidhost::DeviceListHandle list, std::uint32_t index);
  // How many interfaces of `list` the search examines.
  int CountToExamine(hidhost::DeviceListHandle list);
  // Examines the interface just opened; true when it is the reader.
  bool AcceptOpenedInterface();
  // Remembers interface `index` as the reader that could not be opened, when the system names it
  // the reader without an open.
  void NoteUnopenedInterface(hidhost::DeviceListHandle list, std::uint32_t index,
                             const std::string& path,
                             const std::optional<hidhost::SystemReason>& openError);
  void NoteInaccessible(const std::string& path, AccessProblem problem,
                        const std::optional<hidhost::SystemReason>& openError);

  std::shared_ptr<hidhost::HidHost> host_;
  DelayFunction delay_;
  std::uint16_t vendorId_;
  std::uint16_t productId_;
  ReaderConnection connection_;
  std::optional<std::string> onlyPath_;
  std::string openedPath_;
  std::optional<InaccessibleReader> inaccessible_;
};

}  // namespace readerlink
