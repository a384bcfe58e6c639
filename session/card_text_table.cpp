/*
 * Holds the fixed table that ties each card text to its frame index, its controls, its settings
 * file line and its length limits. Callers take the whole table or look up one entry by file line.
 * Both functions hand out the same constant data, so references and pointers stay valid for the
 * whole run.
 */
#include "session/card_text_table.h"

#include <algorithm>

namespace session {

namespace {

// Prefixes and suffixes may grow to a whole frame's text once "<CR>" and "<SP>" are converted;
// the delimiters and error messages stay within the length the operator wrote.
constexpr std::size_t kEdit = 31;
// A 131-byte frame has four bytes before its text, which leaves 127.
constexpr std::size_t kLongRaw = 127;
constexpr std::size_t kShortRaw = 31;

// Rows stand in order of `sendIndex`, so row and index agree. File lines do not follow that order:
// the delimiters are on 23 and 24, after the error messages on 20 to 22.
constexpr std::array<CardTextEntry, kCardTextCount> kTable{{
    {0, "package prefix", "package_prefix_01", "package_prefix", 1, kEdit, kLongRaw},
    {1, "package suffix", "package_suffix_01", "package_suffix", 2, kEdit, kLongRaw},
    {2, "track 1 prefix", "tk1_prefix_01", "tk1_prefix", 3, kEdit, kLongRaw},
    {3, "track 1 suffix", "tk1_suffix_01", "tk1_suffix", 4, kEdit, kLongRaw},
    {4, "track 2 prefix", "tk2_prefix_01", "tk2_prefix", 5, kEdit, kLongRaw},
    {5, "track 2 suffix", "tk2_suffix_01", "tk2_suffix", 6, kEdit, kLongRaw},
    {6, "track 3 prefix", "tk3_prefix_01", "tk3_prefix", 7, kEdit, kLongRaw},
    {7, "track 3 suffix", "tk3_suffix_01", "tk3_suffix", 8, kEdit, kLongRaw},
    {8, "delimiter after a good read", "txtOKPrefix_01", "txtOKPrefix", 23, kEdit, kShortRaw},
    {9, "delimiter after a failed read", "txtFailedPrefix_01", "txtFailedPrefix", 24, kEdit,
     kShortRaw},
    {10, "track 1 error message", "txtTK1ErrMsg_01", "txtTK1ErrMsg", 20, kEdit, kShortRaw},
    {11, "track 2 error message", "txtTK2ErrMsg_01", "txtTK2ErrMsg", 21, kEdit, kShortRaw},
    {12, "track 3 error message", "txtTK3ErrMsg_01", "txtTK3ErrMsg", 22, kEdit, kShortRaw},
}};

}  // namespace

const std::array<CardTextEntry, kCardTextCount>& CardTextTable() {
  return kTable;
}

const CardTextEntry* CardTextOfFileLine(int fileLine) {
  const auto found = std::find_if(kTable.begin(), kTable.end(), [fileLine](const CardTextEntry& e) {
    return e.fileLine == fileLine;
  });
  return found == kTable.end() ? nullptr : &*found;
}

}  // namespace session
