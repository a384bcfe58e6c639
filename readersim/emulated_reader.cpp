#include "readersim/emulated_reader.h"

#include <algorithm>

#include "readersim/key_typing.h"

namespace readersim {

EmulatedReader::EmulatedReader()
    : cardTexts_(kCardTextCount, kCardTextBlocks, kBlockLength),
      keyLower_(kKeyCount, kKeyTextBlocks, kBlockLength),
      keyUpper_(kKeyCount, kKeyTextBlocks, kBlockLength) {}

std::string EmulatedReader::CardText(int index) const {
  return cardTexts_.Text(index);
}

std::string EmulatedReader::KeyText(KeyLayer layer, int key) const {
  return KeyMemory(layer).Text(key);
}

PackedTextMemory& EmulatedReader::KeyMemory(KeyLayer layer) {
  return layer == KeyLayer::Lower ? keyLower_ : keyUpper_;
}

const PackedTextMemory& EmulatedReader::KeyMemory(KeyLayer layer) const {
  return layer == KeyLayer::Lower ? keyLower_ : keyUpper_;
}

bool EmulatedReader::OnSetFeature(std::span<const std::uint8_t> report) {
  // A new command ends any read-back the host did not fetch to the end; a refused report is no
  // command, and the answers stay for the host to fetch.
  std::deque<Report> unfetched;
  // The swap empties the queue before the handler runs, so a read command puts its first answer at
  // the front, while the old answers stay at hand in case of a refusal.
  unfetched.swap(answers_);
  if (HandleReport(report)) return true;
  answers_.swap(unfetched);
  return false;
}

bool EmulatedReader::HandleReport(std::span<const std::uint8_t> report) {
  if (report.size() == kFeedReportLength) {
    if (!feed_.OnReport(report)) return false;
    if (feed_.AwaitedReports() == 0) {
      const std::vector<std::uint8_t> data = feed_.LatestData();
      Type(std::string(data.begin(), data.end()));
    }
    return true;
  }
  if (report.size() != kReportLength || report[0] != 0) return false;

  switch (report[kGroupOffset]) {
    case kGroupKeyLower:
      return StoreText(keyLower_, report);
    case kGroupKeyUpper:
      return StoreText(keyUpper_, report);
    case kGroupLanguage:
      return StoreLanguageChunk(report);
    case kGroupCardText:
      return StoreText(cardTexts_, report);
    case kGroupCardDecode:
      return StoreDecodeSettings(report);
    case kGroupReadKeyLower:
      QueueBlocks(keyLower_, kGroupRestoreKeyLower);
      return true;
    case kGroupReadKeyUpper:
      QueueBlocks(keyUpper_, kGroupRestoreKeyUpper);
      return true;
    case kGroupReadLanguage:
      QueueLanguageTable();
      return true;
    case kGroupReadCardText:
      QueueBlocks(cardTexts_, kGroupRestoreCardText);
      return true;
    case kGroupReadCardDecode:
      QueueDecodeSettings();
      return true;
    case kGroupDisplay:
      return HandleDisplay(report);
    case kGroupRestoreKeyLower:
      return RestoreBlock(keyLower_, report);
    case kGroupRestoreKeyUpper:
      return RestoreBlock(keyUpper_, report);
    case kGroupRestoreCardText:
      return RestoreBlock(cardTexts_, report);
    default:
      return false;
  }
}

std::string EmulatedReader::Swipe(const SwipedCard& card) {
  const std::string bytes =
      SwipeBytes([this](int index) { return CardText(index); }, decode_, card);
  Type(bytes);
  return bytes;
}

void EmulatedReader::Type(std::string_view bytes) {
  std::array<std::uint8_t, 1 + kKeyboardReportLength> report{};
  for (const KeyboardReport& keys : KeyReportsFor(bytes, language_)) {
    std::copy(keys.begin(), keys.end(), report.begin() + 1);
    SendInputReport(report);
  }
}

bool EmulatedReader::OnGetFeature(std::span<std::uint8_t> report) {
  // A buffer of the wrong size is refused without using up the answer; the next call with a
  // full-size buffer still gets it.
  if (report.size() != kReportLength || answers_.empty()) return false;
  std::copy(answers_.front().begin(), answers_.front().end(), report.begin());
  answers_.pop_front();
  return true;
}

bool EmulatedReader::StoreText(PackedTextMemory& memory, std::span<const std::uint8_t> report) {
  const int index = report[kIndexOffset];
  const std::size_t length = report[kLengthOffset];
  // The index comes from an unsigned byte, so the upper bound is enough. It has to be checked here
  // because Store reaches the text through at(), which throws for an index out of range.
  if (index >= memory.TextCount() || length > kMaxTextLength) return false;
  const auto text = report.subspan(kDataOffset, length);
  return memory.Store(index, std::string(text.begin(), text.end()));
}

bool EmulatedReader::RestoreBlock(PackedTextMemory& memory, std::span<const std::uint8_t> report) {
  // The 131 bytes of the report less the 3 in front leave 128, exactly the one block that the
  // memory's RestoreBlock asks for. A block number out of range is refused there.
  return memory.RestoreBlock(report[kIndexOffset], report.subspan(kBlockOffset));
}

bool EmulatedReader::StoreLanguageChunk(std::span<const std::uint8_t> report) {
  const std::size_t chunk = report[kIndexOffset];
  if (chunk >= kLanguageChunkCount) return false;
  // Only this chunk's part of the table changes: chunk 2 covers bytes 256 to 383.
  std::copy_n(report.begin() + kBlockOffset, kLanguageChunkLength,
              language_.begin() + static_cast<std::ptrdiff_t>(chunk * kLanguageChunkLength));
  return true;
}

bool EmulatedReader::StoreDecodeSettings(std::span<const std::uint8_t> report) {
  // The settings begin at byte 3, where a text write has its length. The index byte is not looked
  // at.
  std::copy_n(report.begin() + kLengthOffset, kDecodeSettingsLength, decode_.begin());
  return true;
}

bool EmulatedReader::HandleDisplay(std::span<const std::uint8_t> report) {
  switch (report[kIndexOffset]) {
    case kDisplayClear:
      display_.Clear();
      return true;
    case kDisplaySetCursor:
      return display_.SetCursor(report[kLengthOffset], report[kDataOffset]);
    case kDisplayWriteText: {
      const std::size_t length = report[kLengthOffset];
      if (length > kMaxDisplayTextLength) return false;
      // A text longer than the 40 cells wraps round and can overwrite its own beginning.
      display_.Write(report.subspan(kDataOffset, length));
      return true;
    }
    case kDisplayReadCursor: {
      Report& answer = QueueAnswer(kGroupDisplay, kDisplayReadCursor);
      answer[kLengthOffset] = static_cast<std::uint8_t>(display_.CursorRow());
      answer[kDataOffset] = static_cast<std::uint8_t>(display_.CursorColumn());
      return true;
    }
    case kDisplayReadText: {
      Report& answer = QueueAnswer(kGroupDisplay, kDisplayReadText);
      const std::string cells = display_.Text();
      // The 40 cells fit into the 127 bytes after the length, and the rest of the answer stays
      // zero.
      answer[kLengthOffset] = static_cast<std::uint8_t>(cells.size());
      std::copy(cells.begin(), cells.end(), answer.begin() + kDataOffset);
      return true;
    }
    case kDisplayBacklight: {
      const std::uint8_t flag = report[kLengthOffset];
      if (flag > 1) return false;
      display_.SetBacklight(flag == 1);
      return true;
    }
    default:
      return false;
  }
}

EmulatedReader::Report& EmulatedReader::QueueAnswer(std::uint8_t group, std::uint8_t index) {
  // The answer is filled in place through the returned reference, which holds until the answer is
  // popped or dropped.
  Report& answer = answers_.emplace_back();
  answer.fill(0);
  answer[kGroupOffset] = group;
  answer[kIndexOffset] = index;
  return answer;
}

void EmulatedReader::QueueBlocks(const PackedTextMemory& memory, std::uint8_t restoreGroup) {
  for (int block = 0; block < memory.BlockCount(); ++block) {
    Report& answer = QueueAnswer(restoreGroup, static_cast<std::uint8_t>(block));
    // The bytes are copied into the answer now, so the queue does not depend on the memory
    // afterwards.
    const auto bytes = memory.Block(block);
    std::copy(bytes.begin(), bytes.end(), answer.begin() + kBlockOffset);
  }
}

void EmulatedReader::QueueLanguageTable() {
  for (std::size_t chunk = 0; chunk < kLanguageChunkCount; ++chunk) {
    Report& answer = QueueAnswer(kGroupLanguage, static_cast<std::uint8_t>(chunk));
    std::copy_n(language_.begin() + static_cast<std::ptrdiff_t>(chunk * kLanguageChunkLength),
                kLanguageChunkLength, answer.begin() + kBlockOffset);
  }
}

void EmulatedReader::QueueDecodeSettings() {
  Report& answer = QueueAnswer(kGroupCardDecode, 0);
  std::copy(decode_.begin(), decode_.end(), answer.begin() + kLengthOffset);
}

}  // namespace readersim
