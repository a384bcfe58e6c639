/*
 * Ties the write-back button's enabled state to the stores held here.
 */
#include "app/read_back_panel.h"

namespace app {

ReadBackPanel::ReadBackPanel(const ControlLookup& controls)
    : read_(controls.Get<QPushButton>("UpLoad_Button")),
      writeBack_(controls.Get<QPushButton>("DownLoad_All")) {}

void ReadBackPanel::KeepStores(std::optional<protocol::ReadBackStores> stores) {
  stores_ = std::move(stores);
  writeBack_->setEnabled(stores_.has_value());
}

void ReadBackPanel::FollowReader(bool readerPresent) {
  // Presence is not remembered: the next KeepStores call decides from the stores alone.
  writeBack_->setEnabled(readerPresent && stores_.has_value());
}

}  // namespace app
