# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for std::thread and
# std::mutex), linked statically so that vindra.exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VINDRA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VINDRA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VINDRA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VINDRA_MINGW}-windres)

# Headers and libraries from the cross toolchain's root only, never the build machine's; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VINDRA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under Wine; listing a test binary's cases waits for ctest, so that building needs no Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
