#pragma once

// Tells the user that the window's command line cannot be taken (an unknown option, a file
// dropped onto the program), before any window exists.

#include <string>

namespace app {

// Writes `message` on standard error; on Windows, where a program started from Explorer has no
// console, also shows it in a message box titled `title`.
void ReportCommandLineError(const std::string& title, const std::string& message);

}  // namespace app
