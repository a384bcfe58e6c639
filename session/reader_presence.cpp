#include "session/reader_presence.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "session/reader_session.h"

namespace session {

namespace {

// Interface paths compared as the systems compare them: /dev/hidrawN has one spelling, and
// Windows names an interface in either case.
bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

ReaderPresence::ReaderPresence(ReaderSession& session, SettleTimes times)
    : session_(session), times_(times) {}

void ReaderPresence::Note(const hidhost::DeviceChange& change, Clock::time_point now) {
  if (pending_.empty()) first_ = now;
  last_ = now;
  pending_.push_back(change);
}

std::optional<ReaderPresence::Clock::time_point> ReaderPresence::SettlesAt() const {
  if (pending_.empty()) return std::nullopt;
  return std::min(last_ + times_.quiet, first_ + times_.longest);
}

PresenceStep ReaderPresence::Settle(Clock::time_point now) {
  const std::optional<Clock::time_point> settles = SettlesAt();
  if (!settles || now < *settles) return PresenceStep::None;
  return Judge(std::exchange(pending_, {}));
}

PresenceStep ReaderPresence::Judge(const std::vector<hidhost::DeviceChange>& changes) {
  const hidhost::DeviceIds reader{session_.VendorId(), session_.ProductId()};
  bool mayBeReaderArrived = false;
  bool removed = false;
  bool readerRemoved = false;
  for (const hidhost::DeviceChange& change : changes) {
    if (change.kind == hidhost::DeviceChange::Kind::Arrived) {
      // A device that does not say who it is may be the reader.
      mayBeReaderArrived |= !change.ids || *change.ids == reader;
    } else {
      removed = true;
      readerRemoved |=
          !session_.ReaderPath().empty() && SamePath(change.path, session_.ReaderPath());
    }
  }
  if (!session_.ReaderFound())
    return mayBeReaderArrived ? PresenceStep::Connect : PresenceStep::None;
  if (!removed) return PresenceStep::None;
  if (session_.ReaderAttached()) {
    // The reader came back (or another device went): the old connection is to a node that is
    // gone, so connect anew.
    return readerRemoved ? PresenceStep::Connect : PresenceStep::None;
  }
  session_.LoseReader();
  return PresenceStep::ReaderGone;
}

}  // namespace session
