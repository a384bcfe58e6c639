#pragma once

// Arrow keys that move the focus only among the controls of one group: to the nearest control in
// the arrow's direction, and nowhere at the group's edge. Without it an arrow key on a push
// button or a check box walks the window's whole focus chain, out of the group.

#include <vector>

#include <QObject>
#include <QWidget>

namespace app {

class ArrowKeyGroup : public QObject {
  Q_OBJECT

 public:
  // Each: every member is a Tab stop. One: the group is one Tab stop, the member that last had
  // the focus (the first one at the start), as a group of options is.
  enum class TabStops { Each, One };

  // Watches every member; the group is owned by `parent`.
  ArrowKeyGroup(std::vector<QWidget*> members, QObject* parent, TabStops stops = TabStops::Each);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The member nearest to `from` in the direction of `key`; null when there is none.
  QWidget* Next(const QWidget* from, int key) const;
  void MakeTabStop(const QWidget* stop);

  std::vector<QWidget*> members_;
  TabStops stops_;
};

}  // namespace app
