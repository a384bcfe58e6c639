#pragma once

// Reading the leading lines of a small text file (a settings file, a key code file) with memory
// bounded by the format rather than by the file: only a regular file is opened, reading stops
// after the lines asked for, and a line longer than a bound far above any real line ends it.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace keytext {

// The longest line read; a real line of either file is a few dozen bytes.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

// What ends a line. The break's bytes are not part of the line.
enum class LineBreak {
  CarriageReturn,  // CR; an LF right after it belongs to the break
  LineFeed,        // LF; a CR right before it belongs to the break
};

// Reads a regular file line by line, holding one line at a time.
class TextLineReader {
 public:
  enum class Status {
    Line,        // a line was read (the last one may end without a break)
    End,         // the file has no further line
    TooLong,     // the line runs past the bound
    ReadFailed,  // the system reported a read error
  };

  TextLineReader(LineBreak lineBreak, std::size_t maxLineLength);

  // Opens path for reading. False, with reason set to words such as "there is no such file" or
  // "it is a named pipe, not a file saved on disk", when it is not a regular file that can be
  // opened. Nothing blocks: a named pipe or a device is refused without being opened. The path
  // "-" (fileio::kStandardStream) reads standard input, as the command line names it.
  bool Open(const std::filesystem::path& path, std::string& reason);

  // Reads the next line into line, without its break. After TooLong or ReadFailed, and on a
  // reader that is not open, the file is closed and every further call gives End.
  Status ReadLine(std::string& line);

  // The bytes of the break that ended the last line read: "" for a last line without one.
  std::string_view LastBreak() const { return lastBreak_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  Status Finish(const std::string& line, std::string_view lineBreak);
  Status Stop(Status status);

  LineBreak lineBreak_;
  std::size_t maxLineLength_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string_view lastBreak_;
};

// The bytes of at most lineCount lines at the start of the file, each with its break, or nullopt
// with error set to a sentence saying why the file cannot be read (missing, not a regular file,
// a line longer than maxLineLength, a read error). A file with fewer lines is returned whole.
std::optional<std::string> ReadLeadingLines(const std::filesystem::path& path, LineBreak lineBreak,
                                            int lineCount, std::size_t maxLineLength,
                                            std::string& error);

}  // namespace keytext
