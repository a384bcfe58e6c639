#include "typing/key_capture.h"

#include "typing/key_table.h"

namespace typing {

std::optional<TimedPress> PressTracker::Key(std::uint8_t usage, bool down, KeyTime time) {
  if (usage >= kFirstModifierUsage && usage < kFirstModifierUsage + 8) {
    const auto bit = static_cast<std::uint8_t>(1u << (usage - kFirstModifierUsage));
    modifiers_ = down ? static_cast<std::uint8_t>(modifiers_ | bit)
                      : static_cast<std::uint8_t>(modifiers_ & ~bit);
    return std::nullopt;
  }
  if (!down || !KeyOfUsage(usage)) return std::nullopt;
  return TimedPress{{modifiers_, usage}, time};
}

std::vector<TimedCharacter> TypeCapture(std::span<const TimedPress> presses, HostLayout& layout) {
  std::vector<KeyPress> keys;
  keys.reserve(presses.size());
  for (const TimedPress& press : presses) keys.push_back(press.press);
  const std::vector<TypedKey> typed = layout.Type(keys);
  std::vector<TimedCharacter> characters;
  for (std::size_t at = 0; at < typed.size() && at < presses.size(); ++at) {
    for (const char32_t character : typed[at].text)
      characters.push_back({character, presses[at].time});
  }
  return characters;
}

}  // namespace typing
