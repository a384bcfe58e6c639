#pragma once

// The wait before each attempt to open a HID interface during the reader search. The window's
// events keep being processed so it repaints and its timers run, but mouse and key input is held
// back until the wait is over: no operator command can start in the middle of a search.

#include <functional>

namespace app {

// Milliseconds on a clock that never jumps, from any fixed starting point.
using MonotonicClock = std::function<double()>;
// Processes pending events for at most the given milliseconds.
using EventPump = std::function<void(double remainingMilliseconds)>;

// Returns once more than `milliseconds` have passed on the steady clock.
void DelayWithEvents(double milliseconds);
// The same with the clock and the event processing handed in.
void DelayWithEvents(double milliseconds, const MonotonicClock& clock, const EventPump& pump);

// Milliseconds on the steady clock.
double SteadyClockMilliseconds();
// Processes every pending event except user input for up to the given milliseconds; the held-back
// input is delivered once the window's own event loop runs again.
void PumpEventsWithoutUserInput(double remainingMilliseconds);

}  // namespace app
