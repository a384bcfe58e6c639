// The control-code picker as the main window opens it.

#include "app/control_code_picker.h"
#include "app/main_window.h"

namespace app {

void MainWindow::OpenControlCodePicker() {
  OpenControlCodePicker(CurrentEditBox());
}

void MainWindow::OpenControlCodePicker(ClassicTextBox* box) {
  // Loading the picker resets the outcome.
  auto* picker = new ControlCodePicker(pickerOutcome_, this);
  picker->SetEditedBoxName(box->accessibleName());
  picker->TxtMessage()->SetText(box->Text());
  // The picker is modal without a nested event loop: the rest happens when it closes. Modality
  // keeps the operator's input away from every other window meanwhile.
  connect(picker, &QDialog::finished, this, [this, picker, box] {
    if (pickerOutcome_.IsOK()) box->SetText(pickerOutcome_.Message());
    picker->deleteLater();
  });
  picker->ShowModal();
}

}  // namespace app
