#pragma once

// The emulated card reader: the device end of the feature-report protocol,
// written from the wire format alone. It keeps what the host writes, answers
// the read commands, and drives a small character display.
//
// Every command report is 131 bytes: byte 0 the report ID (always 0), byte 1
// the group, byte 2 an index, chunk or block number, bytes 3 to 130 the rest.
// Reports of another length or report ID, unknown groups and out-of-range
// fields are refused (OnSetFeature returns false) and change nothing. The
// one exception is the keyboard feed, whose reports are 9 bytes long (see
// FeedReceiver).
//
// Keyboard. The reader types through its language table (see KeyReportsFor)
// as input reports of 9 bytes, report ID 0 first, on the line its bus
// connects: what a swipe gives (Swipe), and the data bytes of every keyboard
// feed once its last report has arrived.
//
// Memory
//   card texts      8 blocks of 128 bytes (1024). Texts 0 to 12 packed in
//                   index order, each one length byte then its bytes, zeros
//                   after the last: 13 length bytes and at most 1011 text
//                   bytes in all. A text write that would overflow is refused.
//   key texts       per layer 20 blocks of 128 bytes (2560), keys 0 to 127
//                   packed the same way: at most 2432 text bytes per layer.
//   language table  512 bytes: the four 0x30 chunks of 128 bytes, kept whole.
//   decode settings 10 bytes: bytes 3 to 12 of the 0x50 frame.
//   display         2 rows of 20 cells, cursor, backlight (not read back).
//
// Read-back. A read request (0x60 to 0xA0) queues its answers; each following
// get-feature returns the next one, and a get-feature with nothing queued is
// refused. Any later set-feature drops the answers not yet fetched. Each
// answer is itself a write the reader accepts, so re-sending the answers byte
// for byte to another reader gives it the same memory:
//   0x60 -> 20 reports  [0, 0xD0, block 0..19, 128 bytes of lower-layer keys]
//   0x70 -> 20 reports  [0, 0xE0, block 0..19, 128 bytes of upper-layer keys]
//   0x80 ->  4 reports  [0, 0x30, chunk 0..3, 128 table bytes]  (a 0x30 write)
//   0x90 ->  8 reports  [0, 0xF0, block 0..7, 128 bytes of card texts]
//   0xA0 ->  1 report   [0, 0x50, 0, 10 decode bytes, zeros]   (a 0x50 write)
// 0xD0, 0xE0 and 0xF0 ("restore memory block N") overwrite block N of that
// memory with bytes 3 to 130 as they stand.
//
// Display (0xB0, sub-command in byte 2): 0 clear; 1 cursor to row byte 3,
// column byte 4 (refused outside 2 x 20); 2 write byte 3 (at most 124)
// characters from byte 4 at the cursor; 3 and 4 queue one answer
// [0, 0xB0, 3, row, column] or [0, 0xB0, 4, 40, the 40 cells]; 5 backlight
// from byte 3 (1 on, 0 off, anything else refused). Bytes a sub-command does
// not name are ignored: the host does not clear them.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string>

#include "hidhost/sim_bus.h"
#include "readersim/card_swipe.h"
#include "readersim/character_display.h"
#include "readersim/feed_receiver.h"
#include "readersim/packed_texts.h"
#include "readersim/reader_wire.h"

namespace readersim {

enum class KeyLayer { Lower, Upper };

class EmulatedReader : public hidhost::SimDevice {
 public:
  EmulatedReader();

  bool OnSetFeature(std::span<const std::uint8_t> report) override;
  bool OnGetFeature(std::span<std::uint8_t> report) override;

  // Types what a swipe of `card` gives with the settings the reader holds; returns those bytes.
  std::string Swipe(const SwipedCard& card);
  // Types `bytes` through the language table.
  void Type(std::string_view bytes);

  // Setting index 0 to 12.
  std::string CardText(int index) const;
  std::array<std::uint8_t, kDecodeSettingsLength> DecodeSettings() const { return decode_; }
  const std::array<std::uint8_t, kLanguageTableLength>& LanguageTable() const { return language_; }
  // Key number 0 to 127.
  std::string KeyText(KeyLayer layer, int key) const;
  const CharacterDisplay& Display() const { return display_; }
  // The memory images behind the texts, block by block (for keeping the reader's state).
  const PackedTextMemory& CardTextMemory() const { return cardTexts_; }
  const PackedTextMemory& KeyTextMemory(KeyLayer layer) const { return KeyMemory(layer); }
  const FeedReceiver& Feed() const { return feed_; }
  // Read-back answers still waiting for a get-feature.
  std::size_t PendingAnswers() const { return answers_.size(); }

 private:
  using Report = std::array<std::uint8_t, kReportLength>;

  // Carries out one set-feature report; false when the reader refuses it.
  bool HandleReport(std::span<const std::uint8_t> report);
  PackedTextMemory& KeyMemory(KeyLayer layer);
  const PackedTextMemory& KeyMemory(KeyLayer layer) const;

  static bool StoreText(PackedTextMemory& memory, std::span<const std::uint8_t> report);
  static bool RestoreBlock(PackedTextMemory& memory, std::span<const std::uint8_t> report);
  bool StoreLanguageChunk(std::span<const std::uint8_t> report);
  bool StoreDecodeSettings(std::span<const std::uint8_t> report);
  bool HandleDisplay(std::span<const std::uint8_t> report);

  void QueueBlocks(const PackedTextMemory& memory, std::uint8_t restoreGroup);
  void QueueLanguageTable();
  void QueueDecodeSettings();
  // A new answer with bytes 0 to 2 set and zeros after them.
  Report& QueueAnswer(std::uint8_t group, std::uint8_t index);

  PackedTextMemory cardTexts_;
  PackedTextMemory keyLower_;
  PackedTextMemory keyUpper_;
  std::array<std::uint8_t, kLanguageTableLength> language_{};
  std::array<std::uint8_t, kDecodeSettingsLength> decode_{};
  CharacterDisplay display_;
  FeedReceiver feed_;
  std::deque<Report> answers_;
};

}  // namespace readersim
