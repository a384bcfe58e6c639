// The Linux device watch on a running kernel, for the kernel test's guest: starts the watch,
// prints "watching (SOURCE events)" once it receives, then one line per change it reports
// ("arrived /dev/hidraw0 1209:0001", "removed /dev/hidraw0"), and ends after the number of
// changes asked for (exit 0) or once the time is up (exit 1).
//
//   uevent_watch_probe --changes N --seconds S

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hidhost/device_watch_linux.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: uevent_watch_probe --changes N --seconds S\n");
  return 2;
}

void Print(const hidhost::DeviceChange& change) {
  const bool arrived = change.kind == hidhost::DeviceChange::Kind::Arrived;
  std::printf("%s %s", arrived ? "arrived" : "removed",
              change.path.empty() ? "(no node)" : change.path.c_str());
  if (change.ids) std::printf(" %04x:%04x", change.ids->vendorId, change.ids->productId);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  int wanted = 0;
  int seconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--changes") == 0) {
      wanted = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::atoi(argv[i + 1]);
    } else {
      return Usage();
    }
  }
  if (wanted <= 0 || seconds <= 0 || argc != 5) return Usage();

  hidhost::UeventWatch watch;
  if (const std::optional<fileio::Failure> failure = watch.Start({})) {
    std::fprintf(stderr, "uevent_watch_probe: %s\n", failure->reason.c_str());
    return 1;
  }
  std::printf("watching (%s events)\n", watch.Source().c_str());
  std::fflush(stdout);

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int seen = 0;
  while (seen < wanted) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      std::fprintf(stderr, "uevent_watch_probe: %d of %d changes in %d s\n", seen, wanted, seconds);
      return 1;
    }
    pollfd descriptor{*watch.Descriptor(), POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(left.count())) < 0) continue;
    for (const hidhost::DeviceChange& change : watch.TakeChanges()) {
      Print(change);
      ++seen;
    }
  }
  return 0;
}
