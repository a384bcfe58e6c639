# Cross build for 64-bit Windows with Debian's g++-mingw-w64-x86-64-posix. It runs the core
# tests where Wine can run only 64-bit programs (a kernel without 32-bit support).
#   cmake --preset windows64
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MSR_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)
