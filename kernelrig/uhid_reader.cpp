// uhid_reader: the emulated reader as a HID device of the running kernel.
//
//   uhid_reader [--vendor ID] [--product ID] [--state FILE] [--control FILE]
//               [--feed-log FILE] [--frame-log FILE] [--serial TEXT] [--no-keyboard]
//
// Creates a USB HID device on /dev/uhid (the build's reader identifiers
// unless given, as 0x-prefixed hex or decimal), answers the kernel's feature
// requests from the emulated reader until SIGTERM or SIGINT, then removes
// the device. --state keeps the reader's memory in FILE (loaded at start,
// saved after every accepted write), so a reader started again after an
// unplug still holds it. --control names the file that can make it
// misbehave (see reader_behaviour.h). --feed-log appends the data bytes of
// every completed keyboard feed to FILE. --frame-log appends every feature
// report the reader accepted to FILE, one line each in the form of msrctl's
// trace ("set ok 131 00 40 ..."), so the checks can see the order in which
// the frames of several programs arrived. --serial gives the device that serial number (the
// kernel's uniq, which hidraw shows as HID_UNIQ). The kernel's first open of the node
// and its last close are written to standard error as "uhid_reader: opened"
// and "uhid_reader: closed".

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "build_config.h"
#include "kernelrig/uhid_endpoint.h"
#include "readersim/reader_state_file.h"

namespace {

constexpr const char* kUhidPath = "/dev/uhid";
constexpr const char* kDeviceName = "virtual card reader";

// The pause between two input reports, the polling interval of a keyboard's endpoint.
constexpr long kInputIntervalNanoseconds = 4'000'000;

volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t swipeRequested = 0;

void RequestStop(int /*signal*/) {
  stopRequested = 1;
}

void RequestSwipe(int /*signal*/) {
  swipeRequested = 1;
}

struct Options {
  std::uint16_t vendor = buildconfig::READER_VENDOR_ID;
  std::uint16_t product = buildconfig::READER_PRODUCT_ID;
  std::filesystem::path stateFile;
  std::filesystem::path controlFile;
  std::filesystem::path feedLog;
  std::filesystem::path frameLog;
  // The serial number the device reports (the kernel's uniq); none by default.
  std::string serial;
  bool keyboard = true;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "uhid_reader: %s\n", message.c_str());
  return 1;
}

std::optional<std::uint16_t> ParseId(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 0xFFFF) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// nullopt, after saying why, for a command line that cannot be followed.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--no-keyboard") {
      options.keyboard = false;
      continue;
    }
    if (i + 1 >= argc) {
      Fail("option " + std::string(name) + " needs a value; see the top of uhid_reader.cpp");
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    if (name == "--vendor" || name == "--product") {
      const auto id = ParseId(value);
      if (!id) {
        Fail(std::string(name) + " takes a 16-bit number such as 0x1209, not " +
             std::string(value));
        return std::nullopt;
      }
      (name == "--vendor" ? options.vendor : options.product) = *id;
    } else if (name == "--state") {
      options.stateFile = value;
    } else if (name == "--control") {
      options.controlFile = value;
    } else if (name == "--feed-log") {
      options.feedLog = value;
    } else if (name == "--frame-log") {
      options.frameLog = value;
    } else if (name == "--serial") {
      options.serial = value;
    } else {
      Fail("unknown option " + std::string(name) +
           "; the options are --vendor, --product, --state, --control, --feed-log, "
           "--frame-log, --serial and --no-keyboard");
      return std::nullopt;
    }
  }
  return options;
}

bool Send(int uhid, const uhid_event& event) {
  const ssize_t written = ::write(uhid, &event, sizeof event);
  return written == static_cast<ssize_t>(sizeof event);
}

bool AppendFeed(const std::filesystem::path& log, const std::vector<std::uint8_t>& data) {
  std::ofstream file(log, std::ios::binary | std::ios::app);
  file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(file);
}

bool AppendFrame(const std::filesystem::path& log, const std::uint8_t* report, std::size_t size) {
  std::string line = "set ok " + std::to_string(size);
  char hex[4];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(hex, sizeof hex, " %02x", report[i]);
    line += hex;
  }
  std::ofstream file(log, std::ios::app);
  file << line << '\n';
  return static_cast<bool>(file);
}

// The behaviour the control file asks for; an unreadable or unknown one is
// reported and the request answered normally.
kernelrig::Behaviour CurrentBehaviour(const std::filesystem::path& controlFile) {
  if (const auto behaviour = kernelrig::ReadBehaviour(controlFile)) return *behaviour;
  Fail("cannot follow the control file " + controlFile.string() +
       ": write answer, error, short N, silent or unplug into it");
  return {};
}

// The input reports the reader typed and the kernel has not been given yet.
class TypedQueue {
 public:
  void Add(std::vector<kernelrig::TypedReport> reports) {
    for (auto& report : reports) pending_.push_back(std::move(report));
  }
  bool Empty() const { return pending_.empty(); }
  // Hands the kernel the next report; false when it refused it.
  bool SendNext(int uhid) {
    const bool sent = Send(uhid, kernelrig::MakeInputRequest(pending_.front()));
    pending_.pop_front();
    ++sent_;
    if (pending_.empty()) {
      std::fprintf(stderr, "uhid_reader: typed %zu input reports\n", sent_);
      sent_ = 0;
    }
    return sent;
  }

 private:
  std::deque<kernelrig::TypedReport> pending_;
  std::size_t sent_ = 0;
};

// Answers the kernel and types, until a stop is asked for or the device unplugs itself. The
// signals that ask for a stop or a swipe are let in only while the loop waits, so none is
// missed between a check and the wait.
int Serve(int uhid, const Options& options, readersim::EmulatedReader& reader,
          const sigset_t& waitMask) {
  kernelrig::UhidEndpoint endpoint(reader);
  TypedQueue typed;
  const timespec interval{0, kInputIntervalNanoseconds};
  while (!stopRequested) {
    if (swipeRequested) {
      swipeRequested = 0;
      std::vector<kernelrig::TypedReport> keys = endpoint.Swipe(readersim::TestCard());
      if (options.keyboard) typed.Add(std::move(keys));
    }
    pollfd wanted{uhid, POLLIN, 0};
    const int ready = ::ppoll(&wanted, 1, typed.Empty() ? nullptr : &interval, &waitMask);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0)
      return Fail(std::string("waiting on ") + kUhidPath + ": " + std::strerror(errno));
    if (ready == 0) {
      if (!typed.SendNext(uhid)) Fail(std::string("typing: ") + std::strerror(errno));
      continue;
    }

    uhid_event event{};
    const ssize_t got = ::read(uhid, &event, sizeof event);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(std::string("reading ") + kUhidPath + ": " + std::strerror(errno));

    if (event.type == UHID_OPEN || event.type == UHID_CLOSE) {
      // The checks read these to tell whether a program opened the device and let it go.
      std::fprintf(stderr, "uhid_reader: %s\n", event.type == UHID_OPEN ? "opened" : "closed");
    }
    kernelrig::EndpointStep step = endpoint.Handle(event, CurrentBehaviour(options.controlFile));
    if (step.unplug) {
      std::fprintf(stderr, "uhid_reader: unplugged as the control file asks\n");
      return Send(uhid, kernelrig::MakeDestroyRequest()) ? 0 : Fail("the unplug failed");
    }
    if (step.stored && !options.stateFile.empty()) {
      if (const auto problem = readersim::SaveReaderStateFile(options.stateFile, reader)) {
        Fail(problem->reason);
      }
    }
    if (step.stored && event.type == UHID_SET_REPORT && !options.frameLog.empty() &&
        !AppendFrame(options.frameLog, event.u.set_report.data,
                     std::min<std::size_t>(event.u.set_report.size, UHID_DATA_MAX))) {
      Fail("cannot append to the frame log " + options.frameLog.string());
    }
    if (step.completedFeed && !options.feedLog.empty() &&
        !AppendFeed(options.feedLog, *step.completedFeed)) {
      Fail("cannot append to the feed log " + options.feedLog.string());
    }
    if (step.reply && !Send(uhid, *step.reply)) {
      return Fail(std::string("answering the kernel: ") + std::strerror(errno));
    }
    // The keys a feed made the reader type follow the answer to the report that completed it.
    if (options.keyboard) typed.Add(std::move(step.typed));
  }
  Send(uhid, kernelrig::MakeDestroyRequest());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) return 2;

  readersim::EmulatedReader reader;
  if (!options->stateFile.empty()) {
    if (const auto problem = readersim::LoadReaderStateFile(options->stateFile, reader)) {
      return Fail(options->stateFile.string() + " line " + std::to_string(problem->lineNumber) +
                  ": " + problem->reason);
    }
  }

  // The signals are blocked but while the loop waits (ppoll lets them in), and without
  // SA_RESTART they end that wait, so the loop sees each one.
  sigset_t handled;
  sigemptyset(&handled);
  sigaddset(&handled, SIGTERM);
  sigaddset(&handled, SIGINT);
  sigaddset(&handled, SIGUSR1);
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &handled, &waitMask);
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = RequestSwipe;
  sigaction(SIGUSR1, &action, nullptr);

  const int uhid = ::open(kUhidPath, O_RDWR | O_CLOEXEC);
  if (uhid < 0) {
    return Fail(std::string("cannot open ") + kUhidPath + ": " + std::strerror(errno) +
                " (load the uhid module and run as root)");
  }
  if (!Send(uhid, kernelrig::MakeCreateRequest(kDeviceName, options->vendor, options->product,
                                               options->serial, options->keyboard))) {
    ::close(uhid);
    return Fail(std::string("the kernel refused the device: ") + std::strerror(errno));
  }
  const int status = Serve(uhid, *options, reader, waitMask);
  ::close(uhid);
  return status;
}
