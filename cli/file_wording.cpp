#include "cli/file_wording.h"

#include "session/setting_table.h"

namespace cli {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string DescribeFileExists(const std::string& file) {
  return Quoted(file) + " exists already; nothing was written. Pass --force to replace it.";
}

std::string DescribeNotWritten(const std::string& file, const std::string& reason) {
  return Quoted(file) + " could not be written: " + reason;
}

std::string DescribeBothOnStandardInput() {
  return "FILE.map and --key-file are both \"-\", but standard input holds one file: name the "
         "other one.";
}

std::string LayoutChoiceLine() {
  return "line " +
         std::to_string(session::SettingOf(session::SettingKind::LanguageTable, 0).fileLine);
}

namespace {

// Begins with a space because it follows a finished sentence.
constexpr const char* kNothingSent = " Nothing was sent to the reader.";

}  // namespace

std::string DescribeKeyCodeFile(const session::KeyCodeFileReport& report) {
  const keytext::KeyCodeFileResult& result = report.result;
  if (result.outcome == keytext::KeyCodeFileOutcome::InvalidLine) {
    return "key code file " + Quoted(report.path) + ", line " +
           std::to_string(result.linesRead + 1) +
           ": the line has no \"= \" between its label and its codes.";
  }
  return result.problem;
}

std::string DescribeReadBackFileUnreadable(const std::string& error) {
  return error + kNothingSent;
}

std::string DescribeReadBackFileProblem(const std::string& file, int line,
                                        const std::string& reason) {
  return "read-back file " + Quoted(file) + ", line " + std::to_string(line) + ": " + reason + "." +
         kNothingSent;
}

std::string DescribeUpdateFilesProblem(const session::UpdateFiles& files,
                                       const std::string& settingsFile) {
  switch (files.result) {
    case session::UpdateFilesResult::Ready:
      break;
    case session::UpdateFilesResult::SettingsUnreadable:
      return files.settingsReadError + kNothingSent;
    case session::UpdateFilesResult::SettingsStopped:
      return "settings file " + Quoted(settingsFile) + ": " + files.settingsStop->reason +
             kNothingSent;
    case session::UpdateFilesResult::KeyCodeFileNotNamed:
      return "settings file " + Quoted(settingsFile) + ", " + LayoutChoiceLine() +
             ": it selects the \"Others\" keyboard layout; name the key code file of "
             "that layout with --key-file FILE.key." +
             kNothingSent;
    case session::UpdateFilesResult::KeyCodeFileFailed:
      return DescribeKeyCodeFile(*files.keyCodeFile) + kNothingSent;
  }
  return {};
}

std::string DescribeStateFileProblem(const std::string& stateFile,
                                     const readersim::ReaderStateProblem& problem) {
  std::string where = "simulated reader state " + Quoted(stateFile);
  // A line number of 0 means the problem has no line of its own, so none is named.
  if (problem.lineNumber > 0) where += ", line " + std::to_string(problem.lineNumber);
  return where + ": " + problem.reason +
         ". Correct the file, or name a new one to start with a new reader.";
}

namespace {

std::string InUseByAnotherCommand(const std::string& what, std::chrono::milliseconds waited) {
  // The cast drops the fraction: a wait of 2500 ms is told as "2 s", and one under a second as "0
  // s".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
  return what + " is in use by another command, which did not finish within " +
         std::to_string(seconds) + " s." + kNothingSent +
         " Run the command again once the other one has finished.";
}

}  // namespace

std::string DescribeStateFileBusy(const std::string& stateFile, std::chrono::milliseconds waited) {
  return InUseByAnotherCommand("simulated reader state " + Quoted(stateFile), waited);
}

std::string DescribeReaderBusy(const std::string& readerPath, std::chrono::milliseconds waited) {
  return InUseByAnotherCommand("the reader at " + Quoted(readerPath), waited);
}

std::string DescribeUnusableStateEntries(
    const std::vector<readersim::UnusableStateEntry>& entries) {
  // A few are named; a folder full of them keeps the line short.
  constexpr std::size_t kNamed = 3;
  std::string named;
  // With 5 entries the first 3 are named with their reasons, and the rest become "; and 2 more"
  // below.
  for (std::size_t i = 0; i < entries.size() && i < kNamed; ++i) {
    named +=
        (named.empty() ? "" : "; ") + Quoted(entries[i].path.string()) + ": " + entries[i].reason;
  }
  if (entries.size() > kNamed) {
    named += "; and " + std::to_string(entries.size() - kNamed) + " more";
  }
  return "the folder of simulated readers holds entries named like state files that are not "
         "one (" +
         named + ")." + kNothingSent +
         " Remove or rename them, or make each a state file, then run the command again.";
}

std::string DescribeStateFileTwice(const std::string& first, const std::string& second) {
  return "the folder of simulated readers has two entries that lead to one state file, " +
         Quoted(first) + " and " + Quoted(second) +
         " (a link or a second name of it), and one file is one reader." + kNothingSent +
         " Remove one of the two, or copy the file if two readers are meant.";
}

std::string DescribeOutOfFiles(const std::string& stateFile, const std::string& reason,
                               std::size_t folderReaders) {
  const std::string held = folderReaders > 0 ? " The command holds each of the folder's " +
                                                   std::to_string(folderReaders) +
                                                   " state files open while it runs."
                                             : "";
  return "simulated reader state " + Quoted(stateFile) +
         " could not be opened: this command may open no more files (" + reason + ")." + held +
         kNothingSent +
         " Raise the open-file limit (\"ulimit -n\") or spread the readers over several "
         "folders, and run the command again.";
}

// Only words the conflict; that both names mean the same file is for the caller to have
// established.
std::string DescribeOutputIsStateFile(const std::string& option, const std::string& output,
                                      const std::string& stateFile) {
  return option + " " + Quoted(output) + " is the simulated reader's state file " +
         Quoted(stateFile) + ", which is saved after the command: one would overwrite the other." +
         kNothingSent + " Name another file.";
}

// Leaves out the sentence that nothing was sent, because a missing trace does not stop the
// command.
std::string DescribeTraceProblem(const std::string& traceFile, const std::string& reason) {
  return "the trace file " + Quoted(traceFile) + " (MSR_TRACE_FILE) cannot be written: " + reason +
         ". The command goes on without a trace; name a file in a folder you may write to.";
}

// Used after requests may have reached the simulated reader, so it warns about the lost state and
// does not claim that nothing was sent.
std::string DescribeStateSaveProblem(const std::string& stateFile, const std::string& reason) {
  return "the simulated reader's state could not be saved to " + Quoted(stateFile) + ": " + reason +
         ". The next command will not see what this one sent.";
}

}  // namespace cli
