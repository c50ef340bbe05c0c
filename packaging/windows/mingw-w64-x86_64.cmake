# Cross-building for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread and std::mutex need).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-w64-x86_64.cmake \
#         -DVEXAR_WINDOWS_DEPS=PREFIX ...
#
# VEXAR_WINDOWS_DEPS is the prefix the libraries for Windows were installed into
# (packaging/windows/build-deps.sh); libraries and headers are looked for there and in the
# compiler's own folder only, never among the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triplet}-gcc-ranlib-posix CACHE FILEPATH "")

# localtime_r and the other reentrant POSIX calls, which mingw-w64's headers give under this name.
# The program names no folder of the machine it was built on (the source's and the build's are
# "." and "build" in it), so that the same sources give the same bytes in any folder.
set(flags "-D_POSIX_THREAD_SAFE_FUNCTIONS -ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
          "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
string(JOIN " " flags ${flags})
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")

# Try-compiles see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXAR_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
if(VEXAR_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VEXAR_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
