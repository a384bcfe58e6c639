#pragma once

// What the window does differently per operating system; app/CMakeLists.txt builds one of
// platform_linux.cpp and platform_windows.cpp.

#include <QIcon>

namespace app {

// The icon of the program's windows. Null on Windows, where the windows take the icon resource
// of the program file itself.
QIcon ProgramWindowIcon();

}  // namespace app
