#pragma once

// What the windows tell assistive tools beyond what Qt's own interfaces say: controls kept out of
// the accessibility tree, and live regions whose every new message is announced.

#include <QAccessibleInterface>
#include <QObject>
#include <QString>

class QWidget;

namespace app {

// Keeps `widget` out of the accessibility tree: its parent no longer lists it among its children.
// For controls that only the program reads, lying beneath the ones the operator uses. Call it
// before anything asks the parent for its accessibility interface.
void HideFromAccessibilityTree(QWidget* widget);

// A line whose messages a screen reader announces whatever has the focus: each message is
// raised as a notification of its own, at the line's place, as a live region's change is.
class LiveRegion : public QObject {
  Q_OBJECT

 public:
  explicit LiveRegion(QWidget* region);

  void Announce(const QString& message);
  // The latest message announced.
  const QString& Message() const { return message_; }
  // The notification the latest message was raised as; null before the first.
  QAccessibleInterface* Notification() const;
  QWidget* Region() const { return region_; }

 private:
  QWidget* region_;
  QString message_;
  // The object the latest message's notification belongs to.
  QObject* carrier_ = nullptr;
};

}  // namespace app
