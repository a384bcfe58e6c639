#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFrame>
#include <QWidget>

namespace app {

namespace {

constexpr const char* kHiddenProperty = "accessibilityHidden";
constexpr const char* kHasHiddenChildrenProperty = "accessibilityHidesChildren";

bool IsHidden(const QObject* object) {
  return object->property(kHiddenProperty).toBool();
}

// A widget's interface that lists its children except those kept out of the tree.
class ListedChildrenOnly : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  int childCount() const override { return static_cast<int>(Listed().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> listed = Listed();
    if (index < 0 || index >= listed.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(listed.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(Listed().indexOf(qobject_cast<QWidget*>(child->object())));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QWidget* listed : Listed()) {
      if (!listed->isVisible()) continue;
      QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(listed);
      if (candidate && candidate->rect().contains(x, y)) return candidate;
    }
    return nullptr;
  }

 private:
  QList<QWidget*> Listed() const {
    QList<QWidget*> listed;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child && !child->isWindow() && !IsHidden(child)) listed.append(child);
    }
    return listed;
  }
};

QAccessibleInterface* HidingFactory(const QString& key, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || !widget->property(kHasHiddenChildrenProperty).toBool()) return nullptr;
  // The role Qt gives the widget's class.
  const QAccessible::Role role =
      key == QLatin1String("QFrame") ? QAccessible::Border : QAccessible::Client;
  return new ListedChildrenOnly(widget, role);
}

// The notification a live region raises for one message: the message as its name, at the
// region's place. Each message has one of its own, so that no screen reader reads an earlier
// message from what it remembers of the object.
class RegionNotification : public QAccessibleObject {
 public:
  RegionNotification(QObject* carrier, LiveRegion* live, QString message)
      : QAccessibleObject(carrier), live_(live), message_(std::move(message)) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(live_->Region());
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? message_ : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }
  QRect rect() const override {
    const QWidget* region = live_->Region();
    return {region->mapToGlobal(QPoint(0, 0)), region->size()};
  }

 private:
  LiveRegion* live_;
  QString message_;
};

}  // namespace

void HideFromAccessibilityTree(QWidget* widget) {
  static const bool installed = [] {
    QAccessible::installFactory(HidingFactory);
    return true;
  }();
  (void)installed;
  widget->setProperty(kHiddenProperty, true);
  if (QWidget* parent = widget->parentWidget())
    parent->setProperty(kHasHiddenChildrenProperty, true);
}

LiveRegion::LiveRegion(QWidget* region) : QObject(region), region_(region) {}

QAccessibleInterface* LiveRegion::Notification() const {
  return carrier_ ? QAccessible::queryAccessibleInterface(carrier_) : nullptr;
}

void LiveRegion::Announce(const QString& message) {
  message_ = message;
  // The previous message's notification goes with its carrier (Qt drops the interface of an
  // object destroyed), so that only the latest one is kept.
  delete carrier_;
  carrier_ = new QObject(this);
  QAccessible::registerAccessibleInterface(new RegionNotification(carrier_, this, message));
  // A notification that shows is what screen readers speak at once, whatever has the focus.
  QAccessibleEvent shown(Notification(), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace app
