#pragma once

// The controls of the main window as a table: what each one is, where it lies (in twips, from its
// parent's top-left corner), its caption or start text, font, limit, tag and start state. The
// order of the table is the order of the keyboard focus chain.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class ControlKind {
  Panel,  // borderless area that holds other controls
  Frame,  // titled border around other controls
  Label,
  Button,
  Option,  // one of a group of exclusive choices
  CheckBox,
  List,           // drop-down list, selection only
  MultiLineBox,   // classic text box, several lines, vertical scroll bar
  SingleLineBox,  // classic text box, one line
  PathBox,        // read-only box showing a file path
};

enum class ControlFont {
  Standard,  // the window's own font, 8.25 pt
  Large,     // 9.75 pt, for the card-output boxes and lists
};

struct ControlSpec {
  std::string name;  // object name; an element of a control array is name_index
  ControlKind kind;
  std::string parent;  // empty: on the main window itself; kReaderToolsName: on the tools window
  int x, y, width, height;  // all 0 in the reader tools window, which lays its controls out
  std::string caption;      // caption, or the start text of a box (UTF-8)
  ControlFont font = ControlFont::Standard;
  std::size_t limit = 0;  // maximum characters of a box; 0 none
  bool tagX = false;      // exempt from SetControlsEnabled
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  bool rawBox = false;  // lies beneath its edit box; only the program writes it, so no focus
  int index = -1;       // position in its control array; -1 for a single control
  std::optional<std::uint32_t> backColor = std::nullopt;  // 0xRRGGBB; none: the kind's own colour
  std::optional<std::uint32_t> foreColor = std::nullopt;  // of the text, the same way
};

// The parent name of the controls that live in the reader tools window rather than the main
// window: the key-programming controls, the read-back buttons, the display panel and the
// encryption frame.
inline constexpr const char* kReaderToolsName = "ReaderTools";

// Screen pixels per twip figure of the layout.
inline constexpr int kTwipsPerPixel = 15;

// The name an element of a control array carries: "Option1_5".
std::string ArrayElementName(const std::string& arrayName, int index);

// Every control of the main window, parents before their children.
std::vector<ControlSpec> MainWindowControls();

}  // namespace app
