#pragma once

// The emulated readers msrctl works on with --simulated-reader: one reader kept nowhere, one kept
// in a state file, or one per state file of a folder, all on one simulated bus.

#include <memory>
#include <string>

#include "cli/reader_access.h"
#include "fileio/file_lock.h"

namespace cli {

// `statePath` empty: one new reader, forgotten afterwards. A folder: one reader per state file in
// it, in name order, at the device paths readersim::SimulatedReaderPathOf gives. Otherwise one
// reader loaded from that file (new when it does not exist yet). Each state file is locked for
// the command (waiting as `lockWait` says for another command to let go of it) and saved back
// when the access closes, only when the reader's memory changed.
std::unique_ptr<HidAccess> MakeSimulatedReaderAccess(const std::string& statePath,
                                                     fileio::LockWait lockWait = {});

}  // namespace cli
