#!/usr/bin/env bash
# Lets Windows programs under Wine show Chinese, Japanese and Korean text:
# Wine's own dialog fonts have no CJK characters, so without this the
# built-in Chinese texts come out as boxes. Each dialog font gets a font
# link (FontLink\SystemLink) to Noto Sans CJK from Debian's fonts-noto-cjk
# (scripts/deps.sh), which Wine then uses for the characters the font
# lacks. The link names the font file, so the file is also linked into the
# prefix's Fonts folder, where Wine finds it whatever fontconfig says.
# Running it again changes nothing; programs started afterwards read it.
# Usage: [WINEPREFIX=...] scripts/wine-cjk-font.sh
#   (by default the prefix of scripts/wine-desktop.sh,
#   build/windows/wine-desktop-prefix; one that does not exist yet is made)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

export WINEPREFIX=${WINEPREFIX:-$root/build/windows/wine-desktop-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
font_file=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
# Simplified Chinese first: its forms are the ones the Chinese texts want.
faces=("Noto Sans CJK SC" "Noto Sans CJK TC" "Noto Sans CJK JP" "Noto Sans CJK KR")
# The fonts Windows dialogs and message boxes are drawn with.
dialog_fonts=("MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Microsoft Sans Serif" "Segoe UI")

fail() { echo "wine-cjk-font.sh: $*" >&2; exit 1; }
[ -x "$wine" ] || fail "no Wine (install wine64: scripts/deps.sh windows)"
[ -f "$font_file" ] || fail "no $font_file (install fonts-noto-cjk: scripts/deps.sh)"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # As scripts/wine-run.sh makes it: without Mono and Gecko.
  WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i </dev/null >/dev/null 2>&1 \
    || fail "wineboot could not make the prefix $WINEPREFIX"
fi
fonts_dir="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts_dir"
ln -sf "$font_file" "$fonts_dir/$(basename "$font_file")"

# One REG_MULTI_SZ value per font, "file,face" entries; reg takes "\0"
# between them.
links=""
for face in "${faces[@]}"; do
  links+="${links:+\\0}$(basename "$font_file"),$face"
done
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for font in "${dialog_fonts[@]}"; do
  "$wine" reg add "$key" /v "$font" /t REG_MULTI_SZ /d "$links" /f </dev/null >/dev/null 2>&1 \
    || fail "could not set the font link of $font in $WINEPREFIX"
done
# The prefix's files get the links when its server ends.
echo "CJK font links set in $WINEPREFIX"
