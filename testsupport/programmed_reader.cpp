/*
 * Fills an emulated reader with patterns computed from key, index and chunk numbers, so every run
 * programs the same bytes. The data goes in as set-feature frames and comes back through
 * get-feature requests, while SameProgrammedData compares two readers through their accessors
 * instead. A refused frame or a missing answer throws std::logic_error, so a broken setup cannot
 * pass for a test result.
 */
#include "testsupport/programmed_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace testsupport {

namespace {

void Write(readersim::EmulatedReader& reader, const Bytes& frame) {
  if (!reader.OnSetFeature(frame)) throw std::logic_error("the emulated reader refused a frame");
}

}  // namespace

void FillProgrammedData(readersim::EmulatedReader& reader) {
  for (int key = 0; key < 128; ++key) {
    // The number runs from 1 to 12 and wraps: key 11 gives "<F12>", key 12 gives "<F1>" again.
    const std::string lower = "<F" + std::to_string(key % 12 + 1) + ">";
    // Lengths run from 0 to 16, so keys 0, 17, 34 and so on get an empty text; key 27 gets ten
    // times 'b'.
    const std::string upper(static_cast<std::size_t>(key % 17), static_cast<char>('a' + key % 26));
    const auto number = static_cast<std::uint8_t>(key);
    Write(reader, Frame131({0, 0x10, number, static_cast<std::uint8_t>(lower.size())}, lower));
    Write(reader, Frame131({0, 0x20, number, static_cast<std::uint8_t>(upper.size())}, upper));
  }
  for (std::uint8_t index = 0; index < 13; ++index) {
    // Index 8 gives 56 characters, and index 9 wraps from 63 to 3.
    const auto length = static_cast<std::size_t>(index * 7 % 60);
    const std::string text(length, static_cast<char>('A' + index));
    Write(reader, Frame131({0, 0x40, index, static_cast<std::uint8_t>(text.size())}, text));
  }
  for (std::uint8_t chunk = 0; chunk < 4; ++chunk) {
    Bytes frame = Frame131({0, 0x30, chunk});
    // Three head bytes and 128 table bytes fill the frame exactly. Adding the chunk number makes
    // the four chunks differ; the sum wraps at 256, so the last byte of chunk 3 is 384 - 256 =
    // 128.
    for (std::size_t i = 0; i < 128; ++i) frame[3 + i] = static_cast<std::uint8_t>(i * 3 + chunk);
    Write(reader, frame);
  }
  Write(reader, Frame131({0, 0x50, 0, 1, 2, 0, '%', '?', ';', '?', '+', '?', 3}));
}

std::vector<Bytes> DeviceReadBack(readersim::EmulatedReader& reader) {
  std::vector<Bytes> answers;
  for (const auto& [group, count] :
       {std::pair<std::uint8_t, int>{0x60, 20}, {0x70, 20}, {0x80, 4}, {0x90, 8}, {0xA0, 1}}) {
    // One frame selects the group; the requests after it carry only zeros, so the reader itself
    // has to step from one answer to the next.
    Write(reader, Frame131({0, group}));
    for (int i = 0; i < count; ++i) {
      Bytes answer(131, 0);
      if (!reader.OnGetFeature(answer)) {
        throw std::logic_error("the emulated reader did not answer");
      }
      answers.push_back(answer);
    }
  }
  return answers;
}

protocol::ReadBackStores DeviceReadBackStores(readersim::EmulatedReader& reader) {
  const std::vector<Bytes> answers = DeviceReadBack(reader);
  protocol::ReadBackStores stores;
  std::size_t next = 0;
  for (const protocol::ReadStore store : protocol::kReadStores) {
    // The index runs on across the stores, so kReadStores and its row counts must match the group
    // order and counts in DeviceReadBack.
    for (protocol::StoreRow& row : stores.Rows(store)) {
      std::copy(answers[next].begin(), answers[next].end(), row.begin());
      ++next;
    }
  }
  return stores;
}

bool SameProgrammedData(const readersim::EmulatedReader& a, const readersim::EmulatedReader& b) {
  for (int key = 0; key < 128; ++key) {
    for (const auto layer : {readersim::KeyLayer::Lower, readersim::KeyLayer::Upper}) {
      if (a.KeyText(layer, key) != b.KeyText(layer, key)) return false;
    }
  }
  for (int index = 0; index < 13; ++index) {
    if (a.CardText(index) != b.CardText(index)) return false;
  }
  return a.LanguageTable() == b.LanguageTable() && a.DecodeSettings() == b.DecodeSettings();
}

}  // namespace testsupport
