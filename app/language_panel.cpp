/*
 * Keeps the table choice and the key code file path in the controls themselves, with no second
 * copy. Read takes both into the settings, but Show applies only the language; the path comes in
 * through SetKeyCodeFile.
 */
#include "app/language_panel.h"

#include "app/main_window_controls.h"
#include "session/setting_table.h"

namespace app {

namespace {

std::string LanguageOption(int index) {
  return ArrayElementName(
      std::string(session::SettingOf(session::SettingKind::LanguageTable, 0).control), index);
}

}  // namespace

LanguagePanel::LanguagePanel(const ControlLookup& controls)
    : english_(controls.Get<QRadioButton>(LanguageOption(session::kLanguageEnglish))),
      others_(controls.Get<QRadioButton>(LanguageOption(session::kLanguageOthers))),
      keyFile_(controls.Get<QLineEdit>("txtKeyFile")),
      select_(controls.Get<QPushButton>("Command15")),
      download_(controls.Get<QPushButton>("DownLanguage")) {
  keyFile_->setAccessibleName(QStringLiteral("Key code file"));
}

int LanguagePanel::Selection() const {
  return others_->isChecked() ? session::kLanguageOthers : session::kLanguageEnglish;
}

void LanguagePanel::Select(int index) {
  // Option() maps every nonzero index to "Others", so without this check a 2 would mark that
  // button yet disable its path box.
  if (index != session::kLanguageEnglish && index != session::kLanguageOthers) return;
  // setChecked() does not emit clicked(), so the window's click handler, which calls Select, is
  // not entered again.
  Option(index)->setChecked(true);
  const bool others = index == session::kLanguageOthers;
  select_->setEnabled(others);
  keyFile_->setEnabled(others);
}

void LanguagePanel::SetKeyCodeFile(const QString& path) {
  // A long path loses its middle in the box (PathBox), so the file name stays in view.
  keyFile_->setText(path);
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
