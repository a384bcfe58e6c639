#pragma once

// What msrctl says about a swipe test: each part of what the reader typed, expected or
// different with what the settings give and what the preview foresees, the form of the track
// data, the speed and gaps, for a terminal and as JSON. Card data shows masked unless
// `showCardData`.

#include <ostream>
#include <string>

#include "cli/json_report.h"
#include "session/swipe_reading.h"

namespace cli {

// Where the swipe came from and how it was read, for the heading.
struct SwipeTestHeading {
  std::string reader;    // the reader's HID interface
  std::string keyboard;  // its keyboard device, or how the swipe was made
  std::string layout;    // LayoutWording
  std::string table;     // TableWording
};

// Why a part differs, in a sentence's words: "the reader sent other keys than ...".
std::string FaultWording(const session::ReadPart& part, const std::string& layout);

void PrintSwipeReading(const session::SwipeReading& reading, const SwipeTestHeading& heading,
                       bool showCardData, std::ostream& out);

// The document's "parts" (objects with "part", "track", "typed", "intended", "foreseen",
// "expected", "fault" and, for the data, "form") and the members "typed", "matches",
// "keysRead", "timing", "layout", "table", "reader" and "keyboard".
void ReportSwipeReading(JsonReport& report, const session::SwipeReading& reading,
                        const SwipeTestHeading& heading, bool showCardData);

}  // namespace cli
