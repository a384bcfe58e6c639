#include "app/reader_key_watch.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace app {

namespace {

// The capture's own waits: longer than anyone holds a swipe test open, so that the field alone
// decides when the swipe is over.
constexpr std::chrono::hours kUntilFinished{24};
// How soon a waiting capture notices Finish or Cancel.
constexpr std::chrono::milliseconds kStopCheck{50};

}  // namespace

// A watch's capture and its clock: the system's, with waits that end when the watch is told to.
// Once finishing, a wait only looks whether the device has more to read, so the capture takes
// what was sent and ends; once cancelled, it ends at once.
struct ReaderKeyWatch::Run : typing::CaptureClock {
  enum class State { Reading, Finishing, Cancelled };

  typing::KeyTime Now() override { return system->Now(); }
  bool Wait(int descriptor, std::chrono::milliseconds limit) override {
    const typing::KeyTime start = system->Now();
    for (;;) {
      const State current = state.load();
      if (current == State::Cancelled) return false;
      if (current == State::Finishing)
        return system->Wait(descriptor, std::chrono::milliseconds(0));
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - start);
      if (waited >= limit) return false;
      if (system->Wait(descriptor, std::min(limit - waited, kStopCheck))) return true;
    }
  }

  std::unique_ptr<typing::KeyCapture> capture;
  std::unique_ptr<typing::CaptureClock> system = typing::SystemCaptureClock();
  std::atomic<State> state{State::Reading};
  // The thread has posted its last and returns.
  std::atomic<bool> ended{false};
  std::thread thread;
};

void WipePresses(std::vector<typing::TimedPress>& presses) {
  std::fill(presses.begin(), presses.end(), typing::TimedPress{});
  presses.clear();
  presses.shrink_to_fit();
}

ReaderKeyWatch::ReaderKeyWatch(MakeCapture makeCapture, QObject* parent)
    : QObject(parent), makeCapture_(std::move(makeCapture)) {}

ReaderKeyWatch::~ReaderKeyWatch() {
  Cancel();
  for (const std::shared_ptr<Run>& run : ending_) run->thread.join();
}

void ReaderKeyWatch::Start(typing::CaptureRequest request) {
  Cancel();
  run_ = std::make_shared<Run>();
  run_->capture = makeCapture_();
  request.firstKeyWait = kUntilFinished;
  request.quietPeriod = kUntilFinished;
  // The keys have to reach the field too.
  request.hold = false;
  const unsigned generation = generation_;
  // The thread posts to this object only; a result of a watch cancelled since is dropped.
  request.held = [this, generation](const std::string& node) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, name = QString::fromStdString(node)] {
          if (generation == generation_) emit opened(name);
        },
        Qt::QueuedConnection);
  };
  Run* run = run_.get();
  run_->thread = std::thread([this, run, generation, request = std::move(request)] {
    auto result = std::make_shared<typing::CaptureResult>(run->capture->Capture(request, *run));
    QMetaObject::invokeMethod(
        this, [this, generation, result] { Deliver(generation, *result); }, Qt::QueuedConnection);
    run->ended.store(true);
  });
}

void ReaderKeyWatch::Finish() {
  if (run_) run_->state.store(Run::State::Finishing);
}

void ReaderKeyWatch::Cancel() {
  ++generation_;
  // A cancelled capture ends within a wait's check; the window does not wait for it.
  std::erase_if(ending_, [](const std::shared_ptr<Run>& run) {
    if (!run->ended.load()) return false;
    run->thread.join();
    return true;
  });
  if (!run_) return;
  run_->state.store(Run::State::Cancelled);
  ending_.push_back(std::move(run_));
}

void ReaderKeyWatch::Deliver(unsigned generation, typing::CaptureResult& result) {
  if (generation == generation_ && run_) {
    // The thread has posted its last and returns.
    run_->thread.join();
    run_.reset();
    emit done(result);
  }
  WipePresses(result.presses);
}

}  // namespace app
