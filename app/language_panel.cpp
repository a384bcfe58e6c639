#include "app/language_panel.h"

namespace app {

LanguagePanel::LanguagePanel(const ControlLookup& controls)
    : english_(controls.Get<QRadioButton>("language_0")),
      others_(controls.Get<QRadioButton>("language_1")),
      keyFile_(controls.Get<QLineEdit>("txtKeyFile")),
      select_(controls.Get<QPushButton>("Command15")),
      download_(controls.Get<QPushButton>("DownLanguage")) {
  keyFile_->setAccessibleName(QStringLiteral("Key code file"));
}

int LanguagePanel::Selection() const {
  return others_->isChecked() ? session::kLanguageOthers : session::kLanguageEnglish;
}

void LanguagePanel::Select(int index) {
  if (index != session::kLanguageEnglish && index != session::kLanguageOthers) return;
  Option(index)->setChecked(true);
  const bool others = index == session::kLanguageOthers;
  select_->setEnabled(others);
  keyFile_->setEnabled(others);
}

void LanguagePanel::SetKeyCodeFile(const QString& path) {
  keyFile_->setText(path);
  // A long path is cut at its end rather than scrolled to it, so its folder stays readable.
  keyFile_->setCursorPosition(0);
  keyFile_->setToolTip(path);
}

void LanguagePanel::Show(const session::ReaderSettings& settings) {
  Select(settings.language);
}

void LanguagePanel::Read(session::ReaderSettings& settings) const {
  settings.language = Selection();
  settings.keyCodeFile = keyFile_->text().toStdString();
}

}  // namespace app
