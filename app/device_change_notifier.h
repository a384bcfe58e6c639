#pragma once

// Binds a device watch (hidhost/device_watch.h) to the window's event loop: a watch with a
// descriptor is watched with a socket notifier, one without tells through its own route (its
// window's messages, the simulated bus). Each change reaches `changed` as soon as it is taken.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "fileio/failure.h"
#include "hidhost/device_watch.h"

class QSocketNotifier;

namespace app {

class DeviceChangeNotifier : public QObject {
  Q_OBJECT

 public:
  using Changed = std::function<void(const hidhost::DeviceChange&)>;

  DeviceChangeNotifier(std::shared_ptr<hidhost::DeviceWatch> watch, Changed changed,
                       QObject* parent);

  // Starts the watch; the system's reason when it cannot watch.
  std::optional<fileio::Failure> Start();

 private:
  void TakeChanges();

  std::shared_ptr<hidhost::DeviceWatch> watch_;
  Changed changed_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace app
