// The emulated reader's frame handler. The input is a run of requests (see Next below); every
// request the reader refuses leaves its whole state as it was. Afterwards the reader's read-back
// answers, sent byte for byte to a fresh reader, give that reader the same memory.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "readersim/emulated_reader.h"

namespace {

using readersim::EmulatedReader;
using readersim::KeyLayer;
using Report = std::vector<std::uint8_t>;

// Everything the reader holds, as bytes, for comparing two moments or two readers.
struct Memory {
  std::vector<std::uint8_t> cardTexts, lowerKeys, upperKeys;
  std::array<std::uint8_t, readersim::kLanguageTableLength> language{};
  std::array<std::uint8_t, readersim::kDecodeSettingsLength> decode{};
  bool operator==(const Memory&) const = default;
};

std::vector<std::uint8_t> Image(const readersim::PackedTextMemory& memory) {
  std::vector<std::uint8_t> image;
  for (int block = 0; block < memory.BlockCount(); ++block) {
    const auto bytes = memory.Block(block);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  return image;
}

Memory MemoryOf(const EmulatedReader& reader) {
  return {Image(reader.CardTextMemory()), Image(reader.KeyTextMemory(KeyLayer::Lower)),
          Image(reader.KeyTextMemory(KeyLayer::Upper)), reader.LanguageTable(),
          reader.DecodeSettings()};
}

// Memory plus what a refused request must not touch either: display, feed, queued answers.
struct State {
  Memory memory;
  std::string displayText;
  int row, column;
  bool backlight;
  std::vector<readersim::FeedReport> feed;
  std::size_t awaitedFeed, pendingAnswers;
  bool operator==(const State&) const = default;
};

State StateOf(const EmulatedReader& reader) {
  const auto& display = reader.Display();
  return {MemoryOf(reader),
          display.Text(),
          display.CursorRow(),
          display.CursorColumn(),
          display.Backlight(),
          reader.Feed().LatestFeed(),
          reader.Feed().AwaitedReports(),
          reader.PendingAnswers()};
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}
  bool Empty() const { return rest_.empty(); }
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t byte = rest_.front();
    rest_ = rest_.subspan(1);
    return byte;
  }
  // `count` bytes into `report` from `at` on, as far as the input reaches.
  void Fill(Report& report, std::size_t at, std::size_t count) {
    const std::size_t taken = std::min({count, rest_.size(), report.size() - at});
    std::copy_n(rest_.begin(), taken, report.begin() + static_cast<std::ptrdiff_t>(at));
    rest_ = rest_.subspan(taken);
  }

 private:
  std::span<const std::uint8_t> rest_;
};

// One request: the low two bits of its first byte choose the kind.
//   0  a command frame [0, group, index, length, that many bytes], zeros after
//   1  a report of 131 bytes exactly as the input gives them
//   2  a report of the length the next byte gives (0 to 255)
//   3  a get-feature of 131 bytes
void Next(Input& input, EmulatedReader& reader) {
  const std::uint8_t kind = input.Byte() & 3;
  if (kind == 3) {
    Report answer(readersim::kReportLength);
    const State before = StateOf(reader);
    if (!reader.OnGetFeature(answer)) {
      fuzz::Require(StateOf(reader) == before, "a refused get-feature changed the reader");
    }
    return;
  }
  Report report;
  if (kind == 0) {
    report.assign(readersim::kReportLength, 0);
    report[1] = input.Byte();
    report[2] = input.Byte();
    report[3] = input.Byte();
    input.Fill(report, 4, report[3]);
  } else {
    report.assign(kind == 1 ? readersim::kReportLength : input.Byte(), 0);
    input.Fill(report, 0, report.size());
  }
  const State before = StateOf(reader);
  if (!reader.OnSetFeature(report)) {
    fuzz::Require(StateOf(reader) == before, "a refused report changed the reader");
  }
}

// The answers of the five read requests, in order.
std::vector<Report> ReadBack(EmulatedReader& reader) {
  constexpr std::array<std::pair<std::uint8_t, std::size_t>, 5> kReads{
      {{0x60, 20}, {0x70, 20}, {0x80, 4}, {0x90, 8}, {0xA0, 1}}};
  std::vector<Report> answers;
  for (const auto& [group, count] : kReads) {
    Report request(readersim::kReportLength, 0);
    request[1] = group;
    fuzz::Require(reader.OnSetFeature(request), "a read request was refused");
    for (std::size_t i = 0; i < count; ++i) {
      answers.emplace_back(readersim::kReportLength, 0);
      fuzz::Require(reader.OnGetFeature(answers.back()), "a read-back answer is missing");
    }
    Report extra(readersim::kReportLength, 0);
    fuzz::Require(!reader.OnGetFeature(extra), "a read answered more reports than it has");
  }
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EmulatedReader reader;
  Input input(data, size);
  while (!input.Empty()) Next(input, reader);

  EmulatedReader copy;
  for (const Report& answer : ReadBack(reader)) {
    fuzz::Require(copy.OnSetFeature(answer), "a fresh reader refused a read-back answer");
  }
  fuzz::Require(MemoryOf(copy) == MemoryOf(reader),
                "a read-back copied to a fresh reader gives it other memory");
  return 0;
}
