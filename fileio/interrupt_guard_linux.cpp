#include "fileio/interrupt_guard.h"

#include <signal.h>

namespace fileio {

namespace {

// Guards live on the stack and end in the reverse order of their start, so only the outermost
// guard of a thread changes its signal mask: it blocks the requests and, at its end, puts back
// the mask from before it.
thread_local int guardsOfThisThread = 0;
thread_local sigset_t maskBeforeGuards;

}  // namespace

InterruptGuard::InterruptGuard() {
  if (guardsOfThisThread++ > 0) return;
  sigset_t requests;
  sigemptyset(&requests);
  sigaddset(&requests, SIGINT);
  sigaddset(&requests, SIGTERM);
  sigaddset(&requests, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &requests, &maskBeforeGuards);
}

InterruptGuard::~InterruptGuard() {
  if (--guardsOfThisThread > 0) return;
  // A request that came meanwhile is delivered here, with the file whole.
  pthread_sigmask(SIG_SETMASK, &maskBeforeGuards, nullptr);
}

}  // namespace fileio
