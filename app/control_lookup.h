#pragma once

// The controls built from the window's control table, by object name, for the panels that hold
// them as typed members.

#include <stdexcept>
#include <string>
#include <string_view>

#include <QHash>
#include <QString>
#include <QWidget>

namespace app {

class ControlLookup {
 public:
  void Add(QWidget* control) { byName_.insert(control->objectName(), control); }

  // The control of that name and type; the table and the panels must agree, so a mismatch is a
  // programming error caught at start-up.
  template <typename T>
  T* Get(std::string_view name) const {
    T* control = qobject_cast<T*>(
        byName_.value(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
    if (!control) throw std::logic_error("no control named " + std::string(name) + " of that type");
    return control;
  }

 private:
  QHash<QString, QWidget*> byName_;
};

}  // namespace app
