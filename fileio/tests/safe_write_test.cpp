// Every written file goes through WriteFileSafely: these are the ways a target can be laid out,
// each with what must hold afterwards.

#include "fileio/safe_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_folder.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fileio/interrupt_guard.h"
#endif

namespace fileio {
namespace {

// Reads in binary so that line ends are compared as stored. A file that cannot be opened gives an
// empty string, which then fails the comparison with the expected text.
std::string Content(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lists hidden names too, so a temporary file left behind shows up. A folder is listed in no fixed
// order, hence the sort; a leading dot sorts before letters.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The first write creates the file and the second replaces it, so both ways through the write are
// covered. The CR LF shows that no line end is translated: text mode on Windows would store CR CR
// LF.
TEST(SafeWriteTest, ANewFileHoldsTheBytesAndNothingIsLeftBeside) {
  testsupport::TempFolder folder;
  const auto path = folder.path() / "new.map";
  ASSERT_EQ(WriteFileSafely(path, "first\r\n"), std::nullopt);
  EXPECT_EQ(Content(path), "first\r\n");
  ASSERT_EQ(WriteFileSafely(path, "second"), std::nullopt);
  EXPECT_EQ(Content(path), "second");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"new.map"});
}

// One call for the targets of two folders removes what writes of each left, in each folder, and
// leaves the temporaries of files it was not given and names of other forms.
TEST(SafeWriteTest, LeftTemporariesOfSeveralTargetsGoInOneCall) {
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "a");
  std::filesystem::create_directories(folder.path() / "b");
  const auto write = [&](const std::string& name) {
    // The stream is a temporary object, so the file is closed by the end of the statement and is
    // complete before the removal runs.
    std::ofstream(folder.path() / name, std::ios::binary) << "x";
  };
  // A name is taken apart from its end: ".one.state.0123456789abcdef.tmp" has 31 characters, so
  // the digits start at 31 - 4 - 16 = 11 and characters 1 to 9 give "one.state". The near misses
  // each fail one test: a "g" among the digits, ".old" after the end, "other.state" not among the
  // targets, and "..state" giving the target ".state", which was not passed either.
  for (const char* name :
       {"a/one.state", "a/two.state", "a/.one.state.0123456789abcdef.tmp",
        "a/.two.state.fedcba9876543210.tmp", "a/.other.state.0123456789abcdef.tmp",
        "a/.one.state.0123456789abcdeg.tmp", "a/..state.0123456789abcdef.tmp", "b/three.state",
        "b/.three.state.00000000000000aa.tmp", "b/.three.state.00000000000000aa.tmp.old"}) {
    write(name);
  }
  RemoveLeftTemporaries({folder.path() / "a" / "one.state", folder.path() / "a" / "two.state",
                         folder.path() / "b" / "three.state"});
  EXPECT_EQ(
      Names(folder.path() / "a"),
      (std::vector<std::string>{"..state.0123456789abcdef.tmp", ".one.state.0123456789abcdeg.tmp",
                                ".other.state.0123456789abcdef.tmp", "one.state", "two.state"}));
  EXPECT_EQ(Names(folder.path() / "b"),
            (std::vector<std::string>{".three.state.00000000000000aa.tmp.old", "three.state"}));
}

// The folder has something in it, so its survival can be checked. The list of names shows that no
// temporary file was left beside it.
TEST(SafeWriteTest, AFolderInTheWayIsRefusedAndLeftAlone) {
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "taken" / "inside");
  const std::optional<Failure> problem = WriteFileSafely(folder.path() / "taken", "x");
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->reason.find("it is a folder"), std::string::npos) << problem->reason;
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "taken" / "inside"));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"taken"});
}

// The target's own check passes, as a missing folder looks like a new file; the failure comes when
// the temporary file is created. Its wording depends on the system, so only its presence is
// checked.
TEST(SafeWriteTest, AMissingFolderSaysWhy) {
  testsupport::TempFolder folder;
  const std::optional<Failure> problem =
      WriteFileSafely(folder.path() / "missing" / "file.map", "x");
  ASSERT_TRUE(problem.has_value());
  EXPECT_FALSE(problem->reason.empty());
}

#ifndef _WIN32

// lstat looks at the path itself, so a symlink would give its own mode and not its target's. The
// mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(SafeWriteTest, TheModeOfTheReplacedFileIsKept) {
  testsupport::TempFolder folder;
  for (const mode_t mode : {0600, 0640, 0644, 0660}) {
    // The mode is printed in decimal, which still keeps the names apart: 0600 gives "kept384.map".
    const auto path = folder.path() / ("kept" + std::to_string(mode) + ".map");
    folder.Write(path.filename().string(), "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(WriteFileSafely(path, "new"), std::nullopt);
    EXPECT_EQ(ModeOf(path), mode) << path;
    EXPECT_EQ(Content(path), "new");
  }
}

TEST(SafeWriteTest, ANewFileGetsTheModeTheUmaskGives) {
  testsupport::TempFolder folder;
  // A new file is asked for with 0666, and 0666 without the bits of 0027 is 0640. The umask
  // belongs to the whole process, so it is put back before an assertion can leave the test.
  const mode_t mask = ::umask(0027);
  const auto path = folder.path() / "fresh.map";
  const std::optional<Failure> problem = WriteFileSafely(path, "x");
  ::umask(mask);
  ASSERT_EQ(problem, std::nullopt);
  EXPECT_EQ(ModeOf(path), 0640);
}

TEST(SafeWriteTest, ASymlinkIsWrittenThroughToItsTarget) {
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "real");
  const auto target = folder.Write("real/reader.state", "old");
  // A mode other than the usual one for new files shows that it is taken from the link's target.
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  const auto link = folder.path() / "reader.state";
  // The link is relative and counts from its own folder, not from the working directory of the
  // test.
  std::filesystem::create_symlink("real/reader.state", link);
  ASSERT_EQ(WriteFileSafely(link, "new"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Content(target), "new");
  EXPECT_EQ(ModeOf(target), 0600);
  // The temporary file is made in the folder of the real file, so that is where a leftover would
  // be.
  EXPECT_EQ(Names(folder.path() / "real"), std::vector<std::string>{"reader.state"});

  // A link to a file not there yet creates that file.
  const auto dangling = folder.path() / "later.state";
  std::filesystem::create_symlink("real/later.state", dangling);
  ASSERT_EQ(WriteFileSafely(dangling, "later"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(Content(folder.path() / "real" / "later.state"), "later");
}

// The temporary name holds 16 random hex digits, so none of these links has it. Had the write
// opened one of them, the bytes would have ended up in "victim".
TEST(SafeWriteTest, LinksPlantedBesideTheTargetRedirectNothing) {
  testsupport::TempFolder folder;
  const auto victim = folder.Write("victim", "precious");
  // The names a careless writer would use for its temporary file.
  for (const char* planted : {"x.map.new", "x.map.tmp", ".x.map.tmp", "x.map~"}) {
    std::filesystem::create_symlink(victim, folder.path() / planted);
  }
  ASSERT_EQ(WriteFileSafely(folder.path() / "x.map", "settings"), std::nullopt);
  EXPECT_EQ(Content(victim), "precious");
  EXPECT_EQ(Content(folder.path() / "x.map"), "settings");
  EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "x.map"));
}

// Opening a pipe for writing waits for a reader, and there is none here. The write looks at the
// type first and never opens the target, so a regression could show as a test that hangs.
TEST(SafeWriteTest, ANamedPipeOrADeviceIsRefusedWithoutBlocking) {
  testsupport::TempFolder folder;
  const auto fifo = folder.path() / "pipe.map";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::optional<Failure> pipeProblem = WriteFileSafely(fifo, "x");
  ASSERT_TRUE(pipeProblem.has_value());
  EXPECT_NE(pipeProblem->reason.find("named pipe"), std::string::npos) << *pipeProblem;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // The refusal comes before a temporary file is created, so nothing is made in /dev even when the
  // test runs as root.
  const std::optional<Failure> deviceProblem = WriteFileSafely("/dev/null", "x");
  ASSERT_TRUE(deviceProblem.has_value());
  EXPECT_NE(deviceProblem->reason.find("device"), std::string::npos) << *deviceProblem;
}

TEST(SafeWriteTest, AReadOnlyFolderSaysWhyAndKeepsTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "locked");
  const auto path = folder.Write("locked/kept.map", "old");
  // Without write permission on the folder no temporary file can be created, whatever the mode of
  // the file itself. The permission is given back before the assertions, which may leave the test
  // early.
  ASSERT_EQ(::chmod((folder.path() / "locked").c_str(), 0500), 0);
  const std::optional<Failure> problem = WriteFileSafely(path, "new");
  ::chmod((folder.path() / "locked").c_str(), 0700);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->reason.find("Permission denied"), std::string::npos) << problem->reason;
  EXPECT_EQ(Content(path), "old");
}

#endif

#ifndef _WIN32
// A termination request while a file is being replaced waits for the guard, then ends the program
// as it asks: the child below asks for its own end inside the guard and still writes its marker.
TEST(InterruptGuardTest, ARequestToEndWaitsUntilTheGuardEnds) {
  testsupport::TempFolder folder;
  const std::filesystem::path marker = folder.path() / "marker";
  for (const int request : {SIGINT, SIGTERM, SIGHUP}) {
    // Each round must write its own marker; one left from the round before would hide a child that
    // wrote nothing.
    std::filesystem::remove(marker);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child resets the signal to its default action, since an ignored one is inherited through
    // fork and would not end it. It leaves by _exit, so the test's objects and exit handlers
    // copied from the parent do not run a second time.
    if (child == 0) {
      ::signal(request, SIG_DFL);
      {
        // The inner block sets where the guard ends. The signal raised inside must take effect
        // there, before the _exit(0) that follows; reaching that call means the request was lost,
        // and the parent sees a normal exit.
        const InterruptGuard guard;
        ::raise(request);
        // A write that fails ends the child unsignalled, which the parent reports.
        if (WriteFileSafely(marker, "written")) ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Both checks are needed: the signal shows that the request was kept, and the marker shows
    // that it did not cut the write short.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == request) << request;
    EXPECT_EQ(Content(marker), "written") << request;
  }
}
#endif

}  // namespace
}  // namespace fileio
