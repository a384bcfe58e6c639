#pragma once

// What msrctl says about a reader checked against a settings file: the settings it holds
// differently, each with the file's value and the reader's, for people and as JSON.

#include <string>
#include <vector>

#include "cli/json_text.h"
#include "session/reader_check.h"

namespace cli {

// "13 card texts", counted by the setting table.
std::string CardTextsWording();

// What update writes and verify compares: "keyboard layout table, 13 card texts and decode
// settings".
std::string UpdateWording();

// "track 1 suffix (file "T1<CR>", reader "X"), output order (file 4, reader 1)": texts and
// sentinels in the settings file's notation, modes and the order as numbers. Control characters,
// those of the code page's 0x80-0x9F among them, are written as <0xNN>, never sent to the terminal.
std::string DescribeDifferences(const std::vector<session::SettingDifference>& differences);

// The same as a JSON array, one object per setting: {"setting": "track 1 suffix", "key": "TK1S",
// "file": "T1<CR>", "reader": "X"}, `key` the settings file's key of its line. Texts and sentinels
// are strings in the settings file's notation, modes and the order numbers, the keyboard layout
// table's values null.
Json DifferencesJson(const std::vector<session::SettingDifference>& differences);

}  // namespace cli
