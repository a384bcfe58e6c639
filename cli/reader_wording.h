#pragma once

// What msrctl says about the reader: why there is none to work on, and which requests of a
// command the reader did not take, by name and frame.

#include <string>

#include "session/device_list.h"
#include "session/session_outcomes.h"

namespace cli {

// Why the connect step found no reader; `present` is what is attached, to say more than "not
// found" when a path was picked with --device.
std::string DescribeNoReader(const session::ConnectOutcome& outcome, const std::string& devicePath,
                             const session::HidInterfaceList& present);

// Whether an update reached the reader as its files describe it: every request accepted and the
// key code file, read again for sending, read cleanly.
bool UpdateComplete(const session::UpdateOutcome& outcome);

// The failure line of an update that is not complete.
std::string DescribeUpdateFailure(const session::UpdateOutcome& outcome);

// The failure lines of the read-back, the restore, key programming and a display command that did
// not go through in full (their AllAccepted is false).
std::string DescribeReadBackFailure(const session::ReadBackOutcome& outcome);
std::string DescribeResendFailure(const session::ResendOutcome& outcome);
std::string DescribeKeysFailure(const session::KeysOutcome& outcome);
std::string DescribeDisplayFailure(const session::DisplayOutcome& outcome);

}  // namespace cli
