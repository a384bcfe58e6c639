#pragma once

// The special-key buttons of the key-programming panel (Command2_0 to Command2_56): one row each,
// in index order, with its caption and the token it appends, grouped as the panel shows them.

#include <array>
#include <string_view>

namespace app {

// The control array of the special-key buttons.
inline constexpr const char* kSpecialKeyArray = "Command2";

// The groups of special keys, each under its caption, in index order.
enum class SpecialKeyGroup { FunctionKeys, Keypad, LayerKeys };

struct SpecialKey {
  std::string_view caption;  // the button's caption: "Pad 1"
  std::string_view token;    // what it appends; it travels to the reader as the plain text it is
  SpecialKeyGroup group;
};

// Every special key, in index order; the keypad captions have a space ("Pad 1"), their tokens
// none.
inline constexpr std::array<SpecialKey, 57> kSpecialKeys = {{
    {"F1", "<F1>", SpecialKeyGroup::FunctionKeys},
    {"F2", "<F2>", SpecialKeyGroup::FunctionKeys},
    {"F3", "<F3>", SpecialKeyGroup::FunctionKeys},
    {"F4", "<F4>", SpecialKeyGroup::FunctionKeys},
    {"F5", "<F5>", SpecialKeyGroup::FunctionKeys},
    {"F6", "<F6>", SpecialKeyGroup::FunctionKeys},
    {"F7", "<F7>", SpecialKeyGroup::FunctionKeys},
    {"F8", "<F8>", SpecialKeyGroup::FunctionKeys},
    {"F9", "<F9>", SpecialKeyGroup::FunctionKeys},
    {"F10", "<F10>", SpecialKeyGroup::FunctionKeys},
    {"F11", "<F11>", SpecialKeyGroup::FunctionKeys},
    {"F12", "<F12>", SpecialKeyGroup::FunctionKeys},
    {"PrintScreenSysRq", "<PrintScreenSysRq>", SpecialKeyGroup::FunctionKeys},
    {"ScrollLock", "<ScrollLock>", SpecialKeyGroup::FunctionKeys},
    {"PauseBreak", "<PauseBreak>", SpecialKeyGroup::FunctionKeys},
    {"Insert", "<Insert>", SpecialKeyGroup::FunctionKeys},
    {"Home", "<Home>", SpecialKeyGroup::FunctionKeys},
    {"PageUp", "<PageUp>", SpecialKeyGroup::FunctionKeys},
    {"Delete", "<Delete>", SpecialKeyGroup::FunctionKeys},
    {"End", "<End>", SpecialKeyGroup::FunctionKeys},
    {"PageDown", "<PageDown>", SpecialKeyGroup::FunctionKeys},
    {"UpArrow", "<UpArrow>", SpecialKeyGroup::FunctionKeys},
    {"DownArrow", "<DownArrow>", SpecialKeyGroup::FunctionKeys},
    {"LeftArrow", "<LeftArrow>", SpecialKeyGroup::FunctionKeys},
    {"RightArrow", "<RightArrow>", SpecialKeyGroup::FunctionKeys},
    {"Esc", "<Esc>", SpecialKeyGroup::FunctionKeys},
    {"Tab", "<Tab>", SpecialKeyGroup::FunctionKeys},
    {"NumLock", "<NumLock>", SpecialKeyGroup::FunctionKeys},
    {"BackSpace", "<BackSpace>", SpecialKeyGroup::FunctionKeys},
    {"LShift", "<LShift>", SpecialKeyGroup::FunctionKeys},
    {"LCtrl", "<LCtrl>", SpecialKeyGroup::FunctionKeys},
    {"LAlt", "<LAlt>", SpecialKeyGroup::FunctionKeys},
    {"LGUI", "<LGUI>", SpecialKeyGroup::FunctionKeys},
    {"Enter", "<Enter>", SpecialKeyGroup::FunctionKeys},
    {"CapsLock", "<CapsLock>", SpecialKeyGroup::FunctionKeys},
    {"RShift", "<RShift>", SpecialKeyGroup::FunctionKeys},
    {"RCtrl", "<RCtrl>", SpecialKeyGroup::FunctionKeys},
    {"RAlt", "<RAlt>", SpecialKeyGroup::FunctionKeys},
    {"RGUI", "<RGUI>", SpecialKeyGroup::FunctionKeys},
    {"SpaceBar", "<SpaceBar>", SpecialKeyGroup::FunctionKeys},
    {"Pad /", "<Pad/>", SpecialKeyGroup::Keypad},
    {"Pad *", "<Pad*>", SpecialKeyGroup::Keypad},
    {"Pad -", "<Pad->", SpecialKeyGroup::Keypad},
    {"Pad +", "<Pad+>", SpecialKeyGroup::Keypad},
    {"Pad Enter", "<PadEnter>", SpecialKeyGroup::Keypad},
    {"Pad .", "<Pad.>", SpecialKeyGroup::Keypad},
    {"Pad 1", "<Pad1>", SpecialKeyGroup::Keypad},
    {"Pad 2", "<Pad2>", SpecialKeyGroup::Keypad},
    {"Pad 3", "<Pad3>", SpecialKeyGroup::Keypad},
    {"Pad 4", "<Pad4>", SpecialKeyGroup::Keypad},
    {"Pad 5", "<Pad5>", SpecialKeyGroup::Keypad},
    {"Pad 6", "<Pad6>", SpecialKeyGroup::Keypad},
    {"Pad 7", "<Pad7>", SpecialKeyGroup::Keypad},
    {"Pad 8", "<Pad8>", SpecialKeyGroup::Keypad},
    {"Pad 0", "<Pad0>", SpecialKeyGroup::Keypad},
    {"Pad 9", "<Pad9>", SpecialKeyGroup::Keypad},
    {"LayerLock", "<LayerLock>", SpecialKeyGroup::LayerKeys},
}};

inline constexpr int kSpecialKeyCount = static_cast<int>(kSpecialKeys.size());

// A group's label and the indexes of its keys, [first, end).
struct SpecialKeyGroupSpan {
  const char* label;    // object name of its caption
  const char* caption;  // UTF-8
  int first;
  int end;
};

SpecialKeyGroupSpan SpanOf(SpecialKeyGroup group);

inline constexpr std::array<SpecialKeyGroup, 3> kSpecialKeyGroups = {
    SpecialKeyGroup::FunctionKeys, SpecialKeyGroup::Keypad, SpecialKeyGroup::LayerKeys};

}  // namespace app
