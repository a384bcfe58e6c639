/*
 * Builds the US English and German tables that map a character code to a modifier and a key usage.
 * FillLanguageTables has FillCommon zero each table and write the keys both layouts share, then
 * writes the differing entries from one list with a column for each layout. Together the two steps
 * fill each printable code from 33 to 126 exactly once, so neither overwrites the other's keys.
 */
#include "keytext/language_tables.h"

namespace keytext {

namespace {

// Modifier codes the reader understands.
constexpr std::uint8_t kNoModifier = 0;
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAltGr = 6;
constexpr std::uint8_t kDeadKey = 16;
// Equals kDeadKey plus kShift (16 + 1).
constexpr std::uint8_t kShiftedDeadKey = 17;

// Keyboard usage codes of the keys that are not letters or digits.
constexpr std::uint8_t kUsageEnter = 40;
constexpr std::uint8_t kUsageSpace = 44;

struct Key {
  std::uint8_t modifier;
  std::uint8_t usage;
};

struct Entry {
  unsigned char code;
  Key key;
};

// Entries that differ between the layouts: code, US English, German.
struct LayoutEntry {
  unsigned char code;
  Key english;
  Key german;
};

constexpr Entry kCommonEntries[] = {
    {13, {kNoModifier, kUsageEnter}},
    {32, {kNoModifier, kUsageSpace}},
    {48, {kNoModifier, 39}},
    {44, {kNoModifier, 54}},
    {46, {kNoModifier, 55}},
    {33, {kShift, 30}},
    {36, {kShift, 33}},
    {37, {kShift, 34}},
};

// A character belongs here as soon as its modifier or its usage differs: '(' is shifted in both
// layouts but sits on usage 38 in one and 37 in the other.
constexpr LayoutEntry kLayoutEntries[] = {
    {'"', {kShift, 52}, {kShift, 31}},
    {'#', {kShift, 32}, {kNoModifier, 49}},
    {'&', {kShift, 36}, {kShift, 35}},
    {'\'', {kNoModifier, 52}, {kShift, 49}},
    {'(', {kShift, 38}, {kShift, 37}},
    {')', {kShift, 39}, {kShift, 38}},
    {'*', {kShift, 37}, {kShift, 48}},
    {'+', {kShift, 46}, {kNoModifier, 48}},
    {'-', {kNoModifier, 45}, {kNoModifier, 56}},
    {'/', {kNoModifier, 56}, {kShift, 36}},
    {':', {kShift, 51}, {kShift, 55}},
    {';', {kNoModifier, 51}, {kShift, 54}},
    {'<', {kShift, 54}, {kNoModifier, kUsageSpace}},
    {'=', {kNoModifier, 46}, {kShift, 39}},
    {'>', {kShift, 55}, {kNoModifier, kUsageSpace}},
    {'?', {kShift, 56}, {kShift, 45}},
    {'@', {kShift, 31}, {kAltGr, 20}},
    {'Y', {kShift, 28}, {kShift, 29}},
    {'Z', {kShift, 29}, {kShift, 28}},
    {'[', {kNoModifier, 47}, {kAltGr, 37}},
    {'\\', {kNoModifier, 49}, {kAltGr, 45}},
    {']', {kNoModifier, 48}, {kAltGr, 38}},
    {'^', {kShift, 35}, {kDeadKey, 53}},
    {'_', {kShift, 45}, {kShift, 56}},
    {'`', {kNoModifier, 53}, {kShiftedDeadKey, 46}},
    {'y', {kNoModifier, 28}, {kNoModifier, 29}},
    {'z', {kNoModifier, 29}, {kNoModifier, 28}},
    {'{', {kShift, 47}, {kAltGr, 36}},
    {'|', {kShift, 49}, {kNoModifier, kUsageSpace}},
    {'}', {kShift, 48}, {kAltGr, 39}},
    {'~', {kShift, 53}, {kAltGr, 48}},
};

// code must not exceed 255, which puts the pair at positions 510 and 511; 'A' (65) goes to 130 and
// 131.
void Set(LanguageTable& table, unsigned code, Key key) {
  table[2 * code] = key.modifier;
  table[2 * code + 1] = key.usage;
}

void FillCommon(LanguageTable& table) {
  // Must come before the writes below: it clears what an earlier fill or a key code file left in
  // the table.
  table.fill(0);
  for (const Entry& entry : kCommonEntries) {
    Set(table, entry.code, entry.key);
  }
  // Digits 1 to 9 sit on usages 30 to 38; 0 (usage 39) is in the list above.
  for (unsigned code = '1'; code <= '9'; ++code) {
    // '1' is 49, and 49 - 19 = 30. The cast is needed because braces refuse to narrow an unsigned
    // variable to a byte.
    Set(table, code, {kNoModifier, static_cast<std::uint8_t>(code - 19)});
  }
  // Letters A to X share their keys in both layouts; Y and Z differ.
  for (unsigned code = 'a'; code <= 'x'; ++code) {
    // 'a' (97) gives usage 4 and 'x' (120) gives 27.
    Set(table, code, {kNoModifier, static_cast<std::uint8_t>(code - 93)});
  }
  for (unsigned code = 'A'; code <= 'X'; ++code) {
    // 'A' (65) gives 4 as well: a capital differs from its small letter in the modifier alone.
    Set(table, code, {kShift, static_cast<std::uint8_t>(code - 61)});
  }
}

}  // namespace

void FillLanguageTables(LanguageTable& english, LanguageTable& alternate) {
  FillCommon(english);
  FillCommon(alternate);
  for (const LayoutEntry& entry : kLayoutEntries) {
    Set(english, entry.code, entry.english);
    Set(alternate, entry.code, entry.german);
  }
}

}  // namespace keytext
