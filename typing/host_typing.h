#pragma once

// What the host types for a text the reader types, byte by byte, and whether each byte comes out
// as itself: the keystroke model and a host layout put together. Both the layout check and the
// preview of a swipe are built on it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keytext/language_tables.h"
#include "typing/host_layout.h"
#include "typing/keystrokes.h"

namespace typing {

// What the host's text holds for a byte when the byte comes out right: its character in the
// reader's code page (CR for 13, as the Enter key types it).
char32_t ExpectedCharacter(std::uint8_t code);

struct TypedByte {
  ByteKeys keys;
  std::u32string typed;                   // what the host typed for this byte's presses
  KeyEffect effect = KeyEffect::Nothing;  // of the byte's last press; Nothing for no press
  // The byte came out as itself. The LF of a CR LF, which no key types (the Enter key of the CR
  // made the line break), counts as right.
  bool right = false;
  bool operator==(const TypedByte&) const = default;
};

// The presses of `keys` typed one after another on `layout`, the host's results given back to
// the bytes whose presses they were. A dead key's character shows at the byte whose key ends the
// sequence.
std::vector<TypedByte> TypeOnHost(std::span<const ByteKeys> keys, HostLayout& layout);

// The same for presses alone, as a reader's keyboard interface reports them: the host's results
// in press order.
std::u32string TextOf(std::span<const TypedKey> typed);

// The codes a check covers: every printable character 0x20 to 0x7E and every other code the
// table gives a key.
std::vector<std::uint8_t> CheckedCodes(const keytext::LanguageTable& table);

// Each checked code that the table does not type as itself on `layout`, each typed from a fresh
// keyboard.
std::vector<TypedByte> CheckTable(const keytext::LanguageTable& table, HostLayout& layout);

// How many of the checked codes come out right under one layout.
struct LayoutScore {
  std::string layout;
  int right = 0;
  int checked = 0;
  bool operator==(const LayoutScore&) const = default;
};

// `names` that open, best first (the most right; ties in the order given), at most `limit`.
std::vector<LayoutScore> RankLayouts(const keytext::LanguageTable& table,
                                     std::span<const std::string> names, std::size_t limit);

}  // namespace typing
