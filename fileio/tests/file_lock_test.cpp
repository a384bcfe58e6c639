// FileLock between two holders in one process (each lock is its own open file, so they exclude
// each other as two programs do). The wait is injected: no test sleeps.

#include "fileio/file_lock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileio/safe_write.h"
#include "testsupport/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fileio {
namespace {

using std::chrono::milliseconds;

// A wait that returns at once and counts its steps; `onStep` runs at each.
struct CountedWait {
  int steps = 0;
  std::function<void(int)> onStep;

  LockWait Wait(milliseconds limit) {
    LockWait wait;
    wait.limit = limit;
    wait.step = milliseconds(50);
    wait.pause = [this](milliseconds) {
      ++steps;
      if (onStep) onStep(steps);
    };
    return wait;
  }
};

TEST(FileLockTest, ASecondHolderGivesUpAfterTheBoundedWait) {
  testsupport::TempFolder folder;
  const auto path = folder.Write("c.state", "x");
  std::string reason;
  FileLock first;
  CountedWait noWait;
  ASSERT_EQ(first.Take(path, noWait.Wait(milliseconds(0)), reason), LockResult::Held);
  EXPECT_EQ(noWait.steps, 0);

  FileLock second;
  CountedWait wait;
  EXPECT_EQ(second.Take(path, wait.Wait(milliseconds(1000)), reason), LockResult::Busy);
  EXPECT_EQ(wait.steps, 20);
  EXPECT_FALSE(second.IsHeld());

  first.Release();
  EXPECT_EQ(second.Take(path, wait.Wait(milliseconds(1000)), reason), LockResult::Held);
}

TEST(FileLockTest, TheWaiterGetsTheFileOnceTheHolderLetsGo) {
  testsupport::TempFolder folder;
  const auto path = folder.Write("c.state", "x");
  std::string reason;
  auto first = std::make_unique<FileLock>();
  CountedWait none;
  ASSERT_EQ(first->Take(path, none.Wait(milliseconds(0)), reason), LockResult::Held);

  CountedWait wait;
  // The holder saves (a new file renamed over the old one) and lets go at the third step: the
  // waiter must end up holding the new file, not the one that was replaced.
  wait.onStep = [&](int step) {
    if (step == 3) {
      ASSERT_EQ(WriteFileSafely(path, "saved"), std::nullopt);
      first.reset();
    }
  };
  FileLock second;
  ASSERT_EQ(second.Take(path, wait.Wait(milliseconds(10000)), reason), LockResult::Held);
  EXPECT_EQ(wait.steps, 3);

  FileLock third;
  CountedWait shortWait;
  EXPECT_EQ(third.Take(path, shortWait.Wait(milliseconds(100)), reason), LockResult::Busy);
}

TEST(FileLockTest, AFileNotThereYetIsLockedUntilItIsCreated) {
  testsupport::TempFolder folder;
  const auto path = folder.path() / "new.state";
  std::string reason;
  auto first = std::make_unique<FileLock>();
  CountedWait none;
  ASSERT_EQ(first->Take(path, none.Wait(milliseconds(0)), reason), LockResult::Held);
  EXPECT_FALSE(std::filesystem::exists(path));

  CountedWait wait;
  wait.onStep = [&](int step) {
    if (step == 2) {
      ASSERT_EQ(WriteFileSafely(path, "created"), std::nullopt);
      first.reset();
    }
  };
  FileLock second;
  ASSERT_EQ(second.Take(path, wait.Wait(milliseconds(10000)), reason), LockResult::Held);
  EXPECT_EQ(wait.steps, 2);
}

#ifndef _WIN32

TEST(FileLockTest, ALinkAndItsTargetAreOneFile) {
  testsupport::TempFolder folder;
  const auto target = folder.Write("real.state", "x");
  std::filesystem::create_symlink("real.state", folder.path() / "link.state");
  std::string reason;
  FileLock first;
  CountedWait none;
  ASSERT_EQ(first.Take(folder.path() / "link.state", none.Wait(milliseconds(0)), reason),
            LockResult::Held);
  FileLock second;
  EXPECT_EQ(second.Take(target, none.Wait(milliseconds(0)), reason), LockResult::Busy);
}

TEST(FileLockTest, ANamedPipeIsRefusedWithoutBlocking) {
  testsupport::TempFolder folder;
  const auto fifo = folder.path() / "pipe.state";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string reason;
  FileLock lock;
  CountedWait none;
  EXPECT_EQ(lock.Take(fifo, none.Wait(milliseconds(0)), reason), LockResult::Failed);
  EXPECT_NE(reason.find("named pipe"), std::string::npos) << reason;
}

#endif

}  // namespace
}  // namespace fileio
