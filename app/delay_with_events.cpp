/*
 * Waits by alternately reading a clock and pumping events for the time still left. The clock alone
 * decides when the wait is over, so a pump may return early without shortening it.
 */
#include "app/delay_with_events.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QEventLoop>
#include <QTimer>

namespace app {

void DelayWithEvents(double milliseconds) {
  DelayWithEvents(milliseconds, SteadyClockMilliseconds, PumpEventsWithoutUserInput);
}

void DelayWithEvents(double milliseconds, const MonotonicClock& clock, const EventPump& pump) {
  const double start = clock();
  // The comparison includes equality: a delay of 0 still pumps at least once, and a negative one
  // not at all.
  for (double elapsed = 0; elapsed <= milliseconds; elapsed = clock() - start) {
    pump(milliseconds - elapsed);
  }
}

double SteadyClockMilliseconds() {
  using Milliseconds = std::chrono::duration<double, std::milli>;
  return std::chrono::duration_cast<Milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PumpEventsWithoutUserInput(double remainingMilliseconds) {
  // Sleeps in the event loop rather than spinning; at least 1 ms so the wait always ends.
  const int waitMs = std::max(1, static_cast<int>(std::ceil(remainingMilliseconds)));
  QEventLoop loop;
  // The timer only fires inside the loop, so it is armed before exec.
  QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace app
