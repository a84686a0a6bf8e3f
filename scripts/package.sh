#!/usr/bin/env bash
# Builds the Debian package pellucid_<version>_amd64.deb in build/package (a
# Release build of its own, configured for /usr) and prints its path.
#   bash scripts/package.sh           build the package
#   bash scripts/package.sh --check   build it, then check it: lintian, the
#                                     desktop entry and AppStream metadata, and
#                                     an install on a fresh Debian 12 root
#                                     (scripts/check-package.sh; needs root)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"
check=no
case "${1:-}" in
  "") ;;
  --check) check=yes ;;
  *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
esac

# dpkg-shlibdeps (dpkg-dev) and file are what CPack asks for the dependencies.
"$root/scripts/deps.sh" dpkg-dev file
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Debian's compiler and linker flags for packages, all hardening included;
# not -Wdate-time: the RAR reader's log names the time it was compiled.
flags() {
  (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1") |
    sed 's/ *-Wdate-time//'
}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DPELLUCID_BUILD_TESTS=OFF -DPELLUCID_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/pellucid_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/pellucid_*_amd64.deb)
echo "$deb ($(du -h "$deb" | cut -f1))"

if [ "$check" = yes ]; then
  bash "$root/scripts/check-package.sh" "$deb" "$build/sample/demo.exe"
fi
