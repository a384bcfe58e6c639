#pragma once

// What the swipe test says when the reader's own key presses could not be read beside the
// field "Swipe capture", and what would let them be read.

#include <QString>

#include "typing/key_capture.h"

namespace app {

// Empty when the presses were read.
QString ReaderKeysWording(const typing::CaptureResult& result);

// No reader was found, so there is no keyboard device of it to read.
QString NoReaderKeysWording();

}  // namespace app
