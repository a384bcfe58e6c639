#pragma once

// An open file as the system gave it, in one type on every platform: a file descriptor on
// Linux, a HANDLE or a FILE* on Windows. The platform's file (*_linux.cpp, *_windows.cpp) is the
// only one that looks inside.

#include <cstdint>

namespace fileio {

using SystemHandle = std::intptr_t;

// No file is open: -1 is neither a descriptor nor a handle the system hands out.
inline constexpr SystemHandle kNoSystemHandle = -1;

}  // namespace fileio
