/*
 * Holds a fixed table that pairs control object names with a short accessible name and a longer
 * tooltip. ReaderToolsWindow::Arrange walks it after the groups are laid out, finds each control
 * by its objectName and sets both texts, replacing any accessible name the layout step gave the
 * same control. As the lookup is by name, the order of the rows does not affect the result.
 */
#include "app/reader_tools_names.h"

namespace app {

const std::vector<ControlDescription>& ReaderToolsDescriptions() {
  // Each objectName must match a control the lookup can find, because Arrange uses the result at
  // once. The texts pass through QString::fromLatin1, so a character outside Latin-1 would come
  // out garbled. Where a text spans two literals they are joined as they stand, so the space
  // before the break is needed: "card " and "settings." give "card settings."
  static const std::vector<ControlDescription> descriptions = {
      {"lblKeyNumber", "Key number", "Key number: choose the key of the keypad to program."},
      {"lblLayerUp", "Layer 2 (upper layer)", "Layer 2, the upper layer of the keypad."},
      {"Checkup", "Send layer 2", "Send the layer 2 (upper layer) text when programming the key."},
      {"TextUp", "Layer 2 text", "What the key types on layer 2, the upper layer."},
      {"lblLayerDown", "Layer 1 (lower layer)", "Layer 1, the lower layer of the keypad."},
      {"Checkdown", "Send layer 1",
       "Send the layer 1 (lower layer) text when programming the key."},
      {"TextDown", "Layer 1 text", "What the key types on layer 1, the lower layer."},
      {"Command3", "Program key",
       "Program the key: send the checked layer texts of the selected key number to the reader."},
      {"Command5", "Clear texts", "Empty both layer texts; the key number stays selected."},
      {"lblFunctionKeys", "Function keys",
       "Function and editing keys: each appends its key to the layer text last clicked into."},
      {"lblKeypad", "Numeric keypad",
       "Numeric keypad keys: each appends its key to the layer text last clicked into."},
      {"lblLayerKeys", "Layer switch",
       "Layer lock: appends the key that switches layers to the layer text last clicked into."},
      {"UpLoad_Button", "Read programmed data",
       "Read all programmed data back from the reader: key texts, language table, card "
       "settings."},
      {"DownLoad_All", "Write data back",
       "Write the data read back to the reader, byte for byte (to this reader or, after "
       "\"Refresh\", another one to clone it)."},
      {"Command1", "Clear display", "Clear the reader's display."},
      {"Label23", "Cursor row (0 to 1)", "The cursor row: 0 or 1."},
      {"Label25", "Cursor column (0 to 19)", "The cursor column: 0 to 19."},
      {"Text_Row", "Cursor row", "The cursor row, 0 or 1."},
      {"Text_Line", "Cursor column", "The cursor column, 0 to 19."},
      {"Command4", "Set cursor position", "Move the display's cursor to the row and column."},
      {"Command6", "Read cursor position", "Read the display's cursor position into the boxes."},
      {"Text_Lcd_Data", "Display text",
       "The text to write to the display, or the text read from it: two rows of 20 "
       "characters."},
      {"Command7", "Write display text", "Write the text to the display from the cursor on."},
      {"Command8", "Read display text", "Read the text the display shows into the box."},
      {"Command9", "Backlight on", "Switch the display's backlight on."},
      {"Command10", "Backlight off", "Switch the display's backlight off."},
  };
  // The table is built on the first call and lives until the program ends, so the reference stays
  // valid for callers.
  return descriptions;
}

}  // namespace app
