#include "keytext/file_bytes.h"

#include "fileio/regular_file.h"
#include "keytext/excerpt.h"

namespace keytext {

TextLineReader::TextLineReader(LineBreak lineBreak, std::size_t maxLineLength)
    : lineBreak_(lineBreak), maxLineLength_(maxLineLength) {}

bool TextLineReader::Open(const std::filesystem::path& path, std::string& reason) {
  file_.reset(path == fileio::kStandardStream ? fileio::OpenStandardInput(reason)
                                              : fileio::OpenRegularFile(path, reason));
  return file_ != nullptr;
}

TextLineReader::Status TextLineReader::Stop(Status status) {
  file_.reset();
  return status;
}

TextLineReader::Status TextLineReader::Finish(const std::string& line, std::string_view lineBreak) {
  // Only a view is stored, so the break passed in must outlive its use through LastBreak, as the
  // string literals in ReadLine do.
  lastBreak_ = lineBreak;
  // The exact bound is applied here, once the break is off: with a bound of 4, "abcd\r\n" passes
  // at four bytes, while "abcde\n" is TooLong.
  return line.size() > maxLineLength_ ? Stop(Status::TooLong) : Status::Line;
}

TextLineReader::Status TextLineReader::ReadLine(std::string& line) {
  line.clear();
  lastBreak_ = {};
  if (!file_) {
    return Status::End;
  }
  std::FILE* file = file_.get();
  for (;;) {
    const int c = std::getc(file);
    if (c == EOF) {
      if (std::ferror(file)) {
        return Stop(Status::ReadFailed);
      }
      return line.empty() ? Status::End : Finish(line, "");
    }
    if (c == '\r' && lineBreak_ == LineBreak::CarriageReturn) {
      const int next = std::getc(file);
      if (next == '\n') {
        return Finish(line, "\r\n");
      }
      // The byte after a lone CR starts the next line, so it is put back: "a\rb" gives "a" and
      // then "b".
      if (next != EOF) {
        std::ungetc(next, file);
      }
      return Finish(line, "\r");
    }
    if (c == '\n' && lineBreak_ == LineBreak::LineFeed) {
      // The CR was stored before the LF showed it to be part of the break. Only one is taken off,
      // so "ab\r\r\n" gives the line "ab\r".
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        return Finish(line, "\r\n");
      }
      return Finish(line, "\n");
    }
    line.push_back(static_cast<char>(c));
    // One byte of slack: a CR at the end may yet turn out to belong to the break.
    if (line.size() > maxLineLength_ + 1) {
      return Stop(Status::TooLong);
    }
  }
}

std::optional<std::string> ReadLeadingLines(const std::filesystem::path& path, LineBreak lineBreak,
                                            int lineCount, std::size_t maxLineLength,
                                            std::string& error) {
  TextLineReader reader(lineBreak, maxLineLength);
  std::string reason;
  if (!reader.Open(path, reason)) {
    error = "The file " + QuotedPath(path) + " cannot be opened: " + reason + ".";
    return std::nullopt;
  }
  std::string bytes;
  std::string line;
  for (int lineNumber = 1; lineNumber <= lineCount; ++lineNumber) {
    switch (reader.ReadLine(line)) {
      case TextLineReader::Status::Line:
        bytes += line;
        bytes += reader.LastBreak();
        break;
      case TextLineReader::Status::End:
        // Running out of lines is no error here, and an empty file gives an empty string rather
        // than nullopt.
        return bytes;
      case TextLineReader::Status::TooLong:
        error = "The file " + QuotedPath(path) + " is not one this program reads: its line " +
                std::to_string(lineNumber) + " runs on past " + std::to_string(maxLineLength) +
                " bytes, and no line of such a file is that long. Choose another file.";
        return std::nullopt;
      case TextLineReader::Status::ReadFailed:
        error = "Reading the file " + QuotedPath(path) + " failed at line " +
                std::to_string(lineNumber) +
                ". Check that the disk or network folder that holds it is available, then try "
                "again.";
        return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace keytext
