#pragma once

// The control-code picker frmASCIITable ("ASCII Table"): 32 buttons, one per control code 0x00 to
// 0x1F, that put the code's control-code token ("<0x1B>") into a copy of an edit box's text at its
// caret; "OK" keeps the edited text, "Cancel" or the close box drops it.

#include <string>

#include <QDialog>

#include "app/picker_outcome.h"

class QAbstractButton;
class QLabel;

namespace app {

class ClassicTextBox;

class ControlCodePicker : public QDialog {
  Q_OBJECT

 public:
  // Loading the window resets `outcome` (IsOK false). The window writes its result there, so that
  // the result outlives the window; `outcome` must outlive the window.
  explicit ControlCodePicker(PickerOutcome& outcome, QWidget* parent = nullptr);

  ClassicTextBox* TxtMessage() const { return txtMessage_; }
  // Names the edit box the picker works on, in its text box's accessible name and in a line
  // beside "OK" ("For: Track 1 prefix").
  void SetEditedBoxName(const QString& name);
  bool IsOK() const { return outcome_.IsOK(); }
  const std::string& Message() const { return outcome_.Message(); }

  // Shows the window centred on the screen and application-modal: no other window of the program
  // takes input until it closes. Returns at once; finished() reports the close.
  void ShowModal();

  // A code button: the token of code `index` (0 to 31) goes in front of the caret of txtMessage.
  void InsertControlCode(int index);
  // "OK": keeps the text in Message, sets IsOK and closes the window.
  void ConfirmPicker();
  // "Cancel" (and the close box, and Escape): closes the window; IsOK stays false.
  void CancelPicker();

 private:
  void BuildControls();
  QAbstractButton* BuildCodeButton(int index);

  PickerOutcome& outcome_;
  ClassicTextBox* txtMessage_ = nullptr;
  QLabel* editedBox_ = nullptr;
};

}  // namespace app
