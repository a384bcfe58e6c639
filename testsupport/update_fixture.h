#pragma once

// One set of reader settings and the eighteen frames "Update" must send for it, shared by the
// session's tests and the window's, so both front-end paths are held to the same bytes.

#include <vector>

#include "keytext/language_tables.h"
#include "session/reader_settings.h"
#include "testsupport/reader_rig.h"

namespace testsupport {

// Tokens, a text at the edit limit, an empty text, changed modes, sentinels and order.
session::ReaderSettings SampleUpdateSettings();

// The frames of "Update" for SampleUpdateSettings() with the English table, written as literals.
std::vector<Bytes> SampleUpdateFrames();

// Language chunk `chunk` (0 to 3) of `table` as its frame.
Bytes LanguageFrame(const keytext::LanguageTable& table, int chunk);

}  // namespace testsupport
