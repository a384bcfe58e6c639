// msrctl run as a process on files laid out the ways an administrator's scripts meet them:
// modes, symlinks, planted links, named pipes, devices, read-only folders, an output that is also
// an input, a trace that cannot be written, and several commands on one state file at once.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/tests/msrctl_process.h"
#include "readersim/reader_state_file.h"
#include "testsupport/temp_folder.h"

namespace cli {
namespace {

using testing::Msrctl;
using testing::ProcessResult;
using testing::ReadText;
using testsupport::TempFolder;

// stat follows symlinks, so for a link this is the target's mode. The mask drops the file type and
// keeps the permission, set-id and sticky bits. A failed stat is recorded and returns 0.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// A save that renames a new file into place gives the path another inode, so an equal number
// before and after shows that the file was not replaced.
ino_t InodeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

// Root is not held back by permission bits, so a read-only folder does not stop its writes.
bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// The state of a reader whose key 1 types `text` in the lower layer.
std::string StateWithKey(const std::string& text) {
  readersim::EmulatedReader reader;
  // The key frame is laid out by hand: the key number in byte 2, the length in byte 3 and the text
  // from byte 4. "one" gives a length of 3 and fills bytes 4 to 6; 127 bytes of room remain for
  // text in the 131.
  std::vector<std::uint8_t> frame(131, 0);
  frame[1] = 0x10;
  frame[2] = 1;
  frame[3] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), frame.begin() + 4);
  EXPECT_TRUE(reader.OnSetFeature(frame));
  return readersim::FormatReaderState(reader);
}

// Reads the file with the simulator's own loader, so each use also checks that the file is a
// whole, valid state: an empty or cut one is reported as a problem before the key is compared.
std::string LowerKeyOf(const std::filesystem::path& state, int key) {
  readersim::EmulatedReader reader;
  const auto problem = readersim::LoadReaderStateFile(state, reader);
  EXPECT_EQ(problem, std::nullopt) << state << ": " << (problem ? problem->reason : "");
  return reader.KeyText(readersim::KeyLayer::Lower, key);
}

// One line on standard error naming `part`, nothing on standard output.
void ExpectRefused(const ProcessResult& run, int status, const std::string& part) {
  EXPECT_EQ(run.exitStatus, status) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("msrctl: ", 0), 0u) << run.err;
  // The first line break must be the last character, so the message is one complete line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}

TEST(MsrctlFileSafetyTest, WrittenFilesKeepTheirModeAndLinksAndIgnorePlantedNames) {
  TempFolder folder;
  folder.Write("r.state", StateWithKey("one"));

  // save-defaults --force over a file at 0600 (it holds the encryption key).
  folder.Write("secret.map", "old");
  // Set with chmod because the mode of a newly written file depends on the umask.
  ASSERT_EQ(::chmod((folder.path() / "secret.map").c_str(), 0600), 0);
  ProcessResult run = Msrctl(folder, {"save-defaults", "--force", "secret.map"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  // Replacing the file with a new one would give it default permissions unless the old mode is
  // carried over.
  EXPECT_EQ(ModeOf(folder.path() / "secret.map"), 0600u);
  EXPECT_NE(ReadText(folder.path() / "secret.map"), "old");

  // A planted link at the name a careless writer would use redirects nothing.
  const auto victim = folder.Write("victim", "precious");
  // The target is relative to the link's own folder. A writer that opened x.map.new for its
  // temporary data would follow the link and overwrite victim.
  std::filesystem::create_symlink("victim", folder.path() / "x.map.new");
  run = Msrctl(folder, {"save-defaults", "x.map"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(ReadText(victim), "precious");

  // save-defaults and read-back --out through a symlink write the link's target.
  std::filesystem::create_directories(folder.path() / "kept");
  folder.Write("kept/linked.map", "old");
  std::filesystem::create_symlink("kept/linked.map", folder.path() / "linked.map");
  run = Msrctl(folder, {"save-defaults", "--force", "linked.map"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  // A rename onto the link's own name would leave a regular file here and the old text in
  // kept/linked.map; this check and the next tell the two apart.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "linked.map"));
  EXPECT_NE(ReadText(folder.path() / "kept" / "linked.map"), "old");

  folder.Write("out.readback", "old");
  // A different mode from the 0600 above, so a writer that set one fixed mode would fail one of
  // the two checks.
  ASSERT_EQ(::chmod((folder.path() / "out.readback").c_str(), 0640), 0);
  run = Msrctl(folder, {"--simulated-reader=r.state", "read-back", "--out", "out.readback"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_EQ(ModeOf(folder.path() / "out.readback"), 0640u);

  // A state file used through a link, at 0600: the link stays, its target holds the change.
  folder.Write("kept/real.state", StateWithKey("one"));
  ASSERT_EQ(::chmod((folder.path() / "kept" / "real.state").c_str(), 0600), 0);
  std::filesystem::create_symlink("kept/real.state", folder.path() / "link.state");
  run = Msrctl(folder, {"--simulated-reader=link.state", "keys", "--key", "1", "--lower", "two"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.state"));
  // Read from the target's own path, so the change is shown to have arrived there and not in a
  // copy beside the link.
  EXPECT_EQ(LowerKeyOf(folder.path() / "kept" / "real.state", 1), "two");
  EXPECT_EQ(ModeOf(folder.path() / "kept" / "real.state"), 0600u);
}

TEST(MsrctlFileSafetyTest, AnOutputThatIsTheStateFileIsRefusedBeforeAnythingIsSent) {
  TempFolder folder;
  const std::string state = StateWithKey("one");
  folder.Write("s.state", state);
  std::filesystem::create_directories(folder.path() / "sub");
  std::filesystem::create_symlink("s.state", folder.path() / "alias.readback");
  for (const std::string out : {"s.state", "./sub/../s.state", "alias.readback", "new.state"}) {
    const std::string stateFile = out == "new.state" ? "new.state" : "s.state";
    const ProcessResult run =
        Msrctl(folder, {"--simulated-reader=" + stateFile, "read-back", "--out", out});
    ExpectRefused(run, kExitUsage, "is the simulated reader's state file");
    EXPECT_NE(run.err.find("Nothing was sent"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(folder.path() / "s.state"), state) << out;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "new.state")) << out;
  }
  // The trace is appended to its file: onto the state file it would spoil the reader.
  for (const std::string trace : {"s.state", "alias.readback"}) {
    const ProcessResult run =
        Msrctl(folder, {"--simulated-reader=s.state", "keys", "--key", "1", "--lower", "two"},
               {"MSR_TRACE_FILE=" + trace});
    ExpectRefused(run, kExitUsage, "MSR_TRACE_FILE \"" + trace + "\" is the simulated reader's");
    EXPECT_EQ(ReadText(folder.path() / "s.state"), state) << trace;
  }
}

TEST(MsrctlFileSafetyTest, AHyphenNamesStandardInputOrOutputForAFileReadOrWrittenWhole) {
  TempFolder folder;
  // Runs `script` in a shell, with "$0" standing for msrctl.
  const auto shell = [&folder](const std::string& script) {
    return testing::RunProcess("/bin/sh", {"-c", script, MSRCTL_PROGRAM}, folder.path());
  };
  const ProcessResult saved = shell("\"$0\" save-defaults - > office.map");
  ASSERT_EQ(saved.exitStatus, kExitSuccess) << saved.err;
  ASSERT_EQ(Msrctl(folder, {"save-defaults", "file.map"}).exitStatus, kExitSuccess);
  EXPECT_EQ(ReadText(folder.path() / "office.map"), ReadText(folder.path() / "file.map"));

  struct Case {
    std::string script;
    int status;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"\"$0\" --simulated-reader=a.state update - < office.map", kExitSuccess,
       "Updated the reader"},
      {"\"$0\" --simulated-reader=a.state export - | \"$0\" --simulated-reader=a.state verify -",
       kExitSuccess, "The reader matches"},
      {"\"$0\" --simulated-reader=a.state read-back --out - | \"$0\" "
       "--simulated-reader=b.state restore -",
       kExitSuccess, "Wrote the 53 stored reports"},
      {"\"$0\" --simulated-reader=b.state verify - < office.map", kExitSuccess,
       "The reader matches"},
      {"\"$0\" --simulated-reader=a.state export - --json", kExitUsage,
       "where --json would print its document too"},
      {"\"$0\" --simulated-reader=a.state read-back --out - --all", kExitUsage,
       "--out - is for one"},
      {"\"$0\" --simulated-reader=a.state verify - --key-file - < office.map", kExitUsage,
       "standard input holds one file"},
      // A settings file cut short on standard input is refused as a file is.
      {"head -c 40 office.map | \"$0\" --simulated-reader=a.state update -", kExitFileProblem,
       "Nothing was sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProcessResult run = shell(c.script);
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
  }
}

TEST(MsrctlFileSafetyTest, AFolderWithMoreReadersThanFilesMayBeOpenSaysSo) {
#if defined(__has_feature)
#if __has_feature(undefined_behavior_sanitizer) || __has_feature(address_sanitizer)
  // The sanitizers check a call through file descriptors of their own (a pipe to probe memory),
  // which this test takes away: each check would fail. The plain build runs it.
  GTEST_SKIP() << "an instrumented msrctl needs free file descriptors of its own";
#endif
#endif
  TempFolder folder;
  ASSERT_EQ(Msrctl(folder, {"sim-init", "drawer", "40"}).exitStatus, kExitSuccess);
  // Run by a shell whose open-file limit is below the readers' count.
  const ProcessResult run = testing::RunProcess(
      "/bin/sh",
      {"-c", "ulimit -n 24 && exec \"$0\" --simulated-reader=drawer lcd clear", MSRCTL_PROGRAM},
      folder.path());
  ExpectRefused(run, kExitFileProblem, "this command may open no more files");
  EXPECT_NE(run.err.find("ulimit -n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Correct the file"), std::string::npos) << run.err;
}

TEST(MsrctlFileSafetyTest, StandardOutputComesBeforeEachLineOnStandardErrorInOneFile) {
  TempFolder folder;
  ASSERT_EQ(Msrctl(folder, {"sim-init", "drawer", "3"}).exitStatus, kExitSuccess);
  ASSERT_EQ(Msrctl(folder, {"save-defaults", "office.map"}).exitStatus, kExitSuccess);
  ASSERT_EQ(Msrctl(folder, {"--simulated-reader=drawer", "--device", "sim:reader01", "update",
                            "office.map"})
                .exitStatus,
            kExitSuccess);
  const ProcessResult run = testing::RunProcess(
      "/bin/sh",
      {"-c", "\"$0\" --simulated-reader=drawer verify --all office.map > log 2>&1", MSRCTL_PROGRAM},
      folder.path());
  EXPECT_EQ(run.exitStatus, kExitReaderDiffers);
  const std::vector<std::string> lines = testing::Lines(ReadText(folder.path() / "log"));
  ASSERT_EQ(lines.size(), 4u) << ReadText(folder.path() / "log");
  EXPECT_EQ(lines[0].rfind("sim:reader01: matches", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("sim:reader02: differs", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("sim:reader03: differs", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("msrctl: readers that match", 0), 0u) << lines[3];

  // --quiet: only the readers that failed, then the failure.
  const ProcessResult quiet = testing::RunProcess(
      "/bin/sh",
      {"-c", "\"$0\" --simulated-reader=drawer verify --all office.map --quiet > log 2>&1",
       MSRCTL_PROGRAM},
      folder.path());
  EXPECT_EQ(quiet.exitStatus, kExitReaderDiffers);
  const std::vector<std::string> failures = testing::Lines(ReadText(folder.path() / "log"));
  ASSERT_EQ(failures.size(), 3u) << ReadText(folder.path() / "log");
  EXPECT_EQ(failures[0].rfind("sim:reader02: differs", 0), 0u) << failures[0];
  EXPECT_EQ(failures[2].rfind("msrctl: readers that match", 0), 0u) << failures[2];
  // And nothing at all when every reader succeeded.
  const ProcessResult silent = Msrctl(folder, {"--simulated-reader=drawer", "--quiet", "--device",
                                               "sim:reader01", "verify", "office.map"});
  EXPECT_EQ(silent.exitStatus, kExitSuccess) << silent.err;
  EXPECT_EQ(silent.out + silent.err, "");
}

TEST(MsrctlFileSafetyTest, CommandsThatChangeNothingDoNotWriteTheState) {
  TempFolder folder;
  std::filesystem::create_directories(folder.path() / "locked");
  const auto state = folder.Write("locked/r.state", StateWithKey("one"));
  const ino_t before = InodeOf(state);
  // The folder can be read and entered but not written, so no temporary file can be made in it.
  // The inode check covers a run as root, where this mode does not hold.
  ASSERT_EQ(::chmod((folder.path() / "locked").c_str(), 0555), 0);
  const std::vector<std::vector<std::string>> commands = {
      {"devices"}, {"lcd", "read-text"}, {"lcd", "read-cursor"}, {"read-back"}};
  for (std::vector<std::string> command : commands) {
    // The option goes in front, which moves the command word to command[1], the name used in the
    // messages below.
    command.insert(command.begin(), "--simulated-reader=locked/r.state");
    const ProcessResult run = Msrctl(folder, command);
    EXPECT_EQ(run.exitStatus, kExitSuccess) << command[1] << ": " << run.err;
    EXPECT_EQ(run.err, "") << command[1];
    EXPECT_EQ(InodeOf(state), before) << command[1] << " wrote the state";
  }
  // A command that changes the reader must save it, and says so when it cannot.
  const ProcessResult keys =
      Msrctl(folder, {"--simulated-reader=locked/r.state", "keys", "--key", "1", "--lower", "x"});
  ::chmod((folder.path() / "locked").c_str(), 0755);
  // Root can save in spite of the folder's mode, so the change must be there. For other users the
  // command must fail and the file must keep its old text.
  if (RunningAsRoot()) {
    EXPECT_EQ(keys.exitStatus, kExitSuccess) << keys.err;
    EXPECT_EQ(LowerKeyOf(state, 1), "x");
  } else {
    EXPECT_EQ(keys.exitStatus, kExitFileProblem);
    EXPECT_NE(keys.err.find("could not be saved"), std::string::npos) << keys.err;
    EXPECT_EQ(LowerKeyOf(state, 1), "one");
  }
  // A new reader that nothing changed leaves no file behind.
  const ProcessResult fresh = Msrctl(folder, {"--simulated-reader=fresh.state", "devices"});
  EXPECT_EQ(fresh.exitStatus, kExitSuccess) << fresh.err;
  // A state file that does not exist stands for a new reader, and listing it is no reason to
  // create the file.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "fresh.state"));
}

TEST(MsrctlFileSafetyTest, FilesThatAreNotFilesAreRefusedAtOnce) {
  TempFolder folder;
  folder.Write("r.state", StateWithKey("one"));
  // Opening a pipe for reading waits until someone opens it for writing. Nobody does here, so a
  // command that opened it in the ordinary way would hang and not fail.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directories(folder.path() / "folder");
  const auto sparse = folder.Write("sparse.readback", "");
  std::error_code error;
  // 4 GiB, set as a length without writing data. The cast matters: 4 << 30 does not fit a 32-bit
  // int. Where the file system refuses such a size, error is set and the case is left out below.
  std::filesystem::resize_file(sparse, std::uintmax_t{4} << 30, error);

  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  // /dev/zero has no end, so reading it to the end would not finish. The outputs are tried with
  // --force as well, which permits replacing a file but not a pipe or a folder.
  std::vector<Case> cases = {
      {{"restore", "pipe"}, kExitFileProblem, "it is a named pipe"},
      {{"restore", "/dev/zero"}, kExitFileProblem, "it is a device"},
      {{"restore", "folder"}, kExitFileProblem, "it is a folder"},
      {{"restore", "none.readback"}, kExitFileProblem, "there is no such file"},
      {{"update", "pipe"}, kExitFileProblem, "it is a named pipe"},
      {{"update", "folder"}, kExitFileProblem, "it is a folder"},
      {{"save-defaults", "--force", "pipe"}, kExitFileProblem, "it is a named pipe"},
      {{"save-defaults", "--force", "folder"}, kExitFileProblem, "it is a folder"},
      {{"read-back", "--out", "pipe"}, kExitFileProblem, "it is a named pipe"},
  };
  if (!error) cases.push_back({{"restore", "sparse.readback"}, kExitFileProblem, "runs on past"});
  // Not const, because the simulated reader option is inserted into the case's own arguments.
  for (Case& c : cases) {
    c.arguments.insert(c.arguments.begin(), "--simulated-reader=r.state");
    const ProcessResult run = Msrctl(folder, c.arguments);
    ExpectRefused(run, c.status, c.says);
    // Checked after every case, since they share one state file and a refused command must leave
    // the reader as it was.
    EXPECT_EQ(LowerKeyOf(folder.path() / "r.state", 1), "one") << c.arguments[1];
  }

  // A state file that is not a file.
  for (const std::string state : {"pipe", "/dev/zero"}) {
    // The same kinds of path, now as the state file itself, which must be refused before the
    // command has a reader to work on.
    const ProcessResult run = Msrctl(folder, {"--simulated-reader=" + state, "devices"});
    ExpectRefused(run, kExitFileProblem, state == "pipe" ? "named pipe" : "device");
  }
}

// Paths the system cannot look up, whoever runs the command: a symlink that leads to itself on
// the way, a name longer than a file name may be. Each is told with the system's reason.
TEST(MsrctlFileSafetyTest, AnOutputPathTheSystemCannotLookUpIsToldNotACrash) {
  TempFolder folder;
  folder.Write("r.state", StateWithKey("one"));
  std::filesystem::create_symlink("loop", folder.path() / "loop");
  ASSERT_EQ(Msrctl(folder, {"sim-init", "drawer", "2"}).exitStatus, kExitSuccess);
  const std::string tooLong(300, 'a');

  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"save-defaults", "loop/s.map"}, "Too many levels of symbolic links"},
      {{"save-defaults", tooLong + ".map"}, "File name too long"},
      {{"--simulated-reader=r.state", "export", "loop/e.map"}, "Too many levels of symbolic links"},
      {{"--simulated-reader=r.state", "read-back", "--out", "loop/r.readback"},
       "Too many levels of symbolic links"},
      {{"--simulated-reader=drawer", "read-back", "--all", "--out", "loop/d"},
       "could not be made one (Too many levels of symbolic links)"},
      {{"--simulated-reader=drawer", "read-back", "--all", "--out", tooLong},
       "could not be made one (File name too long)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    ExpectRefused(Msrctl(folder, c.arguments), kExitFileProblem, c.says);
  }
  EXPECT_EQ(LowerKeyOf(folder.path() / "r.state", 1), "one");
}

TEST(MsrctlFileSafetyTest, AFolderOfReadersNamesEntriesThatCannotBeReaders) {
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path&)> make;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"dangling.state",
       [](const std::filesystem::path& path) { std::filesystem::create_symlink("gone", path); },
       "leads nowhere"},
      {"pipe.state",
       [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "named pipe"},
      {"sub.state",
       [](const std::filesystem::path& path) { std::filesystem::create_directories(path); },
       "it is a folder"},
      {"alias.state",
       [](const std::filesystem::path& path) {
         std::filesystem::create_symlink("reader01.state", path);
       },
       "two entries that lead to one state file"},
      {"second.state",
       [](const std::filesystem::path& path) {
         std::filesystem::create_hard_link(path.parent_path() / "reader01.state", path);
       },
       "two entries that lead to one state file"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "drawer");
    const auto good = folder.Write("drawer/reader01.state", StateWithKey("one"));
    c.make(folder.path() / "drawer" / c.name);
    folder.Write("start.map", "");
    const ProcessResult run =
        Msrctl(folder, {"--simulated-reader=drawer", "keys", "--key", "1", "--lower", "two"});
    ExpectRefused(run, kExitFileProblem, c.name);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // At once, and naming the real cause rather than another command.
    EXPECT_EQ(run.err.find("another command"), std::string::npos) << run.err;
    EXPECT_EQ(LowerKeyOf(good, 1), "one") << c.name;
  }
}

TEST(MsrctlFileSafetyTest, ATraceThatCannotBeWrittenIsNamedOnceAndTheCommandGoesOn) {
  TempFolder folder;
  // As with the state file, a plain open of a pipe nobody reads could block the command, so the
  // trace path has to be examined first.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directories(folder.path() / "folder");
  // The cases cover a pipe, a folder, a path whose folder is missing, and /dev/full, a device on
  // which every write fails for lack of space.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {(folder.path() / "pipe").string(), "it is a named pipe, not a file saved on disk"},
      {(folder.path() / "folder").string(), "it is a folder, not a file"},
      {(folder.path() / "missing" / "trace.txt").string(), "its folder does not exist"},
      {"/dev/full", "it is a device, not a file saved on disk"},
  };
  for (const auto& [trace, says] : cases) {
    const ProcessResult run =
        Msrctl(folder, {"--simulated-reader=r.state", "keys", "--key", "1", "--lower", "k"},
               {"MSR_TRACE_FILE=" + trace});
    // The trace is an extra: the command still programs the key and reports success.
    EXPECT_EQ(run.exitStatus, kExitSuccess) << trace << ": " << run.err;
    EXPECT_EQ(run.out, "Programmed key 1: lower layer.\n");
    // The whole text is compared, so a second warning, for example one for each traced call, would
    // fail the test.
    EXPECT_EQ(run.err, "msrctl: the trace file \"" + trace +
                           "\" (MSR_TRACE_FILE) cannot be written: " + says +
                           ". The command goes on without a trace; name a file in a folder you "
                           "may write to.\n");
  }
  // r.state did not exist before the first case; the commands created it and saved the key
  // although they had no trace.
  EXPECT_EQ(LowerKeyOf(folder.path() / "r.state", 1), "k");
}

TEST(MsrctlFileSafetyTest, AnErrorQuotesAShortExcerptOfALongLine) {
  TempFolder folder;
  // The first line is a valid header, which makes the second, 204800 letters long, the one that is
  // reported.
  folder.Write("r.state", "msr-simulated-reader-state 1\n" + std::string(200 * 1024, 'x') + "\n");
  const ProcessResult run = Msrctl(folder, {"--simulated-reader=r.state", "devices"});
  ExpectRefused(run, kExitFileProblem, "is not a record of a reader state");
  // The limit leaves room for the message and an excerpt but not for the line itself.
  EXPECT_LT(run.err.size(), 400u);
}

// Commands on one state file at once: each waits for the one before, so none loses what another
// wrote. The count is bounded; nothing here waits on time.
TEST(MsrctlFileSafetyTest, CommandsRunningAtOnceOnOneStateFileLoseNothing) {
  TempFolder folder;
  constexpr int kPairs = 10;
  for (int pair = 0; pair < kPairs; ++pair) {
    // A new name in each round, so the three commands also compete to create the file.
    const std::string state = "c" + std::to_string(pair) + ".state";
    std::vector<testing::StartedProcess> running;
    // All three are started before the first is waited for; waiting inside this loop would run
    // them one after another and test nothing.
    for (int key = 0; key < 3; ++key) {
      running.push_back(
          testing::StartProcess(MSRCTL_PROGRAM,
                                {"--simulated-reader=" + state, "keys", "--key",
                                 std::to_string(key), "--lower", "text" + std::to_string(key)},
                                folder.path(), {}, state + std::to_string(key)));
    }
    for (const testing::StartedProcess& process : running) {
      const ProcessResult run = testing::WaitForProcess(process);
      EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
    }
    // Each command sets a different key. If two had loaded the state before either saved, the
    // later save would write back a state without the other's key, and that key would be missing
    // here.
    for (int key = 0; key < 3; ++key) {
      EXPECT_EQ(LowerKeyOf(folder.path() / state, key), "text" + std::to_string(key))
          << state << " key " << key;
    }
  }
}

// A command killed at any moment leaves the state file as it was or as the command saved it,
// never empty or cut.
TEST(MsrctlFileSafetyTest, AKilledCommandNeverLeavesABrokenStateFile) {
  TempFolder folder;
  folder.Write("k.state", StateWithKey("one"));
  // Gives r0 to r9, a different text for each round, so the text in the file tells which round
  // saved it.
  const auto roundText = [](int round) { return std::string("r").append(std::to_string(round)); };
  for (int round = 0; round < 10; ++round) {
    const testing::StartedProcess process = testing::StartProcess(
        MSRCTL_PROGRAM,
        {"--simulated-reader=k.state", "keys", "--key", "1", "--lower", roundText(round)},
        folder.path(), {}, "killed");
    // Must hold before the kill: a pid of 0 would signal the test's own process group and -1 every
    // process it may signal.
    ASSERT_GT(process.pid, 0);
    ::kill(process.pid, SIGKILL);
    // Waits until the process is gone, so that it cannot still be writing while the file is read.
    testing::WaitForProcess(process);
    // What this round or an earlier one saved, or what the file held before.
    const std::string text = LowerKeyOf(folder.path() / "k.state", 1);
    bool known = text == "one";
    // A command killed before its save leaves an older text, so in round 3 "one" and r0 to r3 are
    // all accepted, while anything else means a damaged state.
    for (int earlier = 0; earlier <= round; ++earlier) known |= text == roundText(earlier);
    EXPECT_TRUE(known) << text;
  }
}

// The hidden temporary files a write of the state file makes beside it.
std::vector<std::string> TemporariesOf(const std::filesystem::path& folder,
                                       const std::string& file) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // For i.state the prefix is ".i.state.", which leaves out the state file itself, as it has no
    // leading dot.
    if (name.rfind("." + file + ".", 0) == 0) names.push_back(name);
  }
  return names;
}

// Ctrl+C or a termination request at any moment of a command: the state file is as it was or as
// the command saved it, and no temporary file is left beside it.
TEST(MsrctlFileSafetyTest, AnInterruptedCommandLeavesNoTemporaryAndAWholeStateFile) {
  TempFolder folder;
  folder.Write("i.state", StateWithKey("one"));
  // Unlike SIGKILL, both signals can be handled by the process, which is why a clean folder can be
  // demanded here and not in the test above.
  for (const int request : {SIGINT, SIGTERM}) {
    for (int round = 0; round < 30; ++round) {
      // The signal's number and the round make the text unique: SIGTERM is 15, so its last round
      // writes s15r29.
      const std::string text = "s" + std::to_string(request) + "r" + std::to_string(round);
      const testing::StartedProcess process = testing::StartProcess(
          MSRCTL_PROGRAM, {"--simulated-reader=i.state", "keys", "--key", "1", "--lower", text},
          folder.path(), {}, "interrupted");
      ASSERT_GT(process.pid, 0);
      ::kill(process.pid, request);
      testing::WaitForProcess(process);
      // Looked at after every round, so a leftover is tied to the signal and round that caused it
      // and is not removed by the next command first.
      EXPECT_EQ(TemporariesOf(folder.path(), "i.state"), std::vector<std::string>{})
          << "signal " << request << " round " << round;
      const std::string held = LowerKeyOf(folder.path() / "i.state", 1);
      // Accepts the starting text or one saved by some round, since an interrupted command may
      // have ended before or after its save.
      EXPECT_TRUE(held == "one" || held.rfind("s", 0) == 0) << held;
    }
  }
}

// What a command killed outright left beside a state file is removed by the next command that
// holds that file, and nothing else is: not another file's temporary, not a name of another form,
// not a link.
TEST(MsrctlFileSafetyTest, TheNextCommandRemovesWhatAKilledOneLeftBesideItsStateFile) {
  TempFolder folder;
  folder.Write("k.state", StateWithKey("one"));
  // The form that counts as a temporary: a dot, the state file's name, 16 lowercase hexadecimal
  // digits and .tmp.
  const std::vector<std::string> left = {".k.state.0123456789abcdef.tmp",
                                         ".k.state.fedcba9876543210.tmp"};
  // Each name misses that form in one respect: capital digits, a word in place of digits,
  // something after .tmp, another file's name, or no leading dot and digits.
  const std::vector<std::string> kept = {".k.state.0123456789ABCDEF.tmp", ".k.state.backup.tmp",
                                         ".k.state.0123456789abcdef.tmp.old",
                                         ".other.state.0123456789abcdef.tmp", "k.state.keep"};
  for (const std::string& name : left) folder.Write(name, "cut");
  for (const std::string& name : kept) folder.Write(name, "mine");
  // This name has the right form, with 16 digits, so it must survive for being a link. It points
  // to a file in the kept list, whose text is checked below.
  std::filesystem::create_symlink(folder.path() / "k.state.keep",
                                  folder.path() / ".k.state.00000000000000aa.tmp");

  // A command that changes nothing in the reader, so the removal cannot depend on a save; holding
  // the state file is enough.
  const ProcessResult run = Msrctl(folder, {"--simulated-reader=k.state", "lcd", "read-text"});
  EXPECT_EQ(run.exitStatus, kExitSuccess) << run.err;
  for (const std::string& name : left) {
    EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
  }
  for (const std::string& name : kept) {
    EXPECT_EQ(ReadText(folder.path() / name), "mine") << name;
  }
  // Tests the link itself, because exists would follow it to its target.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / ".k.state.00000000000000aa.tmp"));
  EXPECT_EQ(LowerKeyOf(folder.path() / "k.state", 1), "one");
}

}  // namespace
}  // namespace cli
