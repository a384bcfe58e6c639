#pragma once

// Key code files (.key): 128 text lines, line k describing character code k as
//   label "= " modifier "," usage [further fields ignored]
// The label is for people reading the file; everything up to the first "= " is skipped.

#include <filesystem>
#include <functional>
#include <string>

#include "keytext/language_tables.h"

namespace keytext {

// Lines of a key code file that are read: one per character code 0 to 127.
inline constexpr int kKeyCodeFileLines = 128;

enum class KeyCodeFileOutcome {
  Read,         // all 128 lines were stored
  InvalidLine,  // a line without "= ": the download must not go ahead
  Failed,       // any other failure: the download goes ahead with the table as it stands
};

// Error numbers of the Failed outcome, one per kind of failure; shown as the message box title.
inline constexpr int kKeyCodeFileCannotOpen = 1;
inline constexpr int kKeyCodeFileTooShort = 2;
inline constexpr int kKeyCodeFileNoComma = 3;
inline constexpr int kKeyCodeFileNumberOutOfRange = 4;
inline constexpr int kKeyCodeFileReadError = 5;
inline constexpr int kKeyCodeFileLineTooLong = 6;

struct KeyCodeFileResult {
  KeyCodeFileOutcome outcome;
  int errorNumber;          // for Failed: one of the numbers above; 0 otherwise
  std::string description;  // for Failed: what went wrong, on which line, what to do
  int linesRead;            // whole lines stored into the table
  // For Failed: what went wrong and on which line, without the advice of `description`, which
  // speaks of a download going ahead: for a front end that refuses such a file instead.
  std::string problem;
};

// Reads the file into alternate, line by line; beforeEachLine (may be empty) runs before each
// line is read, so that the window can process its events. Each field is stored as soon as it is
// read: a line whose key usage code is out of range, or that has no ",", has had its modifier
// code stored when the failure comes. What was stored before a stop stays in the table. Only a
// regular file is read, and never further than its 128th line.
KeyCodeFileResult ReadKeyCodeFile(const std::filesystem::path& path, LanguageTable& alternate,
                                  const std::function<void()>& beforeEachLine);

// The text of the message shown for the InvalidLine outcome.
std::string InvalidKeyCodeFileMessage(const std::string& pathText);

// The 128-line file text of a table: label "= " modifier "," usage, CR LF. The label is the
// character itself for the printable codes 33 to 126 and its code (such as "0x0D") otherwise.
std::string FormatKeyCodeFile(const LanguageTable& table);

}  // namespace keytext
