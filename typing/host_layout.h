#pragma once

// What the host makes of the reader's key presses: a keyboard layout of the host's own, behind
// one interface with one backend per platform (host_layout_linux.cpp: libxkbcommon with
// xkeyboard-config and the locale's compose table; host_layout_windows.cpp: the system's
// layouts through ToUnicodeEx). Texts are Unicode code points; names are the operator's
// ("de(nodeadkeys)", and on Windows a layout identifier such as "00000407").

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "typing/keystrokes.h"

namespace typing {

// What one key press did on the host.
enum class KeyEffect {
  Typed,        // `text` is what the key typed
  Nothing,      // the key types no character on this layout (a modifier, a function key)
  DeadKey,      // a dead key: nothing yet, the next key decides
  Composed,     // the key completed a dead key's sequence: `text` is the composed character
  NotCombined,  // the key followed a dead key it does not combine with: `text` is what this
                // host's input method makes of the two (libxkbcommon: nothing; Windows: both
                // characters); other programs may differ
  NoSuchKey,    // the layout has no key for the usage
};

struct TypedKey {
  std::u32string text;
  KeyEffect effect = KeyEffect::Nothing;

  bool operator==(const TypedKey&) const = default;
};

class HostLayout {
 public:
  virtual ~HostLayout() = default;
  // As the operator names it: "de(nodeadkeys)", or what the X session holds.
  virtual const std::string& Name() const = 0;
  // The presses typed one after another from a fresh keyboard (no key held, no dead key
  // pending); one result per press.
  virtual std::vector<TypedKey> Type(std::span<const KeyPress> presses) = 0;
};

// Where the layout in use came from.
enum class LayoutSource {
  Named,         // --layout, or a choice in the window
  XSession,      // the X session's keyboard (Linux)
  Environment,   // XKB_DEFAULT_LAYOUT and XKB_DEFAULT_VARIANT (Linux)
  KeyboardFile,  // /etc/default/keyboard (Linux)
  System,        // the keyboard layout of the user's session (Windows)
  Default,       // none of them: "us"
};

enum class LayoutProblem {
  None,
  BadName,       // not "layout" or "layout(variant)"
  Unknown,       // no such layout or variant on this host
  NoLayoutData,  // the host's layouts could not be read at all (no xkeyboard-config)
};

struct OpenedLayout {
  std::unique_ptr<HostLayout> layout;  // null when `problem` is set
  LayoutProblem problem = LayoutProblem::None;
  LayoutSource source = LayoutSource::Named;
  std::string name;  // the name opened or asked for
};

// The layout `name` names, as --layout takes it.
OpenedLayout OpenHostLayout(std::string_view name);

// The host's own layout, as the platform finds it (Linux: the X session, then
// XKB_DEFAULT_LAYOUT/XKB_DEFAULT_VARIANT, then /etc/default/keyboard, then "us").
OpenedLayout DetectHostLayout();

// Where the operator finds the layout names --layout takes: a file that lists them (Linux:
// xkeyboard-config's list), and short names the backend takes besides (Windows).
struct LayoutCatalogue {
  std::string listFile;  // empty when there is none
  std::vector<std::string> shortNames;
};
LayoutCatalogue HostLayoutCatalogue();

// Every layout and variant the host has, by name, for a search over all of them.
std::vector<std::string> HostLayoutNames();

}  // namespace typing
