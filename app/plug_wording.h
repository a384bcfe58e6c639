#pragma once

// What the window says when a reader is plugged in or pulled out.

namespace app {

// The information line (and the tools window's status line) once the reader was pulled out.
inline constexpr const char* kReaderUnpluggedInfo =
    "Device not found: the reader was unplugged. Plug it in again or press \"Refresh\".";

// The start-up notice when the window cannot watch for readers; %1 is the system's reason.
inline constexpr const char* kNoDeviceWatchNotice =
    "A reader plugged in is not noticed (%1): press \"Refresh\" once it is attached";

// The background menu's entries while the window runs on the simulated reader.
inline constexpr const char* kUnplugSimulatedReader = "Unplug the simulated reader";
inline constexpr const char* kPlugInSimulatedReader = "Plug in the simulated reader";

}  // namespace app
