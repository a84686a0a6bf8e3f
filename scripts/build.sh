#!/usr/bin/env bash
# Configures and builds one flavour of the project.
# Usage: scripts/build.sh release|sanitize|windows [cmake target...]
#
# windows: cross-built with mingw-w64 (cmake/mingw-w64-x86_64.cmake) after
# scripts/windows-deps.sh has built its libraries; of the desktop program
# only its toolkit-free workflow (app/workflow), no benchmarks; the tests
# run under Wine. PELLUCID_WINDOWS_LAYERS (a CMake list) builds fewer
# folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:?release, sanitize or windows}; shift
case "$flavour" in
  release)  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) options=(-DCMAKE_BUILD_TYPE=Debug -DPELLUCID_SANITIZE=ON -DPELLUCID_BUILD_BENCH=OFF) ;;
  windows)
    "$root/scripts/windows-deps.sh"
    options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
             -DPELLUCID_WINDOWS_DEPS="$root/build/windows-deps/prefix"
             -DCMAKE_BUILD_TYPE=Release
             # -O2 as on Linux: GCC 12 at -O3 warns falsely inside the
             # standard library's vector code (-Warray-bounds).
             "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
             "-DPELLUCID_LAYERS=${PELLUCID_WINDOWS_LAYERS:-platform;rar;lang;core;sample;cli;app/player_server;app;Languages}"
             -DPELLUCID_BUILD_TESTS=ON -DPELLUCID_BUILD_BENCH=OFF -DPELLUCID_BUILD_PREVIEW=OFF) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
build="$root/build/$flavour"
cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
