#pragma once

// One command's hold of the reader: from its first request to its last, no other command of this
// suite sends to the same reader, so the frames of two commands never interleave on it. A second
// command waits for the hold, up to a bound, and when the first does not finish in time sends
// nothing at all.

#include <string>

#include "fileio/file_lock.h"
#include "hidhost/hid_host.h"

namespace session {

class ReaderHold {
 public:
  // Takes the hold of the reader at `path`, waiting as `wait` says while another command has it.
  // A reader whose node cannot be held (it was unplugged since the search, say) is not waited for:
  // the command goes on and its open check finds out what became of the reader.
  ReaderHold(hidhost::HidHost& host, const std::string& path, const fileio::LockWait& wait);
  // Lets go of the reader.
  ~ReaderHold();
  ReaderHold(const ReaderHold&) = delete;
  ReaderHold& operator=(const ReaderHold&) = delete;

  // Another command held the reader all through the wait: nothing may be sent.
  bool Busy() const { return busy_; }

 private:
  hidhost::HidHost& host_;
  hidhost::DeviceLock lock_ = hidhost::kNoDeviceLock;
  bool busy_ = false;
};

}  // namespace session
