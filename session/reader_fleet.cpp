/*
 * Picks the reader's paths out of a full interface listing and runs a callback on each given path,
 * with one session at a time.
 */
#include "session/reader_fleet.h"

namespace session {

AttachedReaders FindAttachedReaders(hidhost::HidHost& host, std::uint16_t vendorId,
                                    std::uint16_t productId) {
  AttachedReaders readers;
  readers.present = ListHidInterfaces(host, vendorId, productId);
  for (const HidInterfaceEntry& entry : readers.present.interfaces) {
    if (entry.isReader) readers.paths.push_back(entry.path);
  }
  return readers;
}

void VisitReaders(const std::shared_ptr<hidhost::HidHost>& host, const SessionHooks& hooks,
                  std::uint16_t vendorId, std::uint16_t productId,
                  const std::vector<std::string>& paths, const ReaderVisit& visit) {
  for (const std::string& path : paths) {
    // Built inside the loop, so no command buffer or lost-reader flag carries over from the reader
    // before.
    ReaderSession session(host, hooks, vendorId, productId);
    const ConnectOutcome connect = session.ConnectPath(path);
    visit(path, session, connect);
    session.Release();
  }
}

}  // namespace session
