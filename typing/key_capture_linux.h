#pragma once

// The Linux capture's steps, apart for the tests: the reader's keyboard event node found in
// sysfs beside its hidraw node, and the key events read from an open node until a quiet period
// passes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "typing/key_capture.h"

namespace typing {

// The event nodes ("event5") of the reader whose hidraw node is `hidrawNode` ("hidraw3" or
// "/dev/hidraw3"), under the sysfs root `sysfs`: the keyboards of its own HID device, or, where
// that has none, those of the HID devices on the other interfaces of the same USB device. A node
// whose input device has the letter keys comes first, then by number. Empty when there is none.
std::vector<std::string> ReaderEventNodes(const std::filesystem::path& sysfs,
                                          std::string_view hidrawNode);

// Reads input events from `descriptor` (non-blocking) as the request says: the first key within
// firstKeyWait, then until quietPeriod passes without a key event. Key times are the events'
// own. Timeout when no key came; System (call "read") when the node failed, with the presses
// read until then.
CaptureResult ReadKeyEvents(int descriptor, const CaptureRequest& request, CaptureClock& clock);

}  // namespace typing
