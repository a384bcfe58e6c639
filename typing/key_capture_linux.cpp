// The Linux capture: the reader's keyboard event node, held with EVIOCGRAB for the capture so
// that the swipe reaches no other program (the terminal, the desktop), read through evdev.

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "typing/key_capture_linux.h"
#include "typing/key_table.h"

namespace typing {

namespace {

constexpr const char* kSysfs = "/sys";
constexpr const char* kInputNodes = "/dev/input/";
constexpr int kKeyUp = 0;
constexpr int kKeyDown = 1;

KeyTime TimeOf(const input_event& event) {
  return std::chrono::seconds(event.input_event_sec) +
         std::chrono::microseconds(event.input_event_usec);
}

class SteadyClock : public CaptureClock {
 public:
  KeyTime Now() override {
    return std::chrono::duration_cast<KeyTime>(std::chrono::steady_clock::now().time_since_epoch());
  }
  bool Wait(int descriptor, std::chrono::milliseconds limit) override {
    pollfd watched{descriptor, POLLIN, 0};
    for (;;) {
      const int ready = poll(&watched, 1, static_cast<int>(std::max<long long>(limit.count(), 0)));
      if (ready >= 0 || errno != EINTR) return ready > 0;
    }
  }
};

// Closes the node, and with it the grab.
class OpenNode {
 public:
  explicit OpenNode(int descriptor) : descriptor_(descriptor) {}
  ~OpenNode() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  OpenNode(const OpenNode&) = delete;
  OpenNode& operator=(const OpenNode&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

class EvdevCapture : public KeyCapture {
 public:
  CaptureResult Capture(const CaptureRequest& request, CaptureClock& clock) override {
    CaptureResult result;
    const std::vector<std::string> nodes = ReaderEventNodes(kSysfs, request.readerPath);
    if (nodes.empty()) {
      result.problem = CaptureProblem::NoKeyboard;
      result.node = request.readerPath;
      return result;
    }
    result.node = kInputNodes + nodes.front();
    const OpenNode node(open(result.node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (node.Get() < 0) {
      result.error = errno;
      result.call = "open";
      result.problem = result.error == EACCES || result.error == EPERM ? CaptureProblem::NoAccess
                       : result.error == ENOENT || result.error == ENODEV
                           ? CaptureProblem::NoKeyboard
                           : CaptureProblem::System;
      return result;
    }
    if (request.hold && ioctl(node.Get(), EVIOCGRAB, 1) != 0) {
      result.error = errno;
      result.call = "EVIOCGRAB";
      result.problem = result.error == EBUSY ? CaptureProblem::Held : CaptureProblem::System;
      return result;
    }
    // Key times on the clock the capture waits by; the kernel's default is the wall clock.
    int clockId = CLOCK_MONOTONIC;
    ioctl(node.Get(), EVIOCSCLOCKID, &clockId);
    if (request.held) request.held(result.node);
    CaptureResult read = ReadKeyEvents(node.Get(), request, clock);
    read.node = result.node;
    return read;
  }
};

}  // namespace

CaptureResult ReadKeyEvents(int descriptor, const CaptureRequest& request, CaptureClock& clock) {
  CaptureResult result;
  PressTracker tracker;
  bool anyKey = false;
  KeyTime lastKey = clock.Now();
  for (;;) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now() - lastKey);
    const std::chrono::milliseconds limit =
        (anyKey ? request.quietPeriod : request.firstKeyWait) - waited;
    if (limit.count() <= 0 || !clock.Wait(descriptor, limit)) break;
    input_event events[64];
    const ssize_t got = read(descriptor, events, sizeof events);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) {
      // The device went (ENODEV), or the node ended.
      result.problem = CaptureProblem::System;
      result.call = "read";
      result.error = got < 0 ? errno : ENODEV;
      return result;
    }
    bool keyEvent = false;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got) / sizeof(input_event); ++at) {
      const input_event& event = events[at];
      if (event.type != EV_KEY || (event.value != kKeyUp && event.value != kKeyDown)) continue;
      keyEvent = true;
      const std::optional<std::uint8_t> usage = UsageOfEvdev(event.code);
      if (!usage) continue;
      if (auto press = tracker.Key(*usage, event.value == kKeyDown, TimeOf(event)))
        result.presses.push_back(*press);
    }
    if (keyEvent) {
      anyKey = true;
      lastKey = clock.Now();
    }
  }
  if (!anyKey) result.problem = CaptureProblem::Timeout;
  return result;
}

std::unique_ptr<CaptureClock> SystemCaptureClock() {
  return std::make_unique<SteadyClock>();
}

std::unique_ptr<KeyCapture> MakeKeyCapture() {
  return std::make_unique<EvdevCapture>();
}

}  // namespace typing
