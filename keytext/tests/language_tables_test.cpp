/*
 * Checks both tables that FillLanguageTables fills, entry by entry for codes 0 to 127 and for
 * zeros in the positions after them. A table is a flat sequence in which code c has its modifier
 * at 2c and its usage at 2c + 1. The expected values are rows indexed by code, so a row that is
 * added, dropped or moved shifts the expectation of each code after it. The fixture spoils both
 * tables before each fill, so a position that is never written is caught.
 */
#include "keytext/language_tables.h"

#include <gtest/gtest.h>

namespace keytext {
namespace {

// Rows are initialised by position, so the order of these members must match the columns of
// kExpected. Within one table, characters can share a usage and differ in the modifier: 'A' is (1,
// 4) and 'a' is (0, 4) in both. The tables themselves differ for codes such as 'y', which has
// usage 28 in the English table and 29 in the alternate one. Different characters can even share a
// whole entry: '<', '>' and '|' have the alternate entry (0, 44), the same as the blank.
struct ExpectedEntry {
  int englishModifier;
  int englishUsage;
  int alternateModifier;
  int alternateUsage;
};

// Character codes 0 to 127: (modifier, usage) in the English table, then in the alternate table.
// clang-format off
constexpr ExpectedEntry kExpected[128] = {
    {  0,   0,   0,   0},  //   0 0x00
    {  0,   0,   0,   0},  //   1 0x01
    {  0,   0,   0,   0},  //   2 0x02
    {  0,   0,   0,   0},  //   3 0x03
    {  0,   0,   0,   0},  //   4 0x04
    {  0,   0,   0,   0},  //   5 0x05
    {  0,   0,   0,   0},  //   6 0x06
    {  0,   0,   0,   0},  //   7 0x07
    {  0,   0,   0,   0},  //   8 0x08
    {  0,   0,   0,   0},  //   9 0x09
    {  0,   0,   0,   0},  //  10 0x0A
    {  0,   0,   0,   0},  //  11 0x0B
    {  0,   0,   0,   0},  //  12 0x0C
    {  0,  40,   0,  40},  //  13 0x0D
    {  0,   0,   0,   0},  //  14 0x0E
    {  0,   0,   0,   0},  //  15 0x0F
    {  0,   0,   0,   0},  //  16 0x10
    {  0,   0,   0,   0},  //  17 0x11
    {  0,   0,   0,   0},  //  18 0x12
    {  0,   0,   0,   0},  //  19 0x13
    {  0,   0,   0,   0},  //  20 0x14
    {  0,   0,   0,   0},  //  21 0x15
    {  0,   0,   0,   0},  //  22 0x16
    {  0,   0,   0,   0},  //  23 0x17
    {  0,   0,   0,   0},  //  24 0x18
    {  0,   0,   0,   0},  //  25 0x19
    {  0,   0,   0,   0},  //  26 0x1A
    {  0,   0,   0,   0},  //  27 0x1B
    {  0,   0,   0,   0},  //  28 0x1C
    {  0,   0,   0,   0},  //  29 0x1D
    {  0,   0,   0,   0},  //  30 0x1E
    {  0,   0,   0,   0},  //  31 0x1F
    {  0,  44,   0,  44},  //  32 0x20
    {  1,  30,   1,  30},  //  33 '!'
    {  1,  52,   1,  31},  //  34 '"'
    {  1,  32,   0,  49},  //  35 '#'
    {  1,  33,   1,  33},  //  36 '$'
    {  1,  34,   1,  34},  //  37 '%'
    {  1,  36,   1,  35},  //  38 '&'
    {  0,  52,   1,  49},  //  39 '''
    {  1,  38,   1,  37},  //  40 '('
    {  1,  39,   1,  38},  //  41 ')'
    {  1,  37,   1,  48},  //  42 '*'
    {  1,  46,   0,  48},  //  43 '+'
    {  0,  54,   0,  54},  //  44 ','
    {  0,  45,   0,  56},  //  45 '-'
    {  0,  55,   0,  55},  //  46 '.'
    {  0,  56,   1,  36},  //  47 '/'
    {  0,  39,   0,  39},  //  48 '0'
    {  0,  30,   0,  30},  //  49 '1'
    {  0,  31,   0,  31},  //  50 '2'
    {  0,  32,   0,  32},  //  51 '3'
    {  0,  33,   0,  33},  //  52 '4'
    {  0,  34,   0,  34},  //  53 '5'
    {  0,  35,   0,  35},  //  54 '6'
    {  0,  36,   0,  36},  //  55 '7'
    {  0,  37,   0,  37},  //  56 '8'
    {  0,  38,   0,  38},  //  57 '9'
    {  1,  51,   1,  55},  //  58 ':'
    {  0,  51,   1,  54},  //  59 ';'
    {  1,  54,   0,  44},  //  60 '<'
    {  0,  46,   1,  39},  //  61 '='
    {  1,  55,   0,  44},  //  62 '>'
    {  1,  56,   1,  45},  //  63 '?'
    {  1,  31,   6,  20},  //  64 '@'
    {  1,   4,   1,   4},  //  65 'A'
    {  1,   5,   1,   5},  //  66 'B'
    {  1,   6,   1,   6},  //  67 'C'
    {  1,   7,   1,   7},  //  68 'D'
    {  1,   8,   1,   8},  //  69 'E'
    {  1,   9,   1,   9},  //  70 'F'
    {  1,  10,   1,  10},  //  71 'G'
    {  1,  11,   1,  11},  //  72 'H'
    {  1,  12,   1,  12},  //  73 'I'
    {  1,  13,   1,  13},  //  74 'J'
    {  1,  14,   1,  14},  //  75 'K'
    {  1,  15,   1,  15},  //  76 'L'
    {  1,  16,   1,  16},  //  77 'M'
    {  1,  17,   1,  17},  //  78 'N'
    {  1,  18,   1,  18},  //  79 'O'
    {  1,  19,   1,  19},  //  80 'P'
    {  1,  20,   1,  20},  //  81 'Q'
    {  1,  21,   1,  21},  //  82 'R'
    {  1,  22,   1,  22},  //  83 'S'
    {  1,  23,   1,  23},  //  84 'T'
    {  1,  24,   1,  24},  //  85 'U'
    {  1,  25,   1,  25},  //  86 'V'
    {  1,  26,   1,  26},  //  87 'W'
    {  1,  27,   1,  27},  //  88 'X'
    {  1,  28,   1,  29},  //  89 'Y'
    {  1,  29,   1,  28},  //  90 'Z'
    {  0,  47,   6,  37},  //  91 '['
    {  0,  49,   6,  45},  //  92 '\\'
    {  0,  48,   6,  38},  //  93 ']'
    {  1,  35,  16,  53},  //  94 '^'
    {  1,  45,   1,  56},  //  95 '_'
    {  0,  53,  17,  46},  //  96 '`'
    {  0,   4,   0,   4},  //  97 'a'
    {  0,   5,   0,   5},  //  98 'b'
    {  0,   6,   0,   6},  //  99 'c'
    {  0,   7,   0,   7},  // 100 'd'
    {  0,   8,   0,   8},  // 101 'e'
    {  0,   9,   0,   9},  // 102 'f'
    {  0,  10,   0,  10},  // 103 'g'
    {  0,  11,   0,  11},  // 104 'h'
    {  0,  12,   0,  12},  // 105 'i'
    {  0,  13,   0,  13},  // 106 'j'
    {  0,  14,   0,  14},  // 107 'k'
    {  0,  15,   0,  15},  // 108 'l'
    {  0,  16,   0,  16},  // 109 'm'
    {  0,  17,   0,  17},  // 110 'n'
    {  0,  18,   0,  18},  // 111 'o'
    {  0,  19,   0,  19},  // 112 'p'
    {  0,  20,   0,  20},  // 113 'q'
    {  0,  21,   0,  21},  // 114 'r'
    {  0,  22,   0,  22},  // 115 's'
    {  0,  23,   0,  23},  // 116 't'
    {  0,  24,   0,  24},  // 117 'u'
    {  0,  25,   0,  25},  // 118 'v'
    {  0,  26,   0,  26},  // 119 'w'
    {  0,  27,   0,  27},  // 120 'x'
    {  0,  28,   0,  29},  // 121 'y'
    {  0,  29,   0,  28},  // 122 'z'
    {  1,  47,   6,  36},  // 123 '{'
    {  1,  49,   0,  44},  // 124 '|'
    {  1,  48,   6,  39},  // 125 '}'
    {  1,  53,   6,  48},  // 126 '~'
    {  0,   0,   0,   0},  // 127 0x7F
};
// clang-format on

class LanguageTablesTest : public testing::Test {
 protected:
  // GoogleTest calls this before each test body, so each test works on freshly filled tables.
  void SetUp() override {
    // Garbage first, so that the test sees every position written.
    english_.fill(0xEE);
    // The filler is 238, while no value in kExpected is above 56, so a leftover cannot be mistaken
    // for an expected entry.
    alternate_.fill(0xEE);
    FillLanguageTables(english_, alternate_);
  }

  // Neither table is given a value here; SetUp provides the contents before a test reads them.
  LanguageTable english_;
  LanguageTable alternate_;
};

TEST_F(LanguageTablesTest, EveryEntryMatches) {
  for (int code = 0; code < 128; ++code) {
    // For code 89, 'Y', the row is {1, 28, 1, 29}: positions 178 and 179 must hold 1 and 28 in the
    // English table, and 1 and 29 in the alternate one.
    const ExpectedEntry& e = kExpected[code];
    EXPECT_EQ(english_[2 * code], e.englishModifier) << "English modifier of " << code;
    EXPECT_EQ(english_[2 * code + 1], e.englishUsage) << "English usage of " << code;
    EXPECT_EQ(alternate_[2 * code], e.alternateModifier) << "alternate modifier of " << code;
    EXPECT_EQ(alternate_[2 * code + 1], e.alternateUsage) << "alternate usage of " << code;
  }
}

TEST_F(LanguageTablesTest, CodesAbove127AndPosition512AreZero) {
  // Position 256 is 2 * 128, the first one behind the entry of code 127. Code 255 ends at position
  // 511, so position 512 belongs to no character and is covered only because the loop runs to the
  // size of the table. Together with the test above, this leaves no position unchecked.
  for (std::size_t position = 256; position < english_.size(); ++position) {
    EXPECT_EQ(english_[position], 0) << position;
    EXPECT_EQ(alternate_[position], 0) << position;
  }
}

TEST_F(LanguageTablesTest, SpotChecks) {
  struct Check {
    // Points at one of the fixture's tables, so that a single list can mix checks of both.
    const LanguageTable* table;
    int code;
    int modifier;
    int usage;
  };
  // These pairs are written out by character, independent of the row order in kExpected. '@' is
  // code 64, so its alternate entry (6, 20) is at positions 128 and 129. Line feed, code 10, has
  // no entry in either table, although carriage return, code 13, has usage 40 in both. Codes 200
  // and 255 stand for the upper half, with 255 reading the last complete pair.
  const Check checks[] = {
      {&english_, 'A', 1, 4},    {&english_, 'a', 0, 4},    {&alternate_, 'z', 0, 28},
      {&alternate_, '@', 6, 20}, {&alternate_, '|', 0, 44}, {&english_, '\n', 0, 0},
      {&alternate_, '\n', 0, 0}, {&english_, 200, 0, 0},    {&alternate_, 255, 0, 0},
  };
  for (const Check& c : checks) {
    // The parentheses are needed because indexing binds tighter than the dereference; without them
    // the pointer would be indexed as if it pointed at an array of tables.
    EXPECT_EQ((*c.table)[2 * c.code], c.modifier) << c.code;
    EXPECT_EQ((*c.table)[2 * c.code + 1], c.usage) << c.code;
  }
}

}  // namespace
}  // namespace keytext
