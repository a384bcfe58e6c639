/*
 * Binds the key-programming controls, found by name in a ControlLookup, and keeps one piece of
 * state of its own, the layer that special keys go to. A mouse release in a layer box sets that
 * target, and InsertSpecialKey then looks up the button's token and adds it to the box of the
 * target. TextToSend reads the boxes again when asked, so the texts live in the boxes alone and
 * nothing has to be kept in step. The lookup must already hold the controls when the panel is
 * built.
 */
#include "app/key_programming_panel.h"

#include "app/main_window_controls.h"

namespace app {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. A token's position is its button index: 0 gives "<F1>", 33 "<Enter>" and 56
// "<LayerLock>". Moving an entry would make a button insert another key's token; note that
// "<Pad0>" (54) stands before "<Pad9>" (55).
const std::string& SpecialKeyToken(int index) {
  // In button order; the keypad captions have a space ("Pad 1"), their tokens none.
  static const std::vector<std::string> tokens = {"<F1>",
                                                  "<F2>",
                                                  "<F3>",
                                                  "<F4>",
                                                  "<F5>",
                                                  "<F6>",
                                                  "<F7>",
                                                  "<F8>",
                                                  "<F9>",
                                                  "<F10>",
                                                  "<F11>",
                                                  "<F12>",
                                                  "<PrintScreenSysRq>",
                                                  "<ScrollLock>",
                                                  "<PauseBreak>",
                                                  "<Insert>",
                                                  "<Home>",
                                                  "<PageUp>",
                                                  "<Delete>",
                                                  "<End>",
                                                  "<PageDown>",
                                                  "<UpArrow>",
                                                  "<DownArrow>",
                                                  "<LeftArrow>",
                                                  "<RightArrow>",
                                                  "<Esc>",
                                                  "<Tab>",
                                                  "<NumLock>",
                                                  "<BackSpace>",
                                                  "<LShift>",
                                                  "<LCtrl>",
                                                  "<LAlt>",
                                                  "<LGUI>",
                                                  "<Enter>",
                                                  "<CapsLock>",
                                                  "<RShift>",
                                                  "<RCtrl>",
                                                  "<RAlt>",
                                                  "<RGUI>",
                                                  "<SpaceBar>",
                                                  "<Pad/>",
                                                  "<Pad*>",
                                                  "<Pad->",
                                                  "<Pad+>",
                                                  "<PadEnter>",
                                                  "<Pad.>",
                                                  "<Pad1>",
                                                  "<Pad2>",
                                                  "<Pad3>",
                                                  "<Pad4>",
                                                  "<Pad5>",
                                                  "<Pad6>",
                                                  "<Pad7>",
                                                  "<Pad8>",
                                                  "<Pad0>",
                                                  "<Pad9>",
                                                  "<LayerLock>"};
  // A negative index turns into a huge unsigned value here, so at() throws std::out_of_range for
  // it just as it does for 57 and above.
  return tokens.at(static_cast<std::size_t>(index));
}

KeyProgrammingPanel::KeyProgrammingPanel(const ControlLookup& controls, QObject* parent)
    : QObject(parent),
      textUp_(controls.Get<ClassicTextBox>("TextUp")),
      textDown_(controls.Get<ClassicTextBox>("TextDown")),
      checkUp_(controls.Get<QCheckBox>("Checkup")),
      checkDown_(controls.Get<QCheckBox>("Checkdown")),
      program_(controls.Get<QPushButton>("Command3")),
      clear_(controls.Get<QPushButton>("Command5")) {
  // The array position equals the number in the control's name, so KeyOption(key) returns the
  // button of that very key number.
  for (int key = 0; key < protocol::kKeyCount; ++key) {
    keyOptions_[static_cast<std::size_t>(key)] =
        controls.Get<QRadioButton>(ArrayElementName("Option1", key));
  }
  // The same index picks the button here and the token in SpecialKeyToken, so kSpecialKeyCount and
  // the length of the token list have to change together.
  for (int index = 0; index < kSpecialKeyCount; ++index) {
    specialKeys_[static_cast<std::size_t>(index)] =
        controls.Get<QPushButton>(ArrayElementName("Command2", index));
  }
  // A click into a layer box makes it the target; keyboard focus does not.
  connect(textUp_, &ClassicTextBox::mouseReleased, this,
          [this] { target_ = protocol::KeyLayer::Upper; });
  connect(textDown_, &ClassicTextBox::mouseReleased, this,
          [this] { target_ = protocol::KeyLayer::Lower; });
}

// Whatever is not Upper falls to the lower box, so the result is one of the two boxes for every
// value.
ClassicTextBox* KeyProgrammingPanel::Box(protocol::KeyLayer layer) const {
  return layer == protocol::KeyLayer::Upper ? textUp_ : textDown_;
}

// The token is looked up before SetText runs, so an index out of range throws and leaves the box
// as it was. With "ab" in the target box, index 33 gives "ab<Enter>".
void KeyProgrammingPanel::InsertSpecialKey(int index) {
  ClassicTextBox* box = Box(target_);
  box->SetText(box->Text() + SpecialKeyToken(index));
}

// The check boxes stay as they are, so a layer still checked afterwards yields an empty text from
// TextToSend, not nullopt.
void KeyProgrammingPanel::ClearKeyTexts() {
  textUp_->SetText("");
  textDown_->SetText("");
}

// An unchecked layer gives nullopt even when its box holds text, while a checked layer with an
// empty box gives an empty string; callers must keep the two apart.
std::optional<std::string> KeyProgrammingPanel::TextToSend(protocol::KeyLayer layer) const {
  const QCheckBox* check = layer == protocol::KeyLayer::Upper ? checkUp_ : checkDown_;
  if (!check->isChecked()) return std::nullopt;
  return Box(layer)->Text();
}

}  // namespace app
