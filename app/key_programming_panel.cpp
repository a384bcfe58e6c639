/*
 * Ties the key-programming controls, looked up by name, to two questions: which layer box takes
 * special-key tokens, and which layer texts are to be sent. A mouse release in a box moves the
 * target, and InsertSpecialKey appends there. TextToSend reads check box and text afresh at each
 * call, so no copy can go stale.
 */
#include "app/key_programming_panel.h"

#include "app/main_window_controls.h"

namespace app {

KeyProgrammingPanel::KeyProgrammingPanel(const ControlLookup& controls, QObject* parent)
    : QObject(parent),
      textUp_(controls.Get<ClassicTextBox>("TextUp")),
      textDown_(controls.Get<ClassicTextBox>("TextDown")),
      checkUp_(controls.Get<QCheckBox>("Checkup")),
      checkDown_(controls.Get<QCheckBox>("Checkdown")),
      program_(controls.Get<QPushButton>("Command3")),
      clear_(controls.Get<QPushButton>("Command5")) {
  for (int key = 0; key < protocol::kKeyCount; ++key) {
    keyOptions_[static_cast<std::size_t>(key)] =
        controls.Get<QRadioButton>(ArrayElementName("Option1", key));
  }
  for (int index = 0; index < kSpecialKeyCount; ++index) {
    specialKeys_[static_cast<std::size_t>(index)] =
        controls.Get<QPushButton>(ArrayElementName(kSpecialKeyArray, index));
  }
  // A click into a layer box makes it the target; keyboard focus does not.
  connect(textUp_, &ClassicTextBox::mouseReleased, this,
          [this] { target_ = protocol::KeyLayer::Upper; });
  connect(textDown_, &ClassicTextBox::mouseReleased, this,
          [this] { target_ = protocol::KeyLayer::Lower; });
}

ClassicTextBox* KeyProgrammingPanel::Box(protocol::KeyLayer layer) const {
  return layer == protocol::KeyLayer::Upper ? textUp_ : textDown_;
}

void KeyProgrammingPanel::InsertSpecialKey(int index) {
  ClassicTextBox* box = Box(target_);
  // An index outside the table makes at() throw std::out_of_range before the box is changed.
  box->SetText(box->Text() + std::string(kSpecialKeys.at(static_cast<std::size_t>(index)).token));
}

void KeyProgrammingPanel::ClearKeyTexts() {
  textUp_->SetText("");
  textDown_->SetText("");
}

std::optional<std::string> KeyProgrammingPanel::TextToSend(protocol::KeyLayer layer) const {
  const QCheckBox* check = layer == protocol::KeyLayer::Upper ? checkUp_ : checkDown_;
  // Unchecked differs from empty: a checked box without text yields an empty string, not nullopt.
  if (!check->isChecked()) return std::nullopt;
  return Box(layer)->Text();
}

}  // namespace app
