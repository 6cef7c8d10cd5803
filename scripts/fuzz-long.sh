#!/usr/bin/env bash
# Fuzzes each target of the calculation core for longer than the test command
# does, from its stored corpus, and merges what adds coverage into
# tests/fuzz/corpus/<target> (libFuzzer's -merge=1), ready to be committed.
#   scripts/fuzz-long.sh [SECONDS [TARGET...]]
# SECONDS per target (default 600); TARGETs by name, as convert or run (default all).
# Fails on any finding and keeps the input that reproduces it in build-fuzz/long/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: $0 [SECONDS [TARGET...]]" >&2
  exit 2
fi

scripts/install-deps.sh test
command -v clang++-14 >/dev/null || { echo "fuzz-long.sh: clang++-14 is missing" >&2; exit 1; }
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DYONAMIRU_FUZZ=ON \
    -DYONAMIRU_BUILD_UI=OFF -DYONAMIRU_BUILD_BENCHMARKS=OFF
targets=("$@")
if ((${#targets[@]} == 0)); then
  for corpus in tests/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]/%/_fuzz}"

for target in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/$target
  work=build-fuzz/long/$target
  rm -rf "$work"
  mkdir -p "$work/new"
  echo "== $target: fuzzing for $seconds s from $(find "$corpus" -type f | wc -l) stored inputs"
  build-fuzz/tests/fuzz/${target}_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/" "$work/new" "$corpus"
  before=$(find "$corpus" -type f | wc -l)
  build-fuzz/tests/fuzz/${target}_fuzz -merge=1 -artifact_prefix="$work/" "$corpus" "$work/new"
  echo "== $target: $(($(find "$corpus" -type f | wc -l) - before)) new inputs merged into $corpus"
done
