#pragma once

// What the window does differently per operating system; app/CMakeLists.txt builds one of
// platform_linux.cpp and platform_windows.cpp.

#include <string>

#include <QIcon>

namespace app {

// The icon of the program's windows. Null on Windows, where the windows take the icon resource
// of the program file itself.
QIcon ProgramWindowIcon();

// The advice that follows "The card reader is attached (PATH), but this user may not open it."
// (or may only read it): how this user gets the right to write to the reader.
std::string ReaderAccessAdvice();

}  // namespace app
