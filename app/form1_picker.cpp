// The control-code picker as the main window opens it, and the controls that open it.

#include <QAbstractButton>

#include "app/ascii_table_dialog.h"
#include "app/form1_selvor.h"

namespace app {

void Form1Selvor::WireControlCodePicker() {
  connect(ControlAs<QAbstractButton>("Command16"), &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { OpenControlCodePicker(); }); });
  // The first click's release has already made the box the current one.
  for (const char* name : {"txtOKPrefix_01", "txtFailedPrefix_01"}) {
    connect(TextBox(name), &ClassicTextBox::mouseDoubleClicked, this,
            [this](Qt::MouseButton button) {
              if (button == Qt::LeftButton) RunExclusive([this] { OpenControlCodePicker(); });
            });
  }
}

void Form1Selvor::OpenControlCodePicker() {
  ClassicTextBox* box = currentEditBox_;
  // Loading the picker resets the outcome.
  auto* picker = new FrmASCIITable(pickerOutcome_, this);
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
