#pragma once

// The display panel (frame "Frame2") of the reader tools window: seven buttons for the reader's
// character display, the cursor boxes and the text box. The panel prepares each command as its
// button does and shows what the two reads bring back; the backlight flag is its only state
// besides the boxes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <QPushButton>

#include "app/classic_text_box.h"
#include "app/control_lookup.h"
#include "app/display_buttons.h"
#include "protocol/display_command.h"
#include "session/session_outcomes.h"

namespace app {

class DisplayPanel {
 public:
  using Button = DisplayButton;

  // A command ready to send, or why the typed values cannot be sent.
  struct Prepared {
    std::optional<protocol::DisplayCommand> command;
    std::string refusal;
  };

  explicit DisplayPanel(const ControlLookup& controls);

  QPushButton* ButtonOf(Button button) const {
    return buttons_.at(static_cast<std::size_t>(button));
  }

  // What the button does before its command: the reads empty the boxes they fill, the backlight
  // buttons set the flag. Then the command from the boxes.
  Prepared Prepare(Button button);
  // Shows a read's answer: the cursor row and column as decimal numbers, or the displayed text
  // appended to the text box (which keeps its first 40 characters).
  void ShowAnswer(const session::DisplayOutcome& outcome);

 private:
  std::array<QPushButton*, kDisplayButtons.size()> buttons_{};
  ClassicTextBox* row_;
  ClassicTextBox* column_;
  ClassicTextBox* text_;
  std::uint8_t backlight_ = 0;
};

}  // namespace app
