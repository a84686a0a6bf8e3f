#!/usr/bin/env bash
# Builds the libraries of the Windows build (mingw-w64, static) from Debian's
# own sources into one prefix, build/windows-deps/prefix, which
# cmake/mingw-w64-x86_64.cmake searches:
#
#   zlib        libz-mingw-w64-dev, already built for mingw-w64 by Debian;
#               only checked for here (it lives in /usr/x86_64-w64-mingw32)
#   liblzma     `apt-get source xz-utils`, built with its own CMake
#   pugixml     `apt-get source pugixml`, built with its own CMake
#   minizip     `apt-get source minizip`, the source libminizip-dev is built
#               from (not zlib's copy in contrib/minizip), so both systems
#               run the same code; its reader built with
#               cmake/minizip/CMakeLists.txt
#   GoogleTest  /usr/src/googletest (package googletest), with GoogleMock
#
# A library already built from the same version with the same toolchain file
# is skipped (a stamp file per library); a run with everything built costs
# nothing. Each step says how long it took.
#
# apt-get source needs source indexes: as root, a missing deb-src entry is
# added beside the system's own (same mirror and suites) and the indexes
# updated; otherwise the command to do so is printed.
#
# Usage: scripts/windows-deps.sh
# Environment: PELLUCID_WINDOWS_DEPS_DIR (default build/windows-deps).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${PELLUCID_WINDOWS_DEPS_DIR:-$root/build/windows-deps}
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# The Debian versions built: bookworm's. When the archive has moved on to
# another Debian revision of the same upstream release (a security update),
# that one is taken, with a warning; another upstream release is refused.
xz_version=5.4.1-1+deb12u2
pugixml_version=1.13-0.2
minizip_version=1.1-8+deb12u1
googletest_version=1.12.1-0.2
mingw_root=/usr/x86_64-w64-mingw32

say() { echo "windows-deps: $*" >&2; }
die() { say "$*"; exit 1; }

# step NAME COMMAND...: runs one step and reports its wall-clock time.
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  say "$name: $((SECONDS - start)) s"
}

# A library's stamp holds its version and the checksum of the toolchain
# file's settings (its comments left out), so a new version or a changed
# toolchain builds it again.
stamp_text() { echo "$1 $(grep -v '^[[:space:]]*#' "$toolchain" | sha256sum | cut -d' ' -f1)"; }
is_built() { [ "$(cat "$deps/stamps/$1" 2>/dev/null)" = "$(stamp_text "$2")" ]; }
mark_built() { mkdir -p "$deps/stamps"; stamp_text "$2" >"$deps/stamps/$1"; }

check_tools() {
  local missing=()
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
  [ -f "$mingw_root/lib/libz.a" ] && [ -f "$mingw_root/include/zlib.h" ] || missing+=(libz-mingw-w64-dev)
  command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
  [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
  [ ${#missing[@]} -eq 0 ] || die "missing ${missing[*]}: run scripts/deps.sh windows"
}

# Source indexes for apt-get source: the system's deb822 entries again, as
# deb-src, in a file of their own.
ensure_source_indexes() {
  if [ -n "$(apt-cache showsrc xz-utils 2>/dev/null)" ]; then
    return
  fi
  local system=/etc/apt/sources.list.d/debian.sources
  local sources=/etc/apt/sources.list.d/debian-src.sources
  [ -f "$system" ] || die "no $system to take the source mirror from; add a deb-src entry for bookworm and run apt-get update"
  if [ "$(id -u)" -ne 0 ]; then
    die "apt-get source needs source indexes. Add them with:
  sed 's/^Types: deb\$/Types: deb-src/' $system | sudo tee $sources >/dev/null && sudo apt-get update"
  fi
  say "adding $sources (deb-src for the mirror and suites of $system)"
  sed 's/^Types: deb$/Types: deb-src/' "$system" >"$sources"
  apt-get update -qq
  [ -n "$(apt-cache showsrc xz-utils 2>/dev/null)" ] || die "still no source index for xz-utils after apt-get update"
}

# source_version PACKAGE PINNED: the version to fetch (see above).
source_version() {
  local package=$1 pinned=$2 available newest
  available=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p')
  [ -n "$available" ] || die "the source indexes have no $package"
  if grep -qxF "$pinned" <<<"$available"; then
    echo "$pinned"
    return
  fi
  newest=$(sort -V <<<"$available" | tail -n 1)
  [ "${newest%-*}" = "${pinned%-*}" ] ||
    die "$package $pinned is gone from the archive (it has: $(echo $available)); pin another version in $0"
  say "warning: $package $pinned is gone from the archive; building $newest"
  echo "$newest"
}

# fetch_source PACKAGE VERSION: unpacks Debian's source (patches applied)
# into $deps/src/PACKAGE-VERSION and prints that folder.
fetch_source() {
  local package=$1 version=$2 dir=$deps/src/$1-$2
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source --download-only -qq "$package=$version" >"$deps/src/$package.log" 2>&1) ||
      die "apt-get source $package=$version failed (see $deps/src/$package.log)"
    # apt checked the files against the signed source index; dpkg-source's
    # own signature check only lacks the uploaders' keys.
    dpkg-source -x "$deps/src/${package}_${version#*:}.dsc" "$dir" >>"$deps/src/$package.log" 2>&1 ||
      die "dpkg-source could not unpack $package (see $deps/src/$package.log)"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# cmake_build NAME SOURCE-DIR INSTALL-ARGS -- CONFIGURE-ARGS...
cmake_build() {
  local name=$1 source=$2 build=$deps/build/$1 install_args=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do install_args+=("$1"); shift; done
  shift
  rm -rf "$build"
  mkdir -p "$deps/build"
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DPELLUCID_WINDOWS_DEPS="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$build.log" 2>&1 || die "configuring $name failed (see $build.log)"
  if [ ${#install_args[@]} -eq 0 ]; then
    cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || die "building $name failed (see $build.log)"
    cmake --install "$build" >>"$build.log" 2>&1 || die "installing $name failed (see $build.log)"
  else
    cmake --build "$build" -j "$jobs" --target "${install_args[0]}" >>"$build.log" 2>&1 ||
      die "building $name failed (see $build.log)"
    local component
    for component in "${install_args[@]:1}"; do
      cmake --install "$build" --component "$component" >>"$build.log" 2>&1 ||
        die "installing $name failed (see $build.log)"
    done
  fi
}

# Stamps name the pinned version, so a library built needs no look-up in
# the archive (nor the network) to be skipped.
build_liblzma() {
  local version source
  is_built liblzma "$xz_version" && return
  ensure_source_indexes
  version=$(source_version xz-utils "$xz_version")
  source=$(fetch_source xz-utils "$version")
  # Only the library: xz's programs are not needed.
  cmake_build liblzma "$source" liblzma liblzma_Development liblzma_Runtime --
  mark_built liblzma "$xz_version"
}

build_pugixml() {
  local version source
  is_built pugixml "$pugixml_version" && return
  ensure_source_indexes
  version=$(source_version pugixml "$pugixml_version")
  source=$(fetch_source pugixml "$version")
  cmake_build pugixml "$source" -- -DPUGIXML_BUILD_TESTS=OFF
  mark_built pugixml "$pugixml_version"
}

# The build description is ours, so its checksum joins the version in the
# stamp: a change to it builds the library again.
build_minizip() {
  local version source description=$root/cmake/minizip
  local stamp="$minizip_version $(cat "$description"/* | sha256sum | cut -d' ' -f1)"
  is_built minizip "$stamp" && return
  ensure_source_indexes
  version=$(source_version minizip "$minizip_version")
  source=$(fetch_source minizip "$version")
  cmake_build minizip "$description" -- -DMINIZIP_SOURCE_DIR="$source"
  mark_built minizip "$stamp"
}

build_googletest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest)
  [ "$version" = "$googletest_version" ] ||
    say "warning: googletest is $version here, $googletest_version was pinned; building $version"
  is_built googletest "$version" && return
  cmake_build googletest /usr/src/googletest -- -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  mark_built googletest "$version"
}

check_tools
mkdir -p "$deps"
step "liblzma" build_liblzma
step "pugixml" build_pugixml
step "minizip" build_minizip
step "GoogleTest" build_googletest
say "Windows libraries in $prefix"
