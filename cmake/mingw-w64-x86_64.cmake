# Cross build for the host's platform, Windows x64, with Debian's MinGW-w64 (posix thread model,
# which the C++ standard library's threads and mutexes need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HALVAREN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HALVAREN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HALVAREN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HALVAREN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HALVAREN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host loads the module into its own process and a player runs the sandbox on a bare system:
# neither may depend on MinGW's runtime DLLs (libstdc++, libgcc, libwinpthread), so those are
# linked in whole.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs (and GoogleTest's discovery of their cases) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
