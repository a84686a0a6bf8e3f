# Cross-building the Windows programs on Debian with mingw-w64 (64-bit, the
# posix thread model: the win32 model of GCC 12 has no std::thread).
#
#   cmake -S . -B build/windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# (scripts/build.sh windows does this, after scripts/windows-deps.sh.)
#
# Libraries are looked for in the mingw-w64 system root (zlib from
# libz-mingw-w64-dev lives there) and in PELLUCID_WINDOWS_DEPS, the prefix
# where scripts/windows-deps.sh installs liblzma, pugixml, minizip and
# GoogleTest.
# Programs are linked with -static, so they need only the DLLs that come with
# Windows (KERNEL32, msvcrt, ...). Built programs are run through
# scripts/wine-run.sh, which CMake uses for CTest and for test discovery.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELLUCID_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELLUCID_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELLUCID_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PELLUCID_MINGW_TRIPLE}-windres)

# The dependency prefix: given with -DPELLUCID_WINDOWS_DEPS=..., else the
# one scripts/windows-deps.sh fills in the source tree's build folder.
if(NOT PELLUCID_WINDOWS_DEPS)
  get_filename_component(PELLUCID_WINDOWS_DEPS
    "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix" ABSOLUTE)
endif()
set(PELLUCID_WINDOWS_DEPS "${PELLUCID_WINDOWS_DEPS}" CACHE PATH
  "Prefix of the Windows builds of liblzma, pugixml and GoogleTest")
# try_compile() projects read this file again; they get the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELLUCID_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${PELLUCID_MINGW_TRIPLE} "${PELLUCID_WINDOWS_DEPS}")
# Tools run on the build machine; headers, libraries and packages come only
# from the Windows roots above, never from the Linux system.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The wide-character Windows API throughout (CreateFileW and friends by their
# plain names), and Windows 10's API level (mingw-w64's default, said once).
set(pellucid_windows_defines "-DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00")
set(CMAKE_C_FLAGS_INIT "${pellucid_windows_defines}")
set(CMAKE_CXX_FLAGS_INIT "${pellucid_windows_defines}")
set(CMAKE_RC_FLAGS_INIT "${pellucid_windows_defines}")

# libstdc++, libgcc and winpthread linked in: no mingw DLL beside the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# libz-mingw-w64-dev ships libz.a beside the import library of zlib1.dll;
# take the static one.
set(ZLIB_USE_STATIC_LIBS ON)

# Tests and build-time programs (the sample projector's writer) run under Wine.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR
  "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh" ABSOLUTE)
