# Cross build for 32-bit Windows, the platform of wedgeport.dll's __stdcall interface, with
# Debian's g++-mingw-w64-i686-posix:
#   cmake --preset windows
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MSR_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)
