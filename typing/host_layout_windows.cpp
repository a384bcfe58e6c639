// The host's side on Windows: the system's own keyboard layouts. A usage becomes its scan code,
// the layout's virtual key for it, and what ToUnicodeEx types for that key with the modifiers
// held; dead keys compose as Windows composes them (a key that does not combine with the dead
// key types both characters).

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "typing/host_layout.h"
#include "typing/key_table.h"

namespace typing {

namespace {

// Short names for the common layouts, as xkeyboard-config names them, and the Windows layout
// identifier (KLID) of each.
struct ShortName {
  const char* name;
  const char* klid;
};
constexpr auto kShortNames = std::to_array<ShortName>({
    {"us", "00000409"},    {"us(intl)", "00020409"}, {"us(dvorak)", "00010409"},
    {"gb", "00000809"},    {"ie", "00001809"},       {"de", "00000407"},
    {"ch", "00000807"},    {"ch(fr)", "0000100C"},   {"fr", "0000040C"},
    {"be", "0000080C"},    {"ca", "00001009"},       {"es", "0000040A"},
    {"latam", "0000080A"}, {"it", "00000410"},       {"pt", "00000816"},
    {"br", "00000416"},    {"nl", "00000413"},       {"dk", "00000406"},
    {"no", "00000414"},    {"se", "0000041D"},       {"fi", "0000040B"},
    {"is", "0000040F"},    {"pl", "00000415"},       {"cz", "00000405"},
    {"sk", "0000041B"},    {"hu", "0000040E"},       {"si", "00000424"},
    {"hr", "0000041A"},    {"ro", "00000418"},       {"tr", "0000041F"},
    {"gr", "00000408"},    {"ru", "00000419"},       {"ua", "00000422"},
    {"jp", "00000411"},
});

constexpr std::size_t kKlidLength = 8;

bool IsKlid(std::string_view text) {
  return text.size() == kKlidLength && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

std::string NameOfKlid(std::string_view klid) {
  for (const ShortName& entry : kShortNames) {
    if (_stricmp(entry.klid, std::string(klid).c_str()) == 0) return entry.name;
  }
  return std::string(klid);
}

std::u32string FromUtf16(const wchar_t* text, int length) {
  std::u32string points;
  for (int at = 0; at < length; ++at) {
    const char32_t unit = static_cast<char16_t>(text[at]);
    if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < length) {
      const char32_t low = static_cast<char16_t>(text[at + 1]);
      points.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      ++at;
    } else {
      points.push_back(unit);
    }
  }
  return points;
}

class WindowsLayout : public HostLayout {
 public:
  WindowsLayout(std::string name, HKL layout) : name_(std::move(name)), layout_(layout) {
    altGr_ = HasAltGr();
  }

  const std::string& Name() const override { return name_; }

  std::vector<TypedKey> Type(std::span<const KeyPress> presses) override {
    ClearDeadKey();
    std::vector<TypedKey> typed;
    typed.reserve(presses.size());
    bool deadKeyPending = false;
    for (const KeyPress& press : presses) typed.push_back(Press(press, deadKeyPending));
    // The system keeps a pending dead key for the thread's next key; it is this text's alone.
    ClearDeadKey();
    return typed;
  }

 private:
  TypedKey Press(const KeyPress& press, bool& deadKeyPending) const {
    const std::optional<KeyRow> key = KeyOfUsage(press.usage);
    if (!key || key->scanCode == 0) return {{}, KeyEffect::NoSuchKey};
    const UINT virtualKey = MapVirtualKeyExW(key->scanCode, MAPVK_VSC_TO_VK_EX, layout_);
    if (virtualKey == 0) return {{}, KeyEffect::NoSuchKey};
    std::array<BYTE, 256> state{};
    HoldModifiers(state, press.modifiers);
    state[virtualKey] = kDown;
    wchar_t text[16];
    const int length = ToUnicodeEx(virtualKey, key->scanCode & 0xFF, state.data(), text,
                                   static_cast<int>(std::size(text)), 0, layout_);
    if (length < 0) {
      deadKeyPending = true;
      return {{}, KeyEffect::DeadKey};
    }
    if (length == 0) return {{}, KeyEffect::Nothing};
    TypedKey result{FromUtf16(text, length), KeyEffect::Typed};
    if (deadKeyPending) result.effect = length == 1 ? KeyEffect::Composed : KeyEffect::NotCombined;
    deadKeyPending = false;
    return result;
  }

  void HoldModifiers(std::array<BYTE, 256>& state, std::uint8_t modifiers) const {
    const auto hold = [&state](UINT side, UINT either) {
      state[side] = kDown;
      state[either] = kDown;
    };
    if (modifiers & 0x01) hold(VK_LCONTROL, VK_CONTROL);
    if (modifiers & kLeftShift) hold(VK_LSHIFT, VK_SHIFT);
    if (modifiers & 0x04) hold(VK_LMENU, VK_MENU);
    if (modifiers & 0x10) hold(VK_RCONTROL, VK_CONTROL);
    if (modifiers & 0x20) hold(VK_RSHIFT, VK_SHIFT);
    if (modifiers & kRightAlt) {
      hold(VK_RMENU, VK_MENU);
      // On a layout with AltGr the system reports right Alt as Ctrl + Alt.
      if (altGr_) hold(VK_LCONTROL, VK_CONTROL);
    }
  }

  // A Space ends a pending dead key's sequence; with none pending it changes nothing.
  void ClearDeadKey() const {
    const std::array<BYTE, 256> state{};
    wchar_t text[16];
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (ToUnicodeEx(VK_SPACE, 0x39, state.data(), text, static_cast<int>(std::size(text)), 0,
                      layout_) >= 0) {
        break;
      }
    }
  }

  // Whether Ctrl + Alt types characters on this layout: the mark of an AltGr layout.
  bool HasAltGr() const {
    std::array<BYTE, 256> state{};
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_MENU] = state[VK_RMENU] = kDown;
    bool found = false;
    for (UINT virtualKey = '0'; virtualKey <= VK_OEM_102 && !found; ++virtualKey) {
      const UINT scanCode = MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_VSC, layout_);
      if (scanCode == 0) continue;
      wchar_t text[16];
      state[virtualKey] = kDown;
      const int length = ToUnicodeEx(virtualKey, scanCode, state.data(), text,
                                     static_cast<int>(std::size(text)), 0, layout_);
      state[virtualKey] = 0;
      found = length < 0 || (length > 0 && text[0] >= 0x20);
    }
    ClearDeadKey();
    return found;
  }

  static constexpr BYTE kDown = 0x80;
  std::string name_;
  HKL layout_;
  bool altGr_ = false;
};

}  // namespace

OpenedLayout OpenHostLayout(std::string_view name) {
  OpenedLayout opened;
  opened.source = LayoutSource::Named;
  opened.name = std::string(name);
  std::string klid;
  for (const ShortName& entry : kShortNames) {
    if (name == entry.name) klid = entry.klid;
  }
  if (klid.empty()) {
    if (!IsKlid(name)) {
      opened.problem = LayoutProblem::BadName;
      return opened;
    }
    klid = std::string(name);
  }
  // The system falls back to another layout for one it does not have: the language of the
  // layout it loaded tells them apart.
  const HKL layout = LoadKeyboardLayoutA(klid.c_str(), KLF_NOTELLSHELL);
  const unsigned long language = std::strtoul(klid.c_str(), nullptr, 16) & 0xFFFF;
  if (layout == nullptr || (reinterpret_cast<std::uintptr_t>(layout) & 0xFFFF) != language) {
    opened.problem = LayoutProblem::Unknown;
    return opened;
  }
  opened.layout = std::make_unique<WindowsLayout>(opened.name, layout);
  return opened;
}

OpenedLayout DetectHostLayout() {
  OpenedLayout opened;
  opened.source = LayoutSource::System;
  char klid[KL_NAMELENGTH] = {};
  if (GetKeyboardLayoutNameA(klid) == 0) {
    std::snprintf(klid, sizeof klid, "%08lX",
                  static_cast<unsigned long>(
                      reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0)) & 0xFFFF));
  }
  opened.name = NameOfKlid(klid);
  opened.layout = std::make_unique<WindowsLayout>(opened.name, GetKeyboardLayout(0));
  return opened;
}

LayoutCatalogue HostLayoutCatalogue() {
  LayoutCatalogue catalogue;
  for (const ShortName& entry : kShortNames) catalogue.shortNames.push_back(entry.name);
  return catalogue;
}

std::vector<std::string> HostLayoutNames() {
  std::vector<std::string> names;
  for (const ShortName& entry : kShortNames) names.push_back(entry.name);
  return names;
}

}  // namespace typing
