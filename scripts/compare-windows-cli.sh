#!/usr/bin/env bash
# Runs the Windows command line under Wine beside the Linux one on the same
# inputs and fails when they differ: the movies, their facts and SHA-256 in
# `list --json`, the shares `list --shard K/N` takes, and the files
# `extract --exact -r` writes, byte for byte.
# The inputs: the bundled sample, a projector made of the real movies in
# ../shared/fixtures (when present), the real RAR archives there, the
# sample again under a name in three scripts, a Mac bundle of the sample's
# movies (as a folder, and zipped), and a Linux projector, in folders
# walked with -r.
# Usage: scripts/compare-windows-cli.sh [LINUX_CLI [WINDOWS_CLI]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_cli=${1:-$root/build/release/cli/pellucid-cli}
windows_cli=${2:-$root/build/windows/cli/pellucid-cli.exe}
sample=$root/build/release/sample/demo.exe
fixtures=$root/../shared/fixtures
for file in "$linux_cli" "$windows_cli" "$sample"; do
  [ -f "$file" ] || { echo "compare-windows-cli.sh: $file is missing; build it first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inputs/more"
cp "$sample" "$work/inputs/demo.exe"
cp "$sample" "$work/inputs/more/映画-Ωμέγα.exe"
# A Mac projector as a bundle folder and as the zip it travels in, and a
# Linux projector: an ELF program with the header and a movie appended.
"$linux_cli" extract -q --exact -o "$work/movies" "$sample" > /dev/null
resources="$work/inputs/more/ゲーム-Ωμέγα.app/Contents/Resources"
mkdir -p "$resources"
cp "$work/movies/demo[0].swf" "$resources/movie.swf"
cp "$work/movies/demo[1].swf" "$resources/level 2.swf"
(cd "$work/inputs/more" && cmake -E tar cf "$work/inputs/bundle.zip" --format=zip "ゲーム-Ωμέγα.app")
le64() {
  local i
  for i in 0 1 2 3 4 5 6 7; do printf "\\$(printf %03o $((($1 >> (8 * i)) & 255)))"; done
}
movie_size=$(stat -c %s "$work/movies/demo[1].swf")
{ cat /bin/true; le64 "$movie_size"; le64 $((0xFFFFFFFFFA123456)); cat "$work/movies/demo[1].swf"; } \
  > "$work/inputs/linux-game"
if [ -d "$fixtures/swf" ]; then
  # A stub, then every real movie one after the other, as a projector holds them.
  { head -c 4096 "$sample"; cat "$fixtures"/swf/*.swf; } > "$work/inputs/real-movies.exe"
  cp "$fixtures"/rar/*.rar "$work/inputs/more/"
else
  echo "compare-windows-cli.sh: $fixtures is absent; comparing on the sample only" >&2
fi

# Each program works in a copy of the inputs of its own; paths are
# relative, so only the separator tells the two systems' outputs apart.
mkdir -p "$work/linux" "$work/windows"
cp -r "$work/inputs" "$work/linux/"
cp -r "$work/inputs" "$work/windows/"
normalise() { sed -e 's|\\\\|/|g' -e 's|\\|/|g'; }
run_both() {
  local name=$1; shift
  (cd "$work/linux" && "$linux_cli" "$@") > "$work/$name.linux" || echo "exit $?" >> "$work/$name.linux"
  (cd "$work/windows" && "$root/scripts/wine-run.sh" "$windows_cli" "$@") > "$work/$name.windows" ||
    echo "exit $?" >> "$work/$name.windows"
  if ! diff <(normalise < "$work/$name.linux") <(normalise < "$work/$name.windows"); then
    echo "compare-windows-cli.sh: '$*' differs between Linux (<) and Windows (>)" >&2
    exit 1
  fi
}

run_both list list --json -r -j 1 inputs
# Machines of both systems splitting one batch must agree on the shares:
# a walked path is hashed with "\" as "/" on Windows.
for share in 1 2 3; do
  run_both "share-$share" list --jsonl -r -j 1 --shard "$share/3" inputs
done
run_both extract extract --exact -r -j 1 -o out inputs
if ! diff -r "$work/linux/out" "$work/windows/out"; then
  echo "compare-windows-cli.sh: the extracted files differ" >&2
  exit 1
fi
movies=$(grep -c '"index"' "$work/list.linux" || true)
files=$(find "$work/linux/out" -type f | wc -l)
echo "compare-windows-cli.sh: Linux and Windows agree on $movies movies, their facts and the bytes of $files files"
