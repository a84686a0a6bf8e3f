#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it installs them; otherwise it prints the one command to run.
# Usage: scripts/deps.sh [windows] [extra-package...]
#   windows: also what the Windows build needs (scripts/build.sh windows):
#   the mingw-w64 cross compiler, zlib built for it, the sources of
#   GoogleTest, dpkg-source for the other libraries' Debian sources
#   (scripts/windows-deps.sh), Wine to run the tests and NSIS (makensis)
#   for the installer (scripts/package.sh windows).
set -euo pipefail

packages=(cmake make g++ pkg-config zlib1g-dev libgtest-dev libgmock-dev
          libbenchmark-dev libpugixml-dev libssl-dev liblzma-dev libminizip-dev qt6-webengine-dev
          qt6-base-dev libxcb1-dev qt6-svg-dev qt6-translations-l10n fonts-noto-cjk xvfb xauth
          parallel)
if [ "${1:-}" = windows ]; then
  shift
  packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev wine64 nsis)
fi
packages+=("$@")
# The preview player's files come from the npm registry. A Node.js installed
# outside Debian's packages brings its own npm (Debian's would conflict).
if ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
