// DelayWithEvents: how long it keeps processing events, on a clock and pump handed in.

#include <QtTest>

#include "app/delay_with_events.h"

class DelayWithEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void waitsUntilMoreThanTheDelayHasPassed_data() {
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("remaining");

    QTest::newRow("steps that overshoot") << 1000.0 << 400.0 << QList<double>{1000, 600, 200};
    // Exactly the delay is not yet more than it: one more round.
    QTest::newRow("a step that lands on the delay")
        << 1000.0 << 500.0 << QList<double>{1000, 500, 0};
    QTest::newRow("no delay still lets events run once") << 0.0 << 1.0 << QList<double>{0};
  }

  void waitsUntilMoreThanTheDelayHasPassed() {
    QFETCH(double, milliseconds);
    QFETCH(double, step);
    QFETCH(QList<double>, remaining);

    double now = 5000;  // any starting point of the clock
    QList<double> pumped;
    app::DelayWithEvents(
        milliseconds, [&] { return now; },
        [&](double left) {
          pumped.append(left);
          now += step;
        });
    QCOMPARE(pumped, remaining);
  }

  void eventsGoOnBeingProcessed() {
    bool ran = false;
    QMetaObject::invokeMethod(
        this, [&] { ran = true; }, Qt::QueuedConnection);
    double now = 0;
    // One round of the real event processing, on a clock that then moves past the delay.
    app::DelayWithEvents(
        1, [&] { return now; },
        [&](double left) {
          app::PumpEventsWithoutUserInput(left);
          now += 2;
        });
    QVERIFY(ran);
  }
};

QTEST_MAIN(DelayWithEventsTest)
#include "delay_with_events_test.moc"
