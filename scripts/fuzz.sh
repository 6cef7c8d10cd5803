#!/usr/bin/env bash
# Builds the fuzz targets of the calculation core with clang, ASan and UBSan in
# build-fuzz, replays each target's stored corpus (tests/fuzz/corpus) and fuzzes
# each for a short bounded time (YONAMIRU_FUZZ_SECONDS, 10 s). Fails on any
# finding; the input that reproduces it stays under build-fuzz/tests/fuzz/<target>/.
# scripts/fuzz-long.sh fuzzes longer and keeps new inputs in the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
# Without clang the test command would pass without fuzzing at all.
if ! command -v clang++-14 >/dev/null; then
  echo "fuzz.sh: clang++-14 is missing (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DYONAMIRU_FUZZ=ON \
    -DYONAMIRU_BUILD_UI=OFF -DYONAMIRU_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz --parallel "$(nproc)"
ctest --test-dir build-fuzz -R '^fuzz_' --output-on-failure --parallel "$(nproc)"
