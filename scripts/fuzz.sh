#!/usr/bin/env bash
# Builds the fuzz targets of the calculation core with clang, ASan and UBSan in
# build-fuzz and runs each for a bounded time. Fails on any finding; the input
# that reproduces it stays under build-fuzz/tests/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DYONAMIRU_FUZZ=ON \
    -DYONAMIRU_BUILD_UI=OFF -DYONAMIRU_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz --parallel "$(nproc)"
ctest --test-dir build-fuzz -R fuzz --output-on-failure
