#!/usr/bin/env bash
# Runs the README's GNU parallel recipe (the block after its "recipe: GNU
# parallel" marker) with two job slots on this machine instead of machines
# reached by ssh, over a few copies of the sample projector, and checks it
# against one run of pellucid-cli over the same list: the same sorted
# `list --jsonl` lines, the same files, the same sorted manifest lines.
# Usage: parallel_recipe_test.sh README PELLUCID_CLI SAMPLE_PROJECTOR
# Exits 77 (skipped) when GNU parallel is not installed.
set -euo pipefail
readme=$(realpath "$1") cli=$(realpath "$2") sample=$(realpath "$3")

if ! command -v parallel > /dev/null; then
  echo "parallel_recipe_test.sh: skipped: GNU parallel is not installed (Debian package parallel)"
  exit 77
fi
recipe_output=/dev/null
fail() {
  echo "parallel_recipe_test.sh: $*" >&2
  [ -s "$recipe_output" ] && { echo "The recipe's output:"; cat "$recipe_output"; } >&2
  exit 1
}

# The recipe: the indented lines after the marker, up to the first line that
# is neither indented nor empty.
recipe=$(awk '/<!-- recipe: GNU parallel/ { found = 1; next }
              found && /^    / { print substr($0, 5); started = 1; next }
              found && started && !/^$/ { exit }' "$readme")
[ -n "$recipe" ] || fail "no recipe after the marker in $readme"
[[ $(head -n 1 <<< "$recipe") == archive=* ]] || fail "the recipe no longer starts with archive=..."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work=$tmp/work
mkdir -p "$work/archive/disc 1" "$work/archive/disc 2"
cp "$sample" "$work/archive/demo.exe"
# Both want the folder "game"; with three shares they are in shares 1 and 2,
# so only a choice of folders over the whole list gives the second "game (2)"
# in its share as in one run.
cp "$sample" "$work/archive/disc 1/game.exe"
cat "$sample" "$sample" > "$work/archive/disc 1/game.dat"
cp "$sample" "$work/archive/disc 2/new"$'\n'"line.exe"
cp "$sample" "$work/archive/disc 2/d"$'\xe9'"mo.exe"
cp "$sample" "$work/archive/disc 2/intro.exe"
echo "no movie here" > "$work/archive/readme.txt"
# A Mac bundle: one input, listed by the recipe's find as its folder.
mkdir -p "$work/archive/disc 2/Game.app/Contents/Resources"
"$cli" extract -q --exact -o "$tmp/sample-movies" "$sample" > /dev/null
cp "$tmp/sample-movies/"*"[0].swf" "$work/archive/disc 2/Game.app/Contents/Resources/movie.swf"
# The single run gets a copy of the same archive, to be found by the same
# relative names.
mkdir "$tmp/single"
cp -a "$work/archive" "$tmp/single/archive"

# pellucid-cli as the machines would find it on their PATH.
mkdir "$tmp/bin"
ln -s "$cli" "$tmp/bin/pellucid-cli"
export PATH=$tmp/bin:$PATH
# "archive" relative to the working folder: the shares of these names are
# fixed, whatever the temporary folder is.
script="archive=archive work='$work' machines=2/: shares=3
$(tail -n +2 <<< "$recipe")"
# The shares' own statuses are checked in the job logs below.
recipe_output=$tmp/recipe.out
(cd "$tmp" && bash -c "$script") > "$recipe_output" 2>&1 || true

for log in list extract; do
  [ -f "$work/$log.log" ] || fail "no job log $log.log: the recipe did not run"
  # Exitval is the 7th column; 0 or 1 (a share without movies), never 2.
  statuses=$(awk -F'\t' 'NR > 1 { print $7 }' "$work/$log.log" | sort | tr '\n' ' ')
  [ "$statuses" = "0 0 1 " ] || fail "$log: the shares ended with $statuses, not 0 0 1"
done

(cd "$tmp/single" && pellucid-cli list --jsonl --files-from ../work/list -0 > movies.jsonl) ||
  fail "the single list run failed"
(cd "$tmp/single" && pellucid-cli extract --files-from ../work/list -0 -o movies \
  --manifest manifest.jsonl > /dev/null) || fail "the single extract run failed"

[ "$(wc -l < "$work/movies.jsonl")" -eq 8 ] || fail "the shares listed $(wc -l < "$work/movies.jsonl") inputs, not 8"
diff <(sort "$work/movies.jsonl") <(sort "$tmp/single/movies.jsonl") ||
  fail "the shares' listings differ from the single run's"
diff -r "$work/movies" "$tmp/single/movies" || fail "the shares wrote other files than the single run"
[ -d "$work/movies/archive/disc 1/game (2)" ] || fail "no folder \"game (2)\""
cmp "$work/movies/archive/disc 2/Game/Game[0].swf" \
  "$work/archive/disc 2/Game.app/Contents/Resources/movie.swf" || fail "the bundle's movie differs"
diff <(sort "$work/manifest.jsonl") <(sort "$tmp/single/manifest.jsonl") ||
  fail "the shares' manifests differ from the single run's"
[ "$(wc -l < "$work/manifest.jsonl")" -eq 15 ] || fail "the manifests hold $(wc -l < "$work/manifest.jsonl") movies, not 15"
echo "parallel_recipe_test.sh: 3 shares on 2 job slots give what one run gives"
