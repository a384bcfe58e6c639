#pragma once

// Several readers attached at once, worked on one after another, each through a session of its
// own opened by its device path, so that what happens on one reader never reaches another.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hidhost/hid_host.h"
#include "session/device_list.h"
#include "session/reader_session.h"
#include "session/session_outcomes.h"

namespace session {

struct AttachedReaders {
  // Every interface present, as ListHidInterfaces gives it.
  HidInterfaceList present;
  // The device paths of the interfaces with the reader's identifiers, in enumeration order.
  std::vector<std::string> paths;
};

AttachedReaders FindAttachedReaders(hidhost::HidHost& host, std::uint16_t vendorId,
                                    std::uint16_t productId);

// Told for each reader: its path, its session and how the session's connect step went. When the
// connect step did not find the reader the session has no command buffer, so every command on it
// reports notConnected and sends nothing.
using ReaderVisit = std::function<void(const std::string& path, ReaderSession& session,
                                       const ConnectOutcome& connect)>;

// For each of `paths` in turn: a new session on `host`, its connect step restricted to that path,
// `visit`, then the session released before the next reader is opened.
void VisitReaders(const std::shared_ptr<hidhost::HidHost>& host, const SessionHooks& hooks,
                  std::uint16_t vendorId, std::uint16_t productId,
                  const std::vector<std::string>& paths, const ReaderVisit& visit);

}  // namespace session
