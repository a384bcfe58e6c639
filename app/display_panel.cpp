#include "app/display_panel.h"

#include "app/cursor_entry.h"
#include "app/main_window_controls.h"

namespace app {

DisplayPanel::DisplayPanel(const ControlLookup& controls)
    : row_(controls.Get<ClassicTextBox>("Text_Row")),
      column_(controls.Get<ClassicTextBox>("Text_Line")),
      text_(controls.Get<ClassicTextBox>("Text_Lcd_Data")) {
  for (const DisplayButtonEntry& entry : kDisplayButtons) {
    buttons_[static_cast<std::size_t>(entry.button)] = controls.Get<QPushButton>(entry.name);
  }
}

DisplayPanel::Prepared DisplayPanel::Prepare(Button button) {
  using protocol::DisplayCommand;
  switch (button) {
    case Button::Clear:
      return {DisplayCommand::Clear(), {}};
    case Button::SetCursor: {
      const CursorEntry entry = ReadCursorEntry(row_->Text(), column_->Text());
      // A refusal carries no command, so callers must test the optional first.
      if (!entry.position) return {std::nullopt, entry.problem};
      return {DisplayCommand::SetCursor(entry.position->row, entry.position->column), {}};
    }
    case Button::ReadCursor:
      row_->SetText("");
      column_->SetText("");
      return {DisplayCommand::ReadCursor(), {}};
    case Button::WriteText:
      return {DisplayCommand::WriteText(text_->Text()), {}};
    case Button::ReadText:
      // ShowAnswer appends to this box, so without emptying it here the old text would stay in
      // front of the new.
      text_->SetText("");
      return {DisplayCommand::ReadText(), {}};
    case Button::BacklightOn:
    case Button::BacklightOff:
      break;
  }
  // Only the two backlight buttons leave the switch by break; the other cases have returned.
  backlight_ = button == Button::BacklightOn ? 1 : 0;
  return {DisplayCommand::Backlight(backlight_), {}};
}

void DisplayPanel::ShowAnswer(const session::DisplayOutcome& outcome) {
  if (outcome.cursor) {
    row_->SetText(std::to_string(outcome.cursor->row));
    column_->SetText(std::to_string(outcome.cursor->column));
  }
  if (outcome.text) text_->SetText(text_->Text() + *outcome.text);
}

}  // namespace app
