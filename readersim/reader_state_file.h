#pragma once

// The emulated reader's memory kept in a file between programs, so that successive runs of a
// command-line tool talk to one reader: what its card texts, key texts, language table and decode
// settings hold, and what its display shows.
//
// The file is text, one record a line, each line ending in LF:
//   msr-simulated-reader-state 1
//   card-text-block N HEX     N = 0 to 7, the 128 bytes of memory block N as 256 hex digits
//   lower-key-block N HEX     N = 0 to 19
//   upper-key-block N HEX     N = 0 to 19
//   language-chunk N HEX      N = 0 to 3
//   decode HEX                the 10 decode setting bytes
//   display-cells HEX         the 40 cells, row 0 then row 1
//   display-cursor ROW COLUMN
//   display-backlight on|off
// The first line comes first; every other record appears exactly once, in any order. A state is
// put into a reader through the writes the reader itself takes (memory blocks restored byte for
// byte, language chunks, the decode frame, display commands), so a file can only describe a
// state the reader could reach.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/failure.h"
#include "readersim/emulated_reader.h"

namespace readersim {

// Why a state could not be read.
struct ReaderStateProblem {
  int lineNumber = 0;  // the line at fault; 0 for the file as a whole
  std::string reason;
};

// The state file text of `reader`.
std::string FormatReaderState(const EmulatedReader& reader);

// Puts the state that `text` describes into `reader`, which should be new. Nothing is put in
// when the text has a problem.
std::optional<ReaderStateProblem> ApplyReaderState(std::string_view text, EmulatedReader& reader);

// Loads the state file at `path` into `reader`. A file that does not exist yet leaves the reader
// as it is: a new reader, whose state is saved there afterwards. Only a regular file of a size a
// state can have is read; anything else (a folder, a named pipe, a device) is refused unread.
std::optional<ReaderStateProblem> LoadReaderStateFile(const std::filesystem::path& path,
                                                      EmulatedReader& reader);

// Writes the state of `reader` to `path` in full or not at all, through fileio::WriteFileSafely.
// Returns why it failed, with `path` left as it was.
[[nodiscard]] std::optional<fileio::Failure> SaveReaderStateFile(const std::filesystem::path& path,
                                                                 const EmulatedReader& reader);
// The same for a state FormatReaderState gave already, so that a caller that compared it with
// what the file held does not format it again.
[[nodiscard]] std::optional<fileio::Failure> SaveFormattedReaderState(
    const std::filesystem::path& path, std::string_view state);

}  // namespace readersim
