/*
 * Starts a child program with its output going to two files, then waits for it and reads those
 * files back. StartProcess hands the pid and the file paths to WaitForProcess in a StartedProcess,
 * so a caller may start several before waiting. A failed start travels the same way, as a negative
 * pid, and becomes an error text in the result.
 */
#include "cli/tests/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "cli/tests/text_lines.h"

extern char** environ;

namespace cli::testing {

namespace {

// The "=" in the names makes this match a whole variable name: MSR_TRACE_FILE=x matches,
// MSR_TRACE_FILE_2=x does not.
bool ChoosesReaderOrTrace(std::string_view variable) {
  for (std::string_view name : {"MSR_TRACE_FILE=", "MSR_SIMULATED_READER="}) {
    if (variable.substr(0, name.size()) == name) return true;
  }
  return false;
}

// The pointers borrow the strings' own buffers, so `texts` must stay alive and unchanged while
// they are used; the closing null marks the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

StartedProcess StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder,
                            const std::vector<std::string>& environment, const std::string& name) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!ChoosesReaderOrTrace(*variable)) envp.emplace_back(*variable);
  }
  envp.insert(envp.end(), environment.begin(), environment.end());

  StartedProcess process;
  process.outFile = folder / (name + ".out");
  process.errFile = folder / (name + ".err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // File actions run in the order they are added: the output files open before the folder change,
  // so a relative `folder` still resolves from the parent's directory.
  posix_spawn_file_actions_addopen(&actions, 1, process.outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, process.errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The process starts in `folder`, so relative paths in its arguments name files there.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> env = Pointers(envp);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number, not -1; on failure the pid keeps its default.
  if (spawned == 0) process.pid = pid;
  return process;
}

ProcessResult WaitForProcess(const StartedProcess& process) {
  ProcessResult result;
  if (process.pid < 0) {
    result.err = "the process could not be started";
    return result;
  }
  int status = 0;
  waitpid(process.pid, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.out = ReadText(process.outFile);
  result.err = ReadText(process.errFile);
  std::filesystem::remove(process.outFile);
  std::filesystem::remove(process.errFile);
  return result;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder,
                         const std::vector<std::string>& environment) {
  // The fixed name means that calls running at once need different folders.
  return WaitForProcess(StartProcess(program, arguments, folder, environment, "process"));
}

}  // namespace cli::testing
