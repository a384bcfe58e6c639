/*
 * Turns the raw rows of a read-back into values that can be compared with what was sent. The Held
 * functions skip the three header bytes of each row and join or split the rest, while the Sent
 * functions cut the source data to the part that a frame carries. Rows that no read has filled are
 * zero and yield zero bytes or empty texts.
 */
#include "protocol/read_back_contents.h"

#include <algorithm>
#include <vector>

namespace protocol {

namespace {

// Where a memory block or a frame's parameters begin in an answer.
constexpr std::size_t kAnswerDataOffset = kLengthOffset;

}  // namespace

LanguageTableBytes SentLanguageTable(const keytext::LanguageTable& table) {
  LanguageTableBytes sent{};
  std::copy_n(table.begin(), sent.size(), sent.begin());
  return sent;
}

LanguageTableBytes HeldLanguageTable(const ReadBackStores& stores) {
  LanguageTableBytes held{};
  const auto rows = stores.Rows(ReadStore::Language);
  for (std::size_t chunk = 0; chunk < kLanguageChunkCount && chunk < rows.size(); ++chunk) {
    std::copy_n(rows[chunk].begin() + kAnswerDataOffset, kLanguageChunkLength,
                held.begin() + static_cast<std::ptrdiff_t>(chunk * kLanguageChunkLength));
  }
  return held;
}

DecodeParameters HeldDecodeParameters(const ReadBackStores& stores) {
  DecodeParameters held{};
  const StoreRow& row = stores.Rows(ReadStore::CardDecode).front();
  std::copy_n(row.begin() + kAnswerDataOffset, held.size(), held.begin());
  return held;
}

std::array<std::string, kCardTextCount> HeldCardTexts(const ReadBackStores& stores) {
  std::vector<std::uint8_t> memory;
  for (const StoreRow& row : stores.Rows(ReadStore::CardText)) {
    memory.insert(memory.end(), row.begin() + kAnswerDataOffset, row.begin() + kFrameLength);
  }
  std::array<std::string, kCardTextCount> texts;
  std::size_t at = 0;
  for (std::string& text : texts) {
    // Guards the length byte's read and keeps the subtraction below from wrapping around.
    if (at >= memory.size()) break;
    // The eight blocks make 1024 bytes. A length byte of 10 at offset 1020 is cut to the 3 bytes
    // left, which moves `at` to 1024 and ends the loop.
    const std::size_t length = std::min<std::size_t>(memory[at], memory.size() - at - 1);
    text.assign(memory.begin() + static_cast<std::ptrdiff_t>(at + 1),
                memory.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
    at += 1 + length;
  }
  return texts;
}

std::string SentCardText(const std::string& rawText) {
  return rawText.substr(0, std::min(rawText.size(), kMaxTextLength));
}

}  // namespace protocol
