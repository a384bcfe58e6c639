#pragma once

// A file being replaced is never given up half-way because the user pressed Ctrl+C or the program
// was asked to end: while a guard lives, those requests wait, and once the replacement is whole
// (renamed into place or removed) the program ends as it was asked. POSIX: SIGINT, SIGTERM and
// SIGHUP are blocked in the writing thread. Windows: Ctrl+C, Ctrl+Break and closing the console
// wait for the guard before the system ends the program (interrupt_guard_linux.cpp,
// interrupt_guard_windows.cpp).

namespace fileio {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

}  // namespace fileio
