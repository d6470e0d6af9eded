# Cross-building vadora-lavori.exe and its tests with mingw-w64 (-posix compilers, for
# std::thread). The third-party libraries come from scripts/setup-windows.sh, which builds
# them into a folder outside the clone; the tests run under Wine (scripts/wine-esegui.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

# The libraries' prefix: ML_MINGW_PREFIX from the environment (the set-up script while it
# builds), else the link the set-up script keeps in .deps. Worked out here, not taken from
# the cache, because try_compile reads this file again on its own.
if(DEFINED ENV{ML_MINGW_PREFIX} AND NOT "$ENV{ML_MINGW_PREFIX}" STREQUAL "")
  set(ML_MINGW_PREFIX "$ENV{ML_MINGW_PREFIX}")
else()
  get_filename_component(ML_MINGW_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../.deps/mingw" ABSOLUTE)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ML_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${ML_MINGW_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: FindZLIB and friends would otherwise take an import library.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# ctest runs the test programs through Wine, each in a fresh prefix of its own.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-esegui.sh")
endif()
