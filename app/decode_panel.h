#pragma once

// The frames "ISO" (start and end sentinels) and "Decode Mode" (track modes, output order): the
// controls of the settings the decode frame carries, bound by their rows of the setting table.

#include <vector>

#include <QComboBox>

#include "app/classic_text_box.h"
#include "app/control_lookup.h"
#include "session/reader_settings.h"
#include "session/setting_table.h"

namespace app {

class DecodePanel {
 public:
  explicit DecodePanel(const ControlLookup& controls);

  // Fills the drop-down lists with their rows' entries.
  void FillLists();
  void Show(const session::ReaderSettings& settings);
  void Read(session::ReaderSettings& settings) const;

 private:
  // One setting's control: a list for a number, a box for a sentinel.
  struct Binding {
    const session::SettingEntry* entry;
    QComboBox* list = nullptr;
    ClassicTextBox* box = nullptr;
  };
  std::vector<Binding> bindings_;
};

}  // namespace app
