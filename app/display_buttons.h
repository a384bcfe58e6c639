#pragma once

// The seven buttons of the display panel (frame "Frame2"): what each does, its object name and its
// caption, once for the control table, the panel and the tools window's layout.

#include <array>
#include <cstddef>

namespace app {

enum class DisplayButton {
  Clear,
  SetCursor,
  ReadCursor,
  WriteText,
  ReadText,
  BacklightOn,
  BacklightOff
};

struct DisplayButtonEntry {
  DisplayButton button;
  const char* name;     // object name
  const char* caption;  // UTF-8
};

// In the order of DisplayButton.
inline constexpr std::array<DisplayButtonEntry, 7> kDisplayButtons = {{
    {DisplayButton::Clear, "Command1", "清屏"},
    {DisplayButton::SetCursor, "Command4", "設定游標位置"},
    {DisplayButton::ReadCursor, "Command6", "讀取游標位置"},
    {DisplayButton::WriteText, "Command7", "設定顯示內容"},
    {DisplayButton::ReadText, "Command8", "讀取顯示內容"},
    {DisplayButton::BacklightOn, "Command9", "背光開"},
    {DisplayButton::BacklightOff, "Command10", "背光關"},
}};

constexpr bool DisplayButtonsInOrder() {
  for (std::size_t i = 0; i < kDisplayButtons.size(); ++i) {
    if (static_cast<std::size_t>(kDisplayButtons[i].button) != i) return false;
  }
  return true;
}
static_assert(DisplayButtonsInOrder(), "one row per display button, in the order of the enum");

inline constexpr const DisplayButtonEntry& EntryOf(DisplayButton button) {
  return kDisplayButtons[static_cast<std::size_t>(button)];
}

}  // namespace app
