#pragma once

// The frame "Data Encryption": the option Yes / No (the window variable EncryptEnabled) and the
// encryption key, shown masked unless "Show key" is checked. The reader is never sent either;
// settings files carry both.

#include <QCheckBox>
#include <QRadioButton>

#include "app/classic_text_box.h"
#include "app/control_lookup.h"
#include "session/reader_settings.h"

namespace app {

class EncryptionPanel {
 public:
  explicit EncryptionPanel(const ControlLookup& controls);

  int EncryptEnabled() const { return encryptEnabled_; }
  // What a click on option `index` (0 No, 1 Yes) does.
  void SetEncryptEnabled(int index) { encryptEnabled_ = index; }
  QRadioButton* Option(int index) const { return index == 0 ? no_ : yes_; }
  ClassicTextBox* Key() const { return key_; }

  // `checkOption`: also check the option of the value, as loading its settings file line does.
  void Show(const session::ReaderSettings& settings, bool checkOption);
  void Read(session::ReaderSettings& settings) const;

 private:
  QRadioButton* yes_;
  QRadioButton* no_;
  ClassicTextBox* key_;
  QCheckBox* reveal_;
  // Starts at 1 while the option "No" is checked: the two agree only once the operator clicks.
  int encryptEnabled_ = 1;
};

}  // namespace app
