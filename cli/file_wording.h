#pragma once

// What msrctl says about a file it cannot use: one line naming the file, the line and the reason.

#include <chrono>
#include <string>
#include <vector>

#include "readersim/reader_folder.h"
#include "readersim/reader_state_file.h"
#include "session/update_files.h"

namespace cli {

// A file name or value as msrctl quotes it in a message.
std::string Quoted(const std::string& text);

// A file a command would write that is there already, and --force was not given.
std::string DescribeFileExists(const std::string& file);

// A file that could not be written, and why as the system says it: "\"x.map\" could not be
// written: No space left on device"; the caller ends the sentence.
std::string DescribeNotWritten(const std::string& file, const std::string& reason);

// FILE.map and --key-file both name standard input.
std::string DescribeBothOnStandardInput();

// The settings file line that chooses the keyboard layout, as msrctl names it: "line 13".
std::string LayoutChoiceLine();

// A settings file or key code file that `update` refuses; nothing has been sent.
std::string DescribeUpdateFilesProblem(const session::UpdateFiles& files,
                                       const std::string& settingsFile);

// A key code file that did not read cleanly: which file, which line, what is wrong.
std::string DescribeKeyCodeFile(const session::KeyCodeFileReport& report);

// A read-back file that `restore` refuses, from the reading (`error`) or at a line; nothing has
// been sent.
std::string DescribeReadBackFileUnreadable(const std::string& error);
std::string DescribeReadBackFileProblem(const std::string& file, int line,
                                        const std::string& reason);

// A simulated reader's state file that cannot be loaded.
std::string DescribeStateFileProblem(const std::string& stateFile,
                                     const readersim::ReaderStateProblem& problem);

// Two entries of a folder of simulated readers that lead to one state file.
std::string DescribeStateFileTwice(const std::string& first, const std::string& second);

// A state file that could not be opened because this process may open no more files, as the
// system says it (`reason`); `folderReaders` the state files of the folder, 0 for one reader.
std::string DescribeOutOfFiles(const std::string& stateFile, const std::string& reason,
                               std::size_t folderReaders);

// A simulated reader's state file that another command held all through the wait `waited`.
std::string DescribeStateFileBusy(const std::string& stateFile, std::chrono::milliseconds waited);

// A reader that another command used all through the wait (status kExitFileProblem, as a state
// file in use).
std::string DescribeReaderBusy(const std::string& readerPath, std::chrono::milliseconds waited);

// Entries of a folder of simulated readers named like state files that cannot be one.
std::string DescribeUnusableStateEntries(const std::vector<readersim::UnusableStateEntry>& entries);

// An output file named by `option` that is also the simulated reader's state file `stateFile`.
std::string DescribeOutputIsStateFile(const std::string& option, const std::string& output,
                                      const std::string& stateFile);

// The trace file MSR_TRACE_FILE names that cannot be written; the command goes on.
std::string DescribeTraceProblem(const std::string& traceFile, const std::string& reason);

// A simulated reader's state that could not be saved after the command.
std::string DescribeStateSaveProblem(const std::string& stateFile, const std::string& reason);

}  // namespace cli
