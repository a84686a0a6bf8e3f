#!/usr/bin/env bash
# Checks the Windows packages under Wine, in a Wine prefix of its own that
# is removed afterwards: the installer, run silently (/S), installs the
# files of the portable zip plus its uninstaller, the Start-menu folder and
# the Uninstall key, and the installed pellucid-cli.exe runs; the
# uninstaller, run silently as the Uninstall key says, leaves the prefix's
# files and HKCU keys as they were before the install, except the settings
# of another program in the desktop program's settings key (planted before
# the uninstall, with the desktop program's own), which stay.
# Skips, saying why, without Wine or makensis.
# Usage: scripts/check-windows-package.sh [SETUP.exe [ZIP]]
#        (default: what `scripts/package.sh windows` writes in build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=${1:-$root/build/package/pellucid-setup.exe}
zip=${2:-$root/build/package/pellucid-windows.zip}

say() { echo "check-windows-package.sh: $*" >&2; }
fail() { say "$*"; exit 1; }
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
if [ ! -x "$wine" ]; then say "skipped: no Wine (install wine64: scripts/deps.sh windows)"; exit 0; fi
if ! command -v makensis >/dev/null; then say "skipped: no makensis (install nsis: scripts/deps.sh windows)"; exit 0; fi
for file in "$setup" "$zip"; do
  [ -f "$file" ] || { say "$file is missing; build it first: scripts/package.sh windows"; exit 2; }
done
version=$(sed -n 's/^project(Pellucid VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko to offer, and no Linux menu entries for the shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

# Until every program of the prefix has ended, the uninstaller's copy of
# itself included (it runs from the temporary folder after the uninstaller
# it was started by has returned), and the registry is saved. A limit only
# a hung program reaches.
settle() {
  timeout 300 "$wineserver" -w || fail "Wine's programs did not end within 5 minutes ($1)"
}
# A Windows program, its output's line ends made Linux's; one still running
# after 5 minutes (a dialog waiting for nobody) is ended and fails.
run() { timeout 300 "$wine" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# The prefix as the install and uninstall may change it: its files, and the
# current user's registry keys (a key without values is written to user.reg
# only when it has no subkeys either, so a key left is seen all the same),
# Wine's own (Software\Wine) aside: Wine may note things there itself.
snapshot_files() { (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort); }
snapshot_keys() {
  grep '^\[' "$WINEPREFIX/user.reg" | grep -vF '[Software\\Wine\\' | sed 's/\] [0-9]*$/]/' | LC_ALL=C sort
}

run wineboot -i >/dev/null
settle "making the prefix"
snapshot_files > "$work/files-before"
snapshot_keys > "$work/keys-before"

cp "$setup" "$work/pellucid-setup.exe"
run "$work/pellucid-setup.exe" /S || fail "the installer failed (status $?)"
settle "installing"

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pellucid'
value() {  # KEY NAME: the value, empty when it or its key is missing
  run reg query "$1" /v "$2" | sed -n "s/^ *$2 *REG_[A-Z]* *//p"  || true
}
location=$(value "$uninstall_key" InstallLocation)
[ -n "$location" ] || fail "no $uninstall_key with an InstallLocation after the install"
case "$location" in
  *'\AppData\Local\Programs\Pellucid') ;;
  *) fail "installed in $location, not in the user's programs folder" ;;
esac
[ "$(value "$uninstall_key" QuietUninstallString)" = "\"$location\\uninstall.exe\" /S" ] ||
  fail "the Uninstall key's QuietUninstallString is not the installed uninstaller with /S"
installed=$(run winepath -u "$location")
installed=${installed%/}

# The installed files: the portable zip's, plus the uninstaller.
mkdir "$work/portable"
(cd "$work/portable" && cmake -E tar xf "$zip")
[ -f "$work/portable/Pellucid/pellucid-cli.exe" ] || fail "the zip holds no Pellucid/pellucid-cli.exe"
[ -f "$installed/Languages/Languages.xml" ] || fail "no Languages/Languages.xml beside the programs"
[ -f "$installed/uninstall.exe" ] || fail "no uninstall.exe in $installed"
diff -r --exclude=uninstall.exe "$work/portable/Pellucid" "$installed" >&2 ||
  fail "the installed files differ from the zip's"
menu=$(find "$WINEPREFIX/drive_c/users" -type d -path '*/Start Menu/Programs/Pellucid')
[ -f "$menu/Uninstall Pellucid.lnk" ] && [ -f "$menu/Pellucid readme.lnk" ] ||
  fail "the Start-menu folder lacks its shortcuts"
if [ -f "$installed/pellucid.exe" ] && [ ! -f "$menu/Pellucid.lnk" ]; then
  fail "no Start-menu shortcut to pellucid.exe"
fi
got=$(run "$installed/pellucid-cli.exe" --version) || fail "the installed pellucid-cli.exe failed"
[ "$got" = "pellucid-cli $version" ] || fail "the installed pellucid-cli.exe says '$got'"

# Settings as the desktop program leaves them: its own profile, and one
# named after the maker's program 6.1 that this program shares (its
# Lang.type and its subkey Other are not Pellucid's).
company='HKCU\Software\Ardentis'
for profile in 'Velmora Marrowind' 'Velmora Marrowind 6.1'; do
  run reg add "$company\\$profile" /v Lang.name /d English /f >/dev/null
  run reg add "$company\\$profile\\Window" /v Geometry /d 01d9d0cb /f >/dev/null
  run reg add "$company\\$profile\\Import" /v LastFolder /d 'C:\games' /f >/dev/null
  run reg add "$company\\$profile\\Extract" /v ExactCopies /d 1 /f >/dev/null
done
run reg add "$company\\Velmora Marrowind\\Preview" /v Enabled /d 0 /f >/dev/null
run reg add "$company\\Velmora Marrowind 6.1" /v Lang.type /d en /f >/dev/null
run reg add "$company\\Velmora Marrowind 6.1\\Other" /v Kept /d 1 /f >/dev/null
settle "writing the settings"

# As Windows uninstalls it; the uninstaller returns once its copy in the
# temporary folder has started, which settle() waits for.
uninstaller=$(run winepath -u "$location\\uninstall.exe")
run "$uninstaller" /S || fail "the uninstaller failed (status $?)"
settle "uninstalling"

[ ! -e "$installed" ] || fail "$installed is still there"
# The uninstaller's copy of itself stays in the temporary folder: it asks
# Windows to delete it and its folder at the next start. (Wine, which counts
# a new server as a start, deletes the copy but keeps the folder.)
snapshot_files | grep -Ev '/Temp/~nsu[^/]*\.tmp(/Un\.exe)?$' > "$work/files-after" || true
pending=$(grep -a '^"PendingFileRenameOperations"' "$WINEPREFIX/system.reg" | tr -s '\\' / || true)
while IFS= read -r copy; do
  [[ $pending == *"/Temp/${copy#*/Temp/}"* ]] ||
    fail "the uninstaller left $copy without asking to delete it at the next start"
done < <(find "$WINEPREFIX/drive_c/users" -path '*/Temp/~nsu*.tmp*')
diff "$work/files-before" "$work/files-after" >&2 ||
  fail "the uninstall left files otherwise than they were (> what is left, < what is gone)"

[ "$(value "$company\\Velmora Marrowind 6.1" Lang.type)" = en ] &&
  [ "$(value "$company\\Velmora Marrowind 6.1" Lang.name)" = English ] &&
  [ "$(value "$company\\Velmora Marrowind 6.1\\Other" Kept)" = 1 ] ||
  fail "the uninstaller removed settings of another program"
settle "reading the settings"
{
  cat "$work/keys-before"
  printf '%s\n' '[Software\\Ardentis\\Velmora Marrowind 6.1]' \
    '[Software\\Ardentis\\Velmora Marrowind 6.1\\Other]'
} | LC_ALL=C sort > "$work/keys-expected"
snapshot_keys > "$work/keys-after"
diff "$work/keys-expected" "$work/keys-after" >&2 ||
  fail "the uninstall left registry keys otherwise than they were (> what is left, < what is gone)"
say "the installer installs the zip's $(find "$work/portable/Pellucid" -type f | wc -l) files, the Start-menu folder and the Uninstall key; the uninstaller removes them all, and Pellucid's settings"
