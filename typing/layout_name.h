#pragma once

// Keyboard layout names as xkeyboard-config writes them, "layout" or "layout(variant)", and the
// places a Linux host keeps its layout's name when no X session tells it.

#include <optional>
#include <string>
#include <string_view>

namespace typing {

struct LayoutName {
  std::string layout;
  std::string variant;  // empty for the layout's basic variant

  // "de(nodeadkeys)", or "de".
  std::string Text() const;
  bool operator==(const LayoutName&) const = default;
};

// "de" or "de(nodeadkeys)"; nullopt for anything else (blanks, an unclosed parenthesis, a
// character no layout name holds).
std::optional<LayoutName> ParseLayoutName(std::string_view text);

// The first layout of a list as XKB keeps it ("us,de" with the variants ",nodeadkeys"); nullopt
// when `layouts` names none.
std::optional<LayoutName> FirstLayout(std::string_view layouts, std::string_view variants);

// The layout of /etc/default/keyboard's text (XKBLAYOUT=, XKBVARIANT=, quoted or not, the first
// of a list); nullopt when it names none.
std::optional<LayoutName> LayoutOfKeyboardFile(std::string_view text);

}  // namespace typing
