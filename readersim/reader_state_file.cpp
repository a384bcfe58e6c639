#include "readersim/reader_state_file.h"

#include <array>
#include <set>
#include <span>
#include <vector>

#include "fileio/regular_file.h"
#include "fileio/safe_write.h"

namespace readersim {

namespace {

constexpr std::string_view kFirstLine = "msr-simulated-reader-state 1";
// A state file is about 15 KB; anything far larger is not one.
constexpr std::size_t kMaxStateFileSize = 256 * 1024;

constexpr std::string_view kRecordCardTextBlock = "card-text-block";
constexpr std::string_view kRecordLowerKeyBlock = "lower-key-block";
constexpr std::string_view kRecordUpperKeyBlock = "upper-key-block";
constexpr std::string_view kRecordLanguageChunk = "language-chunk";
constexpr std::string_view kRecordDecode = "decode";
constexpr std::string_view kRecordDisplayCells = "display-cells";
constexpr std::string_view kRecordDisplayCursor = "display-cursor";
constexpr std::string_view kRecordDisplayBacklight = "display-backlight";

constexpr std::size_t kDisplayCellCount =
    static_cast<std::size_t>(CharacterDisplay::kRows * CharacterDisplay::kColumns);

using Block = std::array<std::uint8_t, kBlockLength>;
using Report = std::array<std::uint8_t, kReportLength>;

// Everything a state file holds, read in full before any of it goes into a reader.
struct ReaderState {
  std::array<Block, kCardTextBlocks> cardTextBlocks{};
  std::array<Block, kKeyTextBlocks> lowerKeyBlocks{};
  std::array<Block, kKeyTextBlocks> upperKeyBlocks{};
  std::array<Block, kLanguageChunkCount> languageChunks{};
  std::array<std::uint8_t, kDecodeSettingsLength> decode{};
  std::array<std::uint8_t, kDisplayCellCount> cells{};
  int cursorRow = 0;
  int cursorColumn = 0;
  bool backlight = false;
};

// The records a complete file has, by the name and number written in it.
std::set<std::string> AllRecordNames() {
  // The numbered kinds give 8 + 20 + 20 + 4 = 52 names such as "card-text-block 0"; with the four
  // plain ones a complete file has 56 records. The names must match those that StateParser::Record
  // hands back character for character, or Parse would call a record missing that is there.
  std::set<std::string> names;
  const auto numbered = [&names](std::string_view name, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
      names.insert(std::string(name) + " " + std::to_string(n));
    }
  };
  numbered(kRecordCardTextBlock, kCardTextBlocks);
  numbered(kRecordLowerKeyBlock, kKeyTextBlocks);
  numbered(kRecordUpperKeyBlock, kKeyTextBlocks);
  numbered(kRecordLanguageChunk, kLanguageChunkCount);
  for (std::string_view name :
       {kRecordDecode, kRecordDisplayCells, kRecordDisplayCursor, kRecordDisplayBacklight}) {
    names.insert(std::string(name));
  }
  return names;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

// Takes both cases, although Hex writes only lower case, and gives -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A word of the file in double quotes, as a message shows it: cut after a few dozen bytes (a line
// may run to the size of the file), with bytes outside printable ASCII shown as "?".
std::string QuotedExcerpt(std::string_view text) {
  constexpr std::size_t kExcerptLength = 40;
  std::string quoted = "\"";
  for (const char c : text.substr(0, kExcerptLength)) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    quoted.push_back(c >= 0x20 && c < 0x7F ? c : '?');
  }
  if (text.size() > kExcerptLength) quoted += "...";
  quoted.push_back('"');
  return quoted;
}

// Splits at each single space and keeps empty fields: two spaces between "a" and "b" give "a", ""
// and "b", so a doubled space makes a record fail its field count. One space at the end of the
// line adds no field. The fields are views, so the text must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t space = line.find(' ');
    fields.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return fields;
}

// A small decimal number, or -1 when `text` is not one.
int SmallNumber(std::string_view text) {
  // Three digits at most keep the number at 999 or below, so the sum cannot overflow. Leading
  // zeros pass: "007" reads as 7.
  if (text.empty() || text.size() > 3) return -1;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Reads the lines of a state file into a ReaderState, checking each record as it comes.
class StateParser {
 public:
  // Walks the text line by line and stops at the first problem. Records may come in any order, and
  // empty lines after the first line are skipped. The set `missing` serves two checks: a name no
  // longer in it has been seen before, and a name left in it at the end never came.
  std::optional<ReaderStateProblem> Parse(std::string_view text) {
    std::set<std::string> missing = AllRecordNames();
    bool first = true;
    while (!text.empty()) {
      ++lineNumber_;
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // For a last line without a line break `end` is npos. Adding 1 to that would wrap to 0, and
      // the text would never shrink.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      // A file edited on Windows may end its lines in CR LF.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (first) {
        if (line != kFirstLine) {
          return Problem("it does not start with \"" + std::string(kFirstLine) + "\"");
        }
        first = false;
        continue;
      }
      if (line.empty()) continue;
      std::string name;
      if (auto problem = Record(line, name)) return problem;
      // Record has by now written the repeated values over the first ones. That does not matter,
      // because after a failed parse ApplyReaderState does not use the state.
      if (missing.erase(name) == 0) return Problem("\"" + name + "\" appears a second time");
    }
    // Lines are counted from 1, so 0 marks a problem that belongs to no single line.
    if (first) return ReaderStateProblem{0, "the file is empty"};
    if (!missing.empty()) {
      // The set is sorted, so the first missing name in byte order is reported, whatever the order
      // of the records in the file.
      return ReaderStateProblem{0, "the record \"" + *missing.begin() + "\" is missing"};
    }
    return std::nullopt;
  }

  const ReaderState& State() const { return state_; }

 private:
  ReaderStateProblem Problem(std::string reason) const { return {lineNumber_, std::move(reason)}; }

  // Hands back in `name` the key by which Parse ticks the record off: kind and number for the
  // block kinds, the kind alone for the others.
  std::optional<ReaderStateProblem> Record(std::string_view line, std::string& name) {
    const std::vector<std::string_view> fields = Fields(line);
    // Parse skips empty lines, so there is at least one field here.
    const std::string_view kind = fields[0];
    if (kind == kRecordCardTextBlock) return NumberedBlock(fields, state_.cardTextBlocks, name);
    if (kind == kRecordLowerKeyBlock) return NumberedBlock(fields, state_.lowerKeyBlocks, name);
    if (kind == kRecordUpperKeyBlock) return NumberedBlock(fields, state_.upperKeyBlocks, name);
    if (kind == kRecordLanguageChunk) return NumberedBlock(fields, state_.languageChunks, name);
    name = std::string(kind);
    if (kind == kRecordDecode) return Bytes(fields, state_.decode);
    if (kind == kRecordDisplayCells) return Cells(fields);
    if (kind == kRecordDisplayCursor) return Cursor(fields);
    if (kind == kRecordDisplayBacklight) return Backlight(fields);
    return Problem(QuotedExcerpt(kind) + " is not a record of a reader state");
  }

  // kCount is deduced from the array passed in, so the range check and its message follow the
  // kind: 0 to 7 for card text blocks, 0 to 19 for key blocks.
  template <std::size_t kCount>
  std::optional<ReaderStateProblem> NumberedBlock(const std::vector<std::string_view>& fields,
                                                  std::array<Block, kCount>& blocks,
                                                  std::string& name) {
    const std::string kind(fields[0]);
    if (fields.size() != 3) return Problem("\"" + kind + "\" needs a number and hex digits");
    const int number = SmallNumber(fields[1]);
    if (number < 0 || static_cast<std::size_t>(number) >= kCount) {
      return Problem("\"" + kind + "\" needs a number from 0 to " + std::to_string(kCount - 1));
    }
    // Built from the parsed number and not from the field's text, so "card-text-block 07" and
    // "card-text-block 7" count as the same record.
    name = kind + " " + std::to_string(number);
    return ReadHex(name, fields[2], blocks[static_cast<std::size_t>(number)]);
  }

  template <std::size_t kLength>
  std::optional<ReaderStateProblem> Bytes(const std::vector<std::string_view>& fields,
                                          std::array<std::uint8_t, kLength>& bytes) {
    if (fields.size() != 2) return Problem(QuotedExcerpt(fields[0]) + " needs hex digits");
    return ReadHex(std::string(fields[0]), fields[1], bytes);
  }

  template <std::size_t kLength>
  std::optional<ReaderStateProblem> ReadHex(const std::string& name, std::string_view digits,
                                            std::array<std::uint8_t, kLength>& bytes) {
    // A block of 128 bytes needs exactly 256 digits. With the length settled here, both lookups in
    // the loop stay inside `digits`.
    if (digits.size() != 2 * kLength) {
      return Problem("\"" + name + "\" needs " + std::to_string(2 * kLength) + " hex digits, not " +
                     std::to_string(digits.size()));
    }
    for (std::size_t i = 0; i < kLength; ++i) {
      const int high = HexDigit(digits[2 * i]);
      const int low = HexDigit(digits[2 * i + 1]);
      if (high < 0 || low < 0) {
        return Problem("\"" + name + "\" holds a character that is not a hex digit");
      }
      // The high digit comes first, as Hex writes it: "a7" gives 10 * 16 + 7 = 167.
      bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return std::nullopt;
  }

  std::optional<ReaderStateProblem> Cells(const std::vector<std::string_view>& fields) {
    if (auto problem = Bytes(fields, state_.cells)) return problem;
    for (const std::uint8_t cell : state_.cells) {
      // Written text moves the cursor on these instead of showing them.
      if (cell == '\r' || cell == '\n') {
        return Problem(
            "\"display-cells\" holds a carriage return or a line feed, which no cell shows");
      }
    }
    return std::nullopt;
  }

  std::optional<ReaderStateProblem> Cursor(const std::vector<std::string_view>& fields) {
    // A wrong number of fields turns into -1 and so ends in the same message as a value out of
    // range.
    const int row = fields.size() == 3 ? SmallNumber(fields[1]) : -1;
    const int column = fields.size() == 3 ? SmallNumber(fields[2]) : -1;
    if (row < 0 || row >= CharacterDisplay::kRows || column < 0 ||
        column >= CharacterDisplay::kColumns) {
      // The ranges are written out in this text, so it has to change along with kRows and
      // kColumns.
      return Problem("\"display-cursor\" needs a row from 0 to 1 and a column from 0 to 19");
    }
    state_.cursorRow = row;
    state_.cursorColumn = column;
    return std::nullopt;
  }

  std::optional<ReaderStateProblem> Backlight(const std::vector<std::string_view>& fields) {
    if (fields.size() != 2 || (fields[1] != "on" && fields[1] != "off")) {
      return Problem("\"display-backlight\" needs \"on\" or \"off\"");
    }
    state_.backlight = fields[1] == "on";
    return std::nullopt;
  }

  ReaderState state_;
  int lineNumber_ = 0;
};

// Byte 0, the report ID, and everything after the index stay zero, so callers set only the bytes
// their command uses.
Report Frame(std::uint8_t group, std::uint8_t index) {
  Report frame{};
  frame[kGroupOffset] = group;
  frame[kIndexOffset] = index;
  return frame;
}

// The writes that give a new reader `state`, in an order in which each is taken.
std::vector<Report> StateFrames(const ReaderState& state) {
  std::vector<Report> frames;
  const auto blocks = [&frames](std::span<const Block> memory, std::uint8_t group) {
    for (std::size_t n = 0; n < memory.size(); ++n) {
      // The reference must be used up before the next frame is added, since a growing vector may
      // move its elements. The same holds for the frames below.
      Report& frame = frames.emplace_back(Frame(group, static_cast<std::uint8_t>(n)));
      std::copy(memory[n].begin(), memory[n].end(), frame.begin() + kBlockOffset);
    }
  };
  // The text memories go in through the restore groups, which copy blocks as they stand. Text
  // writes would pack the memory anew and could not reproduce an image in which a length runs past
  // the end.
  blocks(state.cardTextBlocks, kGroupRestoreCardText);
  blocks(state.lowerKeyBlocks, kGroupRestoreKeyLower);
  blocks(state.upperKeyBlocks, kGroupRestoreKeyUpper);
  blocks(state.languageChunks, kGroupLanguage);

  Report& decode = frames.emplace_back(Frame(kGroupCardDecode, 0));
  std::copy(state.decode.begin(), state.decode.end(), decode.begin() + kLengthOffset);

  // Clearing puts the cursor home, where the write must start for each cell to land in its place.
  // The cursor is set only after the write, which would otherwise move it away again.
  frames.push_back(Frame(kGroupDisplay, kDisplayClear));
  // Forty cells written from the first leave the cursor back on the first.
  Report& cells = frames.emplace_back(Frame(kGroupDisplay, kDisplayWriteText));
  // The 40 cells are below the 124 characters that one display write may carry, so a single frame
  // is enough.
  cells[kLengthOffset] = static_cast<std::uint8_t>(state.cells.size());
  std::copy(state.cells.begin(), state.cells.end(), cells.begin() + kDataOffset);
  Report& cursor = frames.emplace_back(Frame(kGroupDisplay, kDisplaySetCursor));
  cursor[kLengthOffset] = static_cast<std::uint8_t>(state.cursorRow);
  cursor[kDataOffset] = static_cast<std::uint8_t>(state.cursorColumn);
  Report& backlight = frames.emplace_back(Frame(kGroupDisplay, kDisplayBacklight));
  backlight[kLengthOffset] = state.backlight ? 1 : 0;
  return frames;
}

// Writes the form that NumberedBlock reads: name, number and hex digits with single spaces between
// them.
void AppendBlocks(std::string& text, std::string_view name, const PackedTextMemory& memory) {
  for (int n = 0; n < memory.BlockCount(); ++n) {
    text += std::string(name) + " " + std::to_string(n) + " " + Hex(memory.Block(n)) + "\n";
  }
}

}  // namespace

// The record names, single spaces and digit counts are those the parser demands, so a change here
// needs the same change there. The keyboard feed and answers not yet fetched are not written.
std::string FormatReaderState(const EmulatedReader& reader) {
  std::string text = std::string(kFirstLine) + "\n";
  AppendBlocks(text, kRecordCardTextBlock, reader.CardTextMemory());
  AppendBlocks(text, kRecordLowerKeyBlock, reader.KeyTextMemory(KeyLayer::Lower));
  AppendBlocks(text, kRecordUpperKeyBlock, reader.KeyTextMemory(KeyLayer::Upper));
  const std::span<const std::uint8_t> language(reader.LanguageTable());
  for (std::size_t n = 0; n < kLanguageChunkCount; ++n) {
    text += std::string(kRecordLanguageChunk) + " " + std::to_string(n) + " " +
            Hex(language.subspan(n * kLanguageChunkLength, kLanguageChunkLength)) + "\n";
  }
  text += std::string(kRecordDecode) + " " + Hex(reader.DecodeSettings()) + "\n";
  const CharacterDisplay& display = reader.Display();
  const std::string cells = display.Text();
  text += std::string(kRecordDisplayCells) + " " +
          Hex({reinterpret_cast<const std::uint8_t*>(cells.data()), cells.size()}) + "\n";
  text += std::string(kRecordDisplayCursor) + " " + std::to_string(display.CursorRow()) + " " +
          std::to_string(display.CursorColumn()) + "\n";
  text += std::string(kRecordDisplayBacklight) + (display.Backlight() ? " on\n" : " off\n");
  return text;
}

std::optional<ReaderStateProblem> ApplyReaderState(std::string_view text, EmulatedReader& reader) {
  StateParser parser;
  if (auto problem = parser.Parse(text)) return problem;
  // These count as commands like any others, so they also drop answers still queued in `reader`.
  for (const Report& frame : StateFrames(parser.State())) {
    // The parser has already checked block numbers, lengths and the cursor's place, so a refusal
    // here means that its rules and the reader's no longer agree.
    if (!reader.OnSetFeature(frame)) {
      return ReaderStateProblem{0, "the reader refused the state's write of group " +
                                       std::to_string(frame[kGroupOffset]) + ", index " +
                                       std::to_string(frame[kIndexOffset])};
    }
  }
  return std::nullopt;
}

std::optional<ReaderStateProblem> LoadReaderStateFile(const std::filesystem::path& path,
                                                      EmulatedReader& reader) {
  const fileio::RegularFileRead read = fileio::ReadRegularFile(path, kMaxStateFileSize);
  // A file that does not exist counts as success and leaves `reader` as it was passed in.
  if (read.missing) return std::nullopt;
  if (!read.bytes) return ReaderStateProblem{0, read.reason};
  return ApplyReaderState(*read.bytes, reader);
}

std::optional<fileio::Failure> SaveReaderStateFile(const std::filesystem::path& path,
                                                   const EmulatedReader& reader) {
  return SaveFormattedReaderState(path, FormatReaderState(reader));
}

std::optional<fileio::Failure> SaveFormattedReaderState(const std::filesystem::path& path,
                                                        std::string_view state) {
  return fileio::WriteFileSafely(path, state);
}

}  // namespace readersim
