# Cross-compiling toolchain for 64-bit Windows with Debian's MinGW-w64 (posix threads), used by
# the `windows` preset. libgcc, libstdc++ and winpthread are linked statically, so that each
# .exe runs with no DLL beside it; the tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kavu_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kavu_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kavu_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${kavu_mingw_prefix}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${kavu_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# ctest starts the test programs through Wine, in a prefix of the build's own (scripts/test-windows
# creates it once per run) and without Wine's debug chatter on standard error.
find_program(kavu_wine NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all ${kavu_wine})
