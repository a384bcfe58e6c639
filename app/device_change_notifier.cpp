#include "app/device_change_notifier.h"

#include <utility>

#include <QPointer>
#include <QSocketNotifier>

namespace app {

DeviceChangeNotifier::DeviceChangeNotifier(std::shared_ptr<hidhost::DeviceWatch> watch,
                                           Changed changed, QObject* parent)
    : QObject(parent), watch_(std::move(watch)), changed_(std::move(changed)) {}

std::optional<fileio::Failure> DeviceChangeNotifier::Start() {
  // The watch may outlive the notifier (a test's bus keeps telling): it reaches only a live one.
  const QPointer<DeviceChangeNotifier> self(this);
  if (std::optional<fileio::Failure> failure = watch_->Start([self] {
        if (self) self->TakeChanges();
      })) {
    return failure;
  }
  if (const std::optional<int> descriptor = watch_->Descriptor(); descriptor && !notifier_) {
    notifier_ = new QSocketNotifier(*descriptor, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { TakeChanges(); });
  }
  return std::nullopt;
}

void DeviceChangeNotifier::TakeChanges() {
  for (const hidhost::DeviceChange& change : watch_->TakeChanges()) changed_(change);
}

}  // namespace app
