#pragma once

// What HID devices plugged in or pulled out mean for the reader session. A watch reports each
// change as the system tells it; a replug gives several in a burst, so the changes are first
// left to settle (no further change for a short while, or a longest wait after the first), and
// only the settled burst is judged: in the "reader not found" state a device that may be the
// reader is a reason to search again; with the reader found, a removal that took the reader
// away leaves that state, and a replug of the reader connects to it anew. Times come from the
// caller's clock, so nothing here waits.

#include <chrono>
#include <optional>
#include <vector>

#include "hidhost/device_watch.h"

namespace session {

class ReaderSession;

enum class PresenceStep {
  None,        // nothing changed for the reader
  Connect,     // run the connect step (a reader may have arrived, or the reader was replugged)
  ReaderGone,  // the reader was pulled out; the session has let its connection go
};

struct SettleTimes {
  // A burst has settled once no change came for this long...
  std::chrono::milliseconds quiet{400};
  // ...or this long after its first change, however busy the bus is.
  std::chrono::milliseconds longest{2000};
};

class ReaderPresence {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ReaderPresence(ReaderSession& session, SettleTimes times = {});

  // A change the watch reported at `now`.
  void Note(const hidhost::DeviceChange& change, Clock::time_point now);
  // When the changes noted so far will have settled; none while nothing waits.
  std::optional<Clock::time_point> SettlesAt() const;
  // At `now`: when the burst has settled, what it means (and it is forgotten); None while it is
  // still coming or nothing waits. Asks the system which interfaces are attached when a removal
  // has to be told apart from another device's.
  PresenceStep Settle(Clock::time_point now);

 private:
  PresenceStep Judge(const std::vector<hidhost::DeviceChange>& changes);

  ReaderSession& session_;
  SettleTimes times_;
  std::vector<hidhost::DeviceChange> pending_;
  Clock::time_point first_{};
  Clock::time_point last_{};
};

}  // namespace session
