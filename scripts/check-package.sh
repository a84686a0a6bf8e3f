#!/usr/bin/env bash
# Checks a built Debian package (run by scripts/package.sh --check; as root):
#  1. lintian shows no error; the desktop entry passes desktop-file-validate
#     and the AppStream metainfo passes appstreamcli validate;
#  2. on a fresh Debian 12 root (debootstrap --variant=minbase), apt-get
#     installs the package with what it depends on; pellucid-cli lists the
#     sample projector's movies; pellucid opens its window on a virtual
#     display, with the preview player and the language catalogue found in
#     /usr/share/pellucid.
# Downloaded packages are kept in build/package/check-cache for the next run;
# the root itself is made anew each time and removed at the end.
#   bash scripts/check-package.sh DEB SAMPLE_PROJECTOR
# PELLUCID_DEBIAN_MIRROR overrides the mirror read from /etc/apt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:?package file}")
sample=$(realpath "${2:?sample projector}")
if [ "$(id -u)" -ne 0 ]; then
  echo "check-package: making and entering a Debian root needs root; run as root" >&2
  exit 1
fi
"$root/scripts/deps.sh" lintian desktop-file-utils appstream debootstrap xvfb xdotool imagemagick
cache="$root/build/package/check-cache"
report="$root/build/package/check"
mkdir -p "$cache/debootstrap" "$cache/apt/partial" "$report"
work=$(mktemp -d /tmp/pellucid-check-XXXXXX)
target="$work/root"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for mount in tmp/.X11-unix var/cache/apt/archives dev/shm dev sys proc; do
    mountpoint -q "$target/$mount" 2>/dev/null && umount -l "$target/$mount"
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
step() { echo "== $*" >&2; }

step "lintian"
lintian --fail-on error "$deb" | tee "$report/lintian.txt"
dpkg-deb -x "$deb" "$work/contents"
step "desktop-file-validate"
desktop-file-validate "$work/contents/usr/share/applications/pellucid.desktop"
step "appstreamcli validate (no network here: addresses are not fetched)"
appstreamcli validate --no-net "$work/contents"/usr/share/metainfo/*.metainfo.xml

# The mirror this machine's apt uses (deb822 "URIs:" or a one-line "deb" entry).
mirror=${PELLUCID_DEBIAN_MIRROR:-$(
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    sed -n 's#^URIs:[[:space:]]*\([^[:space:]]*/debian/\?\)$#\1#p' | head -n 1)}
[ -n "$mirror" ] || mirror=$(sed -n 's#^deb[[:space:]]\+\(http[^[:space:]]*\)[[:space:]]\+bookworm[[:space:]].*#\1#p' \
  /etc/apt/sources.list 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
step "debootstrap bookworm from $mirror"
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$target" "$mirror" \
  >"$report/debootstrap.log" || { tail -n 20 "$report/debootstrap.log" >&2; exit 1; }
# Updates and security fixes, as on an installed system (the package's
# dependencies were computed against an up-to-date build machine).
security=${mirror%/debian*}/debian-security
[ "$mirror" = "${mirror%/debian*}" ] && security=http://deb.debian.org/debian-security
cat >"$target/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES

mount -t proc proc "$target/proc"
mount -t sysfs sys "$target/sys"
# The root's own /dev/shm must not reach the machine's through a shared mount.
mount --bind /dev "$target/dev"
mount --make-private "$target/dev"
mount -t tmpfs shm "$target/dev/shm"
mount --bind "$cache/apt" "$target/var/cache/apt/archives"
in_root() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$sample" "$target/tmp/"
in_root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$1"' \
  sh "$(basename "$deb")" >"$report/apt-get.log" 2>&1 || { tail -n 30 "$report/apt-get.log" >&2; exit 1; }
grep -E '^(Need to get|After this operation)' "$report/apt-get.log" >&2 || true

step "pellucid-cli list $(basename "$sample")"
in_root pellucid-cli list "/tmp/$(basename "$sample")"
in_root test -s /usr/share/man/man1/pellucid-cli.1.gz

step "pellucid on a virtual display"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$report/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
mkdir -p "$target/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$target/tmp/.X11-unix"
start_pellucid() {  # start_pellucid LOG: the program's pid in $program
  chroot "$target" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    pellucid "/tmp/$(basename "$sample")" >"$report/$1" 2>&1 &
  program=$!
}
first_window() {  # the first window of $program to show, or nothing
  timeout 120 xdotool search --sync --onlyvisible --pid "$program" | head -n 1 || true
}
fail() { echo "check-package: $*" >&2; exit 1; }

start_pellucid pellucid.log
window=$(first_window)
[ -n "$window" ] || { cat "$report/pellucid.log" >&2; fail "no window of pellucid appeared"; }
main_title=$(xdotool getwindowname "$window")
echo "window: $main_title"
# The browser engine's helper starts only when the player's files were found.
for _ in $(seq 300); do
  pgrep -P "$program" -f QtWebEngineProcess >/dev/null && break
  sleep 0.2
done
pgrep -P "$program" -f QtWebEngineProcess >/dev/null ||
  fail "the preview player did not start (its files not found in /usr/share/pellucid/player?)"
echo "the preview player started"
# A window that has been painted is more than one colour.
for _ in $(seq 120); do
  import -window "$window" "$report/window.png"
  [ "$(convert "$report/window.png" -format %k info:)" -gt 1 ] && break
  sleep 0.5
done
xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && { kill "$program"; fail "pellucid did not close on Esc"; }
wait "$program" || { cat "$report/pellucid.log" >&2; fail "pellucid ended with an error"; }
echo "closed on Esc"

# The catalogue is found in /usr/share/pellucid/Languages when the language
# it lists is chosen and that language's file is gone: the program then says
# so in a message box, which shows before the main window.
step "pellucid with a language chosen whose file is missing"
mkdir -p "$target/root/.config/Ardentis"
echo "Lang.name=English (translated)" >"$target/root/.config/Ardentis/Velmora Marrowind.ini"
rm "$target/usr/share/pellucid/Languages/English.txt"
start_pellucid pellucid-language.log
window=$(first_window)
title=$([ -n "$window" ] && xdotool getwindowname "$window" || true)
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ -n "$title" ] && [ "$title" != "$main_title" ] ||
  fail "no message about the missing language file (catalogue not found?); first window: '$title'"
echo "message box: $title"
echo "check-package: all checks passed (screenshot: $report/window.png)"
