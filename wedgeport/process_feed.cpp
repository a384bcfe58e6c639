/*
 * Keeps the one feed that the whole process shares, built on first use with the environment's HID
 * access and real sleeping unless ReplaceProcessFeed has put another in place.
 */
#include "wedgeport/process_feed.h"

#include <thread>

#include "readersim/host_choice.h"

namespace wedgeport {

namespace {
std::unique_ptr<KeyboardFeed>& Slot() {
  static std::unique_ptr<KeyboardFeed> feed;
  return feed;
}
}  // namespace

std::shared_ptr<hidhost::HidHost> HostFromEnvironment() {
  return readersim::ChooseHidHost(false);
}

void SleepFor(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

KeyboardFeed& ProcessFeed() {
  auto& feed = Slot();
  if (!feed) feed = std::make_unique<KeyboardFeed>(HostFromEnvironment, SleepFor);
  return *feed;
}

void ReplaceProcessFeed(HostSource hostSource, WaitFunction wait) {
  // Destroying the previous feed closes its device, and references obtained from ProcessFeed
  // before this call dangle.
  Slot() = std::make_unique<KeyboardFeed>(std::move(hostSource), std::move(wait));
}

}  // namespace wedgeport
