#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the core's fuzz targets on
# their stored corpus and for a short bounded time, and last the plain build,
# whose benchmarks run once each as a smoke test and whose CTest summary ends
# the output; between them the window's code is built with clang. Fails on
# any failing test or sanitizer report. A test whose tool is missing is
# skipped, saying why.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh test

# Benchmarks measure the plain build only; here they would be built for nothing.
# A sanitized process takes longer to start and to check for leaks at its end
# than a hundred test cases take to run, so here each test executable runs
# all its cases in one process.
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DYONAMIRU_BUILD_BENCHMARKS=OFF \
    -DYONAMIRU_TEST_CASES_APART=OFF \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
    -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
cmake --build build-sanitize --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitize.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"

scripts/fuzz.sh

# The window's code built once with clang as well, warnings as errors, so
# that nothing only GCC accepts comes back into it.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang -DBUILD_TESTING=OFF -DYONAMIRU_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS=-Werror
cmake --build build-clang --parallel "$jobs" --target yonamiru_ui yonamiru-window

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DYONAMIRU_BUILD_BENCHMARKS=ON
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"
