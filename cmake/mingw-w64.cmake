# Cross-builds the Windows program (NOCTA_BACKEND=win32) with Debian's mingw-w64, the POSIX
# threading flavour (std::thread and std::mutex need it):
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Test programs run under Wine, through scripts/lib/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(nocta_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${nocta_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${nocta_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${nocta_mingw}-windres)

# Libraries and headers come from the cross root (and the folders given in CMAKE_PREFIX_PATH),
# programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${nocta_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: the compiler's own runtime is linked in, not shipped beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-run)
