#pragma once

// What msrctl says about a file it cannot use: one line naming the file, the line and the reason.

#include <string>

#include "readersim/reader_state_file.h"
#include "session/update_files.h"

namespace cli {

// A file name or value as msrctl quotes it in a message.
std::string Quoted(const std::string& text);

// A settings file or key code file that `update` refuses; nothing has been sent.
std::string DescribeUpdateFilesProblem(const session::UpdateFiles& files,
                                       const std::string& settingsFile);

// A key code file that did not read cleanly: which file, which line, what is wrong.
std::string DescribeKeyCodeFile(const session::KeyCodeFileReport& report);

// A simulated reader's state file that cannot be loaded.
std::string DescribeStateFileProblem(const std::string& stateFile,
                                     const readersim::ReaderStateProblem& problem);

// A simulated reader's state that could not be saved after the command.
std::string DescribeStateSaveProblem(const std::string& stateFile, const std::string& reason);

}  // namespace cli
