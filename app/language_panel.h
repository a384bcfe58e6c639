#pragma once

// The frame "Language": the choice of layout table and the key code file used for "Others".

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/control_lookup.h"
#include "session/reader_settings.h"

namespace app {

class LanguagePanel {
 public:
  explicit LanguagePanel(const ControlLookup& controls);

  // 0 "English", 1 "Others".
  int Selection() const;
  // Chooses the table as a click on its option does: "Others" enables "Select..." and the path
  // box, "English" disables them. Other values change nothing.
  void Select(int index);
  // Shows the key code file path: the box its start and its file name, the tooltip all of it.
  void SetKeyCodeFile(const QString& path);
  QString KeyCodeFile() const { return keyFile_->text(); }

  void Show(const session::ReaderSettings& settings);
  void Read(session::ReaderSettings& settings) const;

  QRadioButton* Option(int index) const { return index == 0 ? english_ : others_; }
  QPushButton* SelectButton() const { return select_; }
  QPushButton* DownloadButton() const { return download_; }

 private:
  QRadioButton* english_;
  QRadioButton* others_;
  QLineEdit* keyFile_;
  QPushButton* select_;
  QPushButton* download_;
};

}  // namespace app
