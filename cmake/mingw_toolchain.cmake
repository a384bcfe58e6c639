# What the two Windows cross builds share; cmake/mingw-i686.cmake and cmake/mingw-x86_64.cmake
# set MSR_MINGW_TRIPLET and include this. The posix thread model of Debian's MinGW-w64 compilers
# gives std::thread and std::mutex (and GoogleTest its threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MSR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MSR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MSR_MINGW_TRIPLET}-windres)

# Libraries and packages come from the MinGW tree only; programs (ninja, the emulator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MSR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libgcc, libstdc++, winpthread) is linked in, so the programs and
# wedgeport.dll import nothing but the system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Header-only libraries the build may take from the host (CLI11); each is copied alone into the
# build tree, so the rest of the host's include folder stays out of the cross build.
set(MSR_HOST_HEADER_ROOT /usr/include)

# GoogleTest for the cross build is compiled from Debian's googletest source package.
set(MSR_GTEST_SOURCE_DIR /usr/src/googletest)
