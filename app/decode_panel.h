#pragma once

// The frames "ISO" (start and end sentinels) and "Decode Mode" (track modes, output order).

#include <array>

#include <QComboBox>

#include "app/classic_text_box.h"
#include "app/control_lookup.h"
#include "session/reader_settings.h"

namespace app {

class DecodePanel {
 public:
  explicit DecodePanel(const ControlLookup& controls);

  // Fills the drop-down lists with their entries.
  void FillLists();
  void Show(const session::ReaderSettings& settings);
  void Read(session::ReaderSettings& settings) const;

 private:
  std::array<QComboBox*, session::kTrackCount> trackModes_{};
  QComboBox* outputOrder_;
  std::array<ClassicTextBox*, session::kTrackCount> startSentinels_{};
  std::array<ClassicTextBox*, session::kTrackCount> endSentinels_{};
};

}  // namespace app
