#include "readersim/key_typing.h"

namespace readersim {

namespace {

void PressKey(std::vector<KeyboardReport>& reports, std::uint8_t modifiers, std::uint8_t usage) {
  KeyboardReport down{};
  down[kKeyboardModifierOffset] = modifiers;
  down[kKeyboardFirstUsageOffset] = usage;
  reports.push_back(down);
  reports.push_back(KeyboardReport{});
}

}  // namespace

std::vector<KeyboardReport> KeyReportsFor(
    std::string_view bytes, std::span<const std::uint8_t, kLanguageTableLength> table) {
  std::vector<KeyboardReport> reports;
  for (const char character : bytes) {
    const std::size_t code = static_cast<std::uint8_t>(character);
    const std::uint8_t modifier = table[2 * code];
    const std::uint8_t usage = table[2 * code + 1];
    if (usage == kUsageNone) continue;
    switch (modifier) {
      case kTableModifierShift:
        PressKey(reports, kModifierLeftShift, usage);
        break;
      case kTableModifierAltGr:
        PressKey(reports, kModifierRightAlt, usage);
        break;
      case kTableModifierDeadKey:
        PressKey(reports, 0, usage);
        PressKey(reports, 0, kUsageSpacebar);
        break;
      case kTableModifierShiftDeadKey:
        PressKey(reports, kModifierLeftShift, usage);
        PressKey(reports, 0, kUsageSpacebar);
        break;
      default:
        // kTableModifierNone, and codes the reader gives no meaning of their own.
        PressKey(reports, 0, usage);
        break;
    }
  }
  return reports;
}

}  // namespace readersim
