// The part-by-part reading of a captured swipe: any settings, any characters with any times, the
// reader's key presses or none. Everything that arrived is in one part or another, in order;
// each part's times match its characters; the masked text keeps every character's place and
// shows at most ten digits of a track's data between its sentinels.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "session/swipe_reading.h"

namespace {

// A layout of the fuzzer's own, quick and with a dead key: a usage types a character of its
// own number (Shift and AltGr give others); usage 0x2F waits for the next key, which it turns
// into its upper-case form or drops.
class FuzzLayout : public typing::HostLayout {
 public:
  const std::string& Name() const override { return name_; }
  std::vector<typing::TypedKey> Type(std::span<const typing::KeyPress> presses) override {
    std::vector<typing::TypedKey> typed;
    bool dead = false;
    for (const typing::KeyPress& press : presses) {
      if (press.usage == 0x2F && !dead) {
        dead = true;
        typed.push_back({{}, typing::KeyEffect::DeadKey});
        continue;
      }
      char32_t character = 0x20 + press.usage % 0x5F;
      if ((press.modifiers & 0x22) != 0) character += 0x60;
      if ((press.modifiers & 0x40) != 0) character += 0x1000;
      if (dead) {
        dead = false;
        typed.push_back(press.usage % 2 == 0
                            ? typing::TypedKey{{character + 0x100}, typing::KeyEffect::Composed}
                            : typing::TypedKey{{}, typing::KeyEffect::NotCombined});
        continue;
      }
      typed.push_back({{character}, typing::KeyEffect::Typed});
    }
    return typed;
  }

 private:
  std::string name_ = "fuzz";
};

class Input {
 public:
  explicit Input(std::span<const std::uint8_t> data) : data_(data) {}
  std::uint8_t Byte() { return at_ < data_.size() ? data_[at_++] : 0; }
  bool Done() const { return at_ >= data_.size(); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
};

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(std::span(data, size));
  const std::uint8_t flags = input.Byte();
  session::SwipeSettings settings;
  for (int track = 0; track < session::kTrackCount; ++track) {
    settings.modes[track] = input.Byte() % 3;
    settings.startSentinels[track] = input.Byte();
    settings.endSentinels[track] = input.Byte();
  }
  settings.outputOrder = input.Byte() % 7;
  for (std::string& text : settings.texts) {
    const std::size_t length = input.Byte() % 6;
    for (std::size_t at = 0; at < length; ++at) text += static_cast<char>(input.Byte());
  }
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  keytext::FillLanguageTables(english, german);
  FuzzLayout layout;

  session::CapturedSwipe swipe;
  typing::KeyTime time{};
  if ((flags & 1) != 0) {
    std::vector<typing::TimedPress> presses;
    while (!input.Done()) {
      const std::uint8_t modifiers = input.Byte();
      const std::uint8_t usage = input.Byte();
      time += std::chrono::microseconds(input.Byte() * 500);
      presses.push_back({{modifiers, usage}, time});
    }
    swipe.characters = typing::TypeCapture(presses, layout);
    swipe.presses = std::move(presses);
  } else {
    while (!input.Done()) {
      const char32_t character = (char32_t{input.Byte()} << 8 | input.Byte()) % 0x110000;
      // Times that go back as well as forward.
      time += std::chrono::microseconds((static_cast<int>(input.Byte()) - 32) * 500);
      swipe.characters.push_back({character, time});
    }
  }

  const session::SwipeReading reading =
      session::ReadSwipe(settings, (flags & 2) != 0 ? german : english, layout, swipe);
  std::u32string arrived;
  for (const typing::TimedCharacter& character : swipe.characters) arrived += character.character;
  fuzz::Require(reading.Typed() == arrived, "characters lost, added or moved between parts");
  fuzz::Require(!reading.parts.empty(), "a reading without parts");
  fuzz::Require(reading.keysRead == swipe.presses.has_value(), "keys read without presses");
  std::size_t presses = 0;
  bool allExpected = true;
  for (const session::ReadPart& part : reading.parts) {
    fuzz::Require(part.times.size() == part.typed.size(), "a part's times do not fit its text");
    fuzz::Require(part.expected == (part.fault == session::PartFault::None),
                  "a part expected with a fault, or different without one");
    allExpected = allExpected && part.expected;
    presses += part.presses.size();
    const std::u32string masked = session::MaskedText(part);
    fuzz::Require(masked.size() == part.typed.size(), "masking moved characters");
    if (part.part.kind == session::SwipePartKind::TrackData) {
      fuzz::Require(part.form.has_value(), "a data part without its form");
      // The sentinels are the settings' own, whatever they are.
      fuzz::Require(
          part.form->dataBegin <= part.form->dataEnd && part.form->dataEnd <= masked.size(),
          "the data lies outside its part");
      const auto digits =
          std::count_if(masked.begin() + static_cast<std::ptrdiff_t>(part.form->dataBegin),
                        masked.begin() + static_cast<std::ptrdiff_t>(part.form->dataEnd), IsDigit);
      fuzz::Require(digits <= 10, "a track's data shows more than ten digits");
    }
  }
  fuzz::Require(allExpected == reading.Matches(), "Matches disagrees with the parts");
  fuzz::Require(presses == (swipe.presses ? swipe.presses->size() : 0), "presses lost");
  fuzz::Require(reading.timing.characters == arrived.size(), "characters miscounted");
  fuzz::Require(reading.timing.longestGapPart < reading.parts.size(), "a gap in no part");
  fuzz::Require(reading.timing.charactersPerSecond >= 0, "a speed below nothing");
  return 0;
}
