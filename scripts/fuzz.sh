#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs one.
# Usage: scripts/fuzz.sh TARGET SECONDS [SEED_DIR...]
# The corpus grows in fuzz-corpus/TARGET; findings land in fuzz-out/TARGET.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?fuzz target}; seconds=${2:?seconds}; shift 2
"$root/scripts/deps.sh" clang libclang-rt-14-dev
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELLUCID_BUILD_FUZZ=ON -DPELLUCID_BUILD_TESTS=OFF -DPELLUCID_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "$target"
corpus="$root/fuzz-corpus/$target"; out="$root/fuzz-out/$target"
mkdir -p "$corpus" "$out"
exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
"$exe" -max_total_time="$seconds" -artifact_prefix="$out/" -rss_limit_mb=4096 \
  "$corpus" "$@"
