#pragma once

// The key presses in what a reader's keyboard interface reported: boot-keyboard input reports
// (modifier bits, a reserved byte, six key usages), as the host receives them.

#include <cstdint>
#include <span>
#include <vector>

#include "typing/keystrokes.h"

namespace session {

// Each key that goes down in a report, with the modifier bits of that report, in order; keys
// already down in the report before, modifiers alone and key-up reports give none. Each report
// starts with its report-ID byte; a report too short for the boot layout gives none and leaves
// the keys down as they were.
std::vector<typing::KeyPress> PressesOfReports(std::span<const std::vector<std::uint8_t>> reports);

}  // namespace session
