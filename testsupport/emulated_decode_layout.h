#pragma once

// Where the emulated reader reads each decode setting: its own copy of the decode frame's layout
// (readersim/reader_wire.h), said in the settings model's terms, so that a test of session/ holds
// the setting table's decode bytes against it.

#include <cstddef>

#include "session/setting_table.h"

namespace testsupport {

// The parameter byte of the decode frame at which the emulated reader takes the setting of `kind`
// for `track` (0 for the output order); -1 for a kind it is not sent.
int EmulatedDecodeByte(session::SettingKind kind, int track);

// How many parameter bytes the emulated reader stores from a decode frame.
std::size_t EmulatedDecodeLength();

}  // namespace testsupport
