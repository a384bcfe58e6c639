#pragma once

// What msrctl says about a reader checked against a settings file: the settings it holds
// differently, each with the file's value and the reader's, for people and as JSON.

#include <string>
#include <vector>

#include "session/reader_check.h"

namespace cli {

// "track 1 suffix (file "T1<CR>", reader "X"), output order (file 4, reader 1)": texts and
// sentinels in the settings file's notation, modes and the order as numbers.
std::string DescribeDifferences(const std::vector<session::SettingDifference>& differences);

// The same as a JSON array, one object per setting: {"setting": "track 1 suffix", "file":
// "T1<CR>", "reader": "X"}. Texts and sentinels are strings in the settings file's notation, modes
// and the order numbers, the keyboard layout table's values null.
std::string DifferencesJson(const std::vector<session::SettingDifference>& differences);

}  // namespace cli
