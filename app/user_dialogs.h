#pragma once

// Every message box the window shows goes through this interface, so tests can answer them from
// a script instead of running a modal loop.

#include <QString>

namespace app {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A warning box with an exclamation icon and one OK button; returns when it is closed.
  virtual void Warning(const QString& title, const QString& text) = 0;
};

}  // namespace app
