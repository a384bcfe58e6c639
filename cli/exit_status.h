#pragma once

// msrctl's exit statuses, for scripts to tell the kinds of failure apart.

namespace cli {

inline constexpr int kExitSuccess = 0;
// The reader refused a request, or could not be found again, during the command.
inline constexpr int kExitReaderFailed = 1;
// check-layout: the table types some characters wrong under the layout.
inline constexpr int kExitSomeMistyped = 1;
// swipe-test: what the reader typed differs from what the settings give.
inline constexpr int kExitSwipeDiffers = 1;
// The command line is not a valid command.
inline constexpr int kExitUsage = 2;
// A file is invalid, or could not be read or written; or the reader or its state file was held
// by another command all through the wait, so nothing was sent.
inline constexpr int kExitFileProblem = 3;
// No reader to run the command on, or no access to the HID interfaces at all.
inline constexpr int kExitNoReader = 4;
// verify: the reader was read in full and holds other settings than the file.
inline constexpr int kExitReaderDiffers = 5;
// swipe-test: no card was swiped in time.
inline constexpr int kExitSwipeTimeout = 5;

}  // namespace cli
