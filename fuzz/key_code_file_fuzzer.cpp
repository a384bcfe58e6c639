// Key code files: a file read completely gives a table whose own file reads completely into the
// same table and formats to the same bytes; a file that stops keeps the count of lines read
// within the file's 128.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "keytext/key_code_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  keytext::LanguageTable table{};
  const keytext::KeyCodeFileResult result =
      keytext::ReadKeyCodeFile(fuzz::WriteScratchFile(std::span(data, size)), table, nullptr);
  fuzz::Require(result.linesRead >= 0 && result.linesRead <= keytext::kKeyCodeFileLines,
                "more lines read than a key code file has");
  if (result.outcome != keytext::KeyCodeFileOutcome::Read) {
    fuzz::Require(result.linesRead < keytext::kKeyCodeFileLines, "a failed read stored every line");
    fuzz::Require(result.outcome != keytext::KeyCodeFileOutcome::Failed || result.errorNumber != 0,
                  "a failed read without its error number");
    return 0;
  }
  fuzz::Require(result.linesRead == keytext::kKeyCodeFileLines, "a complete read missed lines");

  const std::string formatted = keytext::FormatKeyCodeFile(table);
  keytext::LanguageTable reread{};
  const keytext::KeyCodeFileResult again =
      keytext::ReadKeyCodeFile(fuzz::WriteScratchFile(formatted), reread, nullptr);
  fuzz::Require(again.outcome == keytext::KeyCodeFileOutcome::Read,
                "a formatted table does not read back completely");
  fuzz::Require(reread == table, "a formatted table reads back as another table");
  fuzz::Require(keytext::FormatKeyCodeFile(reread) == formatted,
                "a table formats to other bytes after reading back");
  return 0;
}
