#!/usr/bin/env bash
# Builds the Debian package pellucid_<version>_amd64.deb in build/package (a
# Release build of its own, configured for /usr) and prints its path; or,
# with `windows`, the Windows installer and portable zip.
#   bash scripts/package.sh           build the package
#   bash scripts/package.sh --check   build it, then check it: lintian, the
#                                     desktop entry and AppStream metadata, and
#                                     an install on a fresh Debian 12 root
#                                     (scripts/check-package.sh; needs root)
#   bash scripts/package.sh windows [--check]
#                                     build/package/pellucid-setup.exe (NSIS)
#                                     and build/package/pellucid-windows.zip
#                                     from the Windows build (build/windows);
#                                     --check installs and uninstalls it under
#                                     Wine (scripts/check-windows-package.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"
check=no
windows=no
if [ "${1:-}" = windows ]; then
  windows=yes
  shift
fi
case "${1:-}" in
  "") ;;
  --check) check=yes ;;
  *) echo "usage: scripts/package.sh [windows] [--check]" >&2; exit 2 ;;
esac

# The Windows packages: the programs of the Windows build, the language
# catalogue beside them (where they look for it first), the licence and a
# readme, staged in one folder; the zip is that folder, the installer
# installs it.
windows_packages() {
  local windows_build="$root/build/windows"
  # The desktop program, when the Windows build makes it: its CMake target
  # and the file it leaves under app/. PELLUCID_WINDOWS_APP names a
  # pellucid.exe built elsewhere.
  local app_target=pellucid app_name=pellucid.exe
  local app=${PELLUCID_WINDOWS_APP:-}
  local version stage files
  version=$(sed -n 's/^project(Pellucid VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  [ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }

  "$root/scripts/deps.sh" windows
  nice bash "$root/scripts/build.sh" windows pellucid-cli
  if [ -z "$app" ] && cmake --build "$windows_build" --target help | grep -x "\.\.\. $app_target" >/dev/null; then
    nice bash "$root/scripts/build.sh" windows "$app_target"
  fi
  if [ -z "$app" ] && [ -d "$windows_build/app" ]; then
    app=$(find "$windows_build/app" -name "$app_name" -type f | head -n 1)
  fi

  stage="$build/windows/Pellucid"
  rm -rf "$build/windows"
  mkdir -p "$stage/Languages"
  cp "$windows_build/cli/pellucid-cli.exe" "$stage/"
  cp "$root"/Languages/Languages.xml "$root"/Languages/English.txt "$stage/Languages/"
  if [ -n "$app" ]; then
    # Beside it, what it loads at run time: its DLLs and the preview's player.
    cp "$app" "$stage/pellucid.exe"
    find "$(dirname "$app")" -maxdepth 1 -name '*.dll' -exec cp {} "$stage/" \;
    [ -d "$(dirname "$app")/player" ] && cp -r "$(dirname "$app")/player" "$stage/"
    echo "package.sh: with the desktop program $app" >&2
  else
    echo "package.sh: no $app_name in $windows_build/app; packaging pellucid-cli.exe alone" >&2
  fi
  # Windows' own line ends, for Notepad and its kind.
  sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
  sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$root/packaging/windows/readme.txt" > "$stage/readme.txt"

  # The installer's file lists, from the staged folder: each file installed
  # into its folder; removed in the same order, then the folders, deepest
  # first (removed only when empty).
  files="$build/windows/files.nsh"
  {
    local file folder current=
    echo '!macro PellucidInstallFiles'
    while IFS= read -r file; do
      folder=$(dirname "$file")
      if [ "$folder" != "$current" ]; then
        current=$folder
        echo "  SetOutPath \"\$INSTDIR$(nsis_path "${folder#.}")\""
      fi
      echo "  File \"$(nsis_text "$stage/${file#./}")\""
    done < <(cd "$stage" && find . -type f | LC_ALL=C sort)
    echo '!macroend'
    echo '!macro PellucidRemoveFiles'
    while IFS= read -r file; do
      echo "  Delete \"\$INSTDIR$(nsis_path "${file#.}")\""
    done < <(cd "$stage" && find . -type f | LC_ALL=C sort)
    while IFS= read -r folder; do
      echo "  RMDir \"\$INSTDIR$(nsis_path "${folder#.}")\""
    done < <(cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r)
    echo '!macroend'
  } > "$files"

  rm -f "$build/pellucid-setup.exe" "$build/pellucid-windows.zip"
  local defines=(-DVERSION="$version" -DOUTFILE="$build/pellucid-setup.exe" -DFILES="$files"
                 -DSIZE_KB="$(du -sk "$stage" | cut -f1)")
  [ -n "$app" ] && defines+=(-DAPP)
  makensis -V2 -WX "${defines[@]}" "$root/packaging/windows/pellucid.nsi" >&2
  # The zip holds the folder Pellucid, its files dated by the last commit so
  # that the same sources give the same zip.
  local date
  date=$(git -C "$root" log -1 --format=%ci 2>/dev/null || date -u '+%F %T +0000')
  (cd "$build/windows" && find Pellucid -type f | LC_ALL=C sort > list &&
     cmake -E tar cf "$build/pellucid-windows.zip" --format=zip --mtime="$date" --files-from=list)
  for package in "$build/pellucid-setup.exe" "$build/pellucid-windows.zip"; do
    echo "$package ($(du -h "$package" | cut -f1))"
  done
  if [ "$check" = yes ]; then
    bash "$root/scripts/check-windows-package.sh" "$build/pellucid-setup.exe" "$build/pellucid-windows.zip"
  fi
}

# Text as NSIS reads it, "$" doubled; and a path inside the installation
# folder, with "\" between names.
nsis_text() { echo "${1//\$/\$\$}"; }
nsis_path() { local path; path=$(nsis_text "$1"); echo "${path//\//\\}"; }

if [ "$windows" = yes ]; then
  windows_packages
  exit 0
fi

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
