#pragma once

// The one KeyboardFeed of the process, behind the exported functions. It is
// made at the first call, not when the library is loaded.

#include "wedgeport/keyboard_feed.h"

namespace wedgeport {

// The HID access the exported functions use: the simulated reader when
// MSR_SIMULATED_READER is "1", the machine's devices otherwise, and traced
// to the file MSR_TRACE_FILE names.
std::shared_ptr<hidhost::HidHost> HostFromEnvironment();
// Sleeps the calling thread.
void SleepFor(std::chrono::milliseconds duration);

// The process's feed, on HostFromEnvironment and SleepFor unless replaced.
KeyboardFeed& ProcessFeed();
// Puts a new feed in place of the process's feed, as if the library had
// just been loaded; the old one closes its device. For the tests of the
// exported functions, which link the library statically: the shared library
// does not export it.
void ReplaceProcessFeed(HostSource hostSource, WaitFunction wait);

}  // namespace wedgeport
