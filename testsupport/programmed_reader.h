#pragma once

// An emulated reader holding programmed data in every memory that a read-back fetches, and the
// answers it gives, taken straight from the device, to hold the host's read-back and re-send to.

#include <vector>

#include "protocol/read_back.h"
#include "readersim/emulated_reader.h"
#include "testsupport/reader_rig.h"

namespace testsupport {

// Key texts on both layers (some straddling memory blocks), card texts, a language table and
// decode settings, all different from a fresh reader's.
void FillProgrammedData(readersim::EmulatedReader& reader);

// The 53 answers of a read-back in order (20 lower-layer, 20 upper-layer, 4 language, 8 card
// text, 1 decode), fetched from the device without the host.
std::vector<Bytes> DeviceReadBack(readersim::EmulatedReader& reader);

// Those answers as the host keeps them: what a read-back of the reader gives, to re-send.
protocol::ReadBackStores DeviceReadBackStores(readersim::EmulatedReader& reader);

// Whether two readers hold the same key texts, card texts, language table and decode settings.
bool SameProgrammedData(const readersim::EmulatedReader& a, const readersim::EmulatedReader& b);

}  // namespace testsupport
