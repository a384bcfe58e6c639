#pragma once

// The advice the window gives when this user may not write to an attached reader, as the user
// reads it on each operating system.

namespace apptest {

#ifdef _WIN32
inline constexpr const char* kAccessAdviceText =
    " Close any other program that uses the reader (the configuration window, another msrctl, a "
    "terminal application), then unplug the reader, plug it in again and press \"Refresh\".";
#else
inline constexpr const char* kAccessAdviceText =
    " Give this user access with the reader's udev rule (README, \"Linux: access to the "
    "reader\"): install it, run \"sudo udevadm control --reload\", then unplug the reader, plug "
    "it in again and press \"Refresh\".";
#endif

}  // namespace apptest
