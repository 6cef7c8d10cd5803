#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
# Tests and benchmarks need packages that only scripts/test.sh installs.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DYONAMIRU_BUILD_BENCHMARKS=OFF
cmake --build build --parallel "$(nproc)" --target yonamiru
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/app/yonamiru, but there is no display to show it on: run this command in a graphical desktop session, or on a virtual one with 'xvfb-run -a bash scripts/run.sh' (Debian package xvfb)." >&2
  exit 1
fi
exec build/app/yonamiru
