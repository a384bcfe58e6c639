#pragma once

// The key-programming panel of the reader tools window: the 128 key numbers, the texts of the
// upper layer ("第2層") and the lower layer ("第1層") with their check boxes, the special-key
// buttons (app/special_keys.h) that append their token to the insertion target, "清空" and
// "鍵盤編程".

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>

#include "app/classic_text_box.h"
#include "app/control_lookup.h"
#include "app/special_keys.h"
#include "protocol/key_text.h"

namespace app {

class KeyProgrammingPanel : public QObject {
  Q_OBJECT

 public:
  KeyProgrammingPanel(const ControlLookup& controls, QObject* parent);

  QRadioButton* KeyOption(int key) const { return keyOptions_.at(static_cast<std::size_t>(key)); }
  QPushButton* SpecialKeyButton(int index) const {
    return specialKeys_.at(static_cast<std::size_t>(index));
  }
  QPushButton* ProgramButton() const { return program_; }
  QPushButton* ClearButton() const { return clear_; }

  // The box the next special key goes to: the layer box last clicked into, the lower one before
  // any click.
  protocol::KeyLayer InsertionTarget() const { return target_; }
  // Appends the button's token to the end of the insertion target's text (not at the caret); the
  // box keeps at most its 127 characters.
  void InsertSpecialKey(int index);
  // Empties both layer boxes; the selected key and the insertion target stay.
  void ClearKeyTexts();

  // The text to send for a layer: its box's text when its check box is checked, else nothing.
  std::optional<std::string> TextToSend(protocol::KeyLayer layer) const;

 private:
  ClassicTextBox* Box(protocol::KeyLayer layer) const;

  std::array<QRadioButton*, protocol::kKeyCount> keyOptions_{};
  ClassicTextBox* textUp_;
  ClassicTextBox* textDown_;
  QCheckBox* checkUp_;
  QCheckBox* checkDown_;
  std::array<QPushButton*, kSpecialKeyCount> specialKeys_{};
  QPushButton* program_;
  QPushButton* clear_;
  protocol::KeyLayer target_ = protocol::KeyLayer::Lower;
};

}  // namespace app
