#pragma once

// The read-back buttons of the reader tools window: "讀取編程數據" reads the programmed data,
// "全部下載" writes it back. The panel keeps the stores of the latest read-back that received
// every report; only with them is "全部下載" usable, so a reader is never written with stores
// that hold stale or zero rows.

#include <optional>

#include <QPushButton>

#include "app/control_lookup.h"
#include "protocol/read_back.h"

namespace app {

class ReadBackPanel {
 public:
  explicit ReadBackPanel(const ControlLookup& controls);

  QPushButton* ReadButton() const { return read_; }
  QPushButton* WriteBackButton() const { return writeBack_; }

  // After a read-back: its stores when it was complete, nullopt otherwise (the stores of an
  // earlier one are then dropped). "全部下載" is usable exactly while stores are kept.
  void KeepStores(std::optional<protocol::ReadBackStores> stores);
  const std::optional<protocol::ReadBackStores>& CompleteStores() const { return stores_; }

  // The connect step's enabling: "全部下載" follows the reader's presence once stores are kept.
  void FollowReader(bool readerPresent);

 private:
  QPushButton* read_;
  QPushButton* writeBack_;
  std::optional<protocol::ReadBackStores> stores_;
};

}  // namespace app
