#include "typing/keystrokes.h"

namespace typing {

EntryKind KindOfModifierCode(std::uint8_t modifierCode, std::uint8_t usage) {
  if (usage == 0) return EntryKind::NoKey;
  switch (modifierCode) {
    case kModifierNone:
      return EntryKind::Key;
    case kModifierShift:
      return EntryKind::ShiftKey;
    case kModifierAltGr:
      return EntryKind::AltGrKey;
    case kModifierDeadKey:
      return EntryKind::DeadKey;
    case kModifierShiftDeadKey:
      return EntryKind::ShiftDeadKey;
    default:
      return EntryKind::ReaderDecides;
  }
}

ByteKeys KeysOfByte(std::uint8_t code, const keytext::LanguageTable& table) {
  ByteKeys keys;
  keys.code = code;
  keys.modifierCode = table[2 * std::size_t{code}];
  keys.usage = table[2 * std::size_t{code} + 1];
  keys.kind = KindOfModifierCode(keys.modifierCode, keys.usage);
  switch (keys.kind) {
    case EntryKind::Key:
    case EntryKind::ReaderDecides:
      keys.presses = {{0, keys.usage}};
      break;
    case EntryKind::ShiftKey:
      keys.presses = {{kLeftShift, keys.usage}};
      break;
    case EntryKind::AltGrKey:
      keys.presses = {{kRightAlt, keys.usage}};
      break;
    case EntryKind::DeadKey:
      keys.presses = {{0, keys.usage}, {0, kUsageSpacebar}};
      break;
    case EntryKind::ShiftDeadKey:
      keys.presses = {{kLeftShift, keys.usage}, {0, kUsageSpacebar}};
      break;
    case EntryKind::NoKey:
      break;
  }
  return keys;
}

std::vector<ByteKeys> Keystrokes(std::string_view bytes, const keytext::LanguageTable& table) {
  std::vector<ByteKeys> keys;
  keys.reserve(bytes.size());
  for (const char byte : bytes) keys.push_back(KeysOfByte(static_cast<std::uint8_t>(byte), table));
  return keys;
}

std::vector<KeyPress> PressesOf(std::span<const ByteKeys> keys) {
  std::vector<KeyPress> presses;
  for (const ByteKeys& byte : keys)
    presses.insert(presses.end(), byte.presses.begin(), byte.presses.end());
  return presses;
}

}  // namespace typing
