/*
 * Keeps the encryption choice and key in step with the settings. The choice lives in its own flag,
 * separate from the radio buttons, and Read takes it from that flag; the key lives only in its
 * text box. The check box governs nothing but the masking.
 */
#include "app/encryption_panel.h"

#include "app/main_window_controls.h"
#include "session/setting_table.h"

namespace app {

namespace {

std::string EncryptionOption(int index) {
  return ArrayElementName(
      std::string(session::SettingOf(session::SettingKind::EncryptEnabled, 0).control), index);
}

}  // namespace

EncryptionPanel::EncryptionPanel(const ControlLookup& controls)
    : yes_(controls.Get<QRadioButton>(EncryptionOption(1))),
      no_(controls.Get<QRadioButton>(EncryptionOption(0))),
      key_(controls.Get<ClassicTextBox>(
          session::SettingOf(session::SettingKind::EncryptionKey, 0).control)),
      reveal_(controls.Get<QCheckBox>("chkShowEncryptionKey")) {
  // The toggled signal comes only on a change, so the starting state has to be applied by hand.
  key_->SetMasked(!reveal_->isChecked());
  reveal_->setAccessibleName(QStringLiteral("Show encryption key"));
  // The lambda captures the box rather than the panel, and with the box as context the connection
  // ends when it is destroyed.
  QObject::connect(reveal_, &QCheckBox::toggled, key_,
                   [key = key_](bool shown) { key->SetMasked(!shown); });
}

void EncryptionPanel::Show(const session::ReaderSettings& settings, bool checkOption) {
  encryptEnabled_ = settings.encryptEnabled;
  if (!checkOption) {
    key_->SetText(settings.encryptionKey);
    return;
  }
  // A value other than 0 or 1 leaves the checked option as it was, yet the flag keeps it and Read
  // returns it unchanged.
  if (QRadioButton* option = encryptEnabled_ == 0 ? no_ : encryptEnabled_ == 1 ? yes_ : nullptr) {
    option->setChecked(true);
  }
  key_->SetText(settings.encryptionKey);
}

void EncryptionPanel::Read(session::ReaderSettings& settings) const {
  settings.encryptEnabled = encryptEnabled_;
  settings.encryptionKey = key_->Text();
}

}  // namespace app
