#!/usr/bin/env bash
# Without any display the program must end at once with code 1 and one
# sentence on standard error, never with an abort.
set -uo pipefail
program=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$errors"
status=$?
cat "$errors"
if [ "$status" -ne 1 ]; then
  echo "FAIL: exit code $status, expected 1" >&2
  exit 1
fi
if [ "$(grep -c . "$errors")" -ne 1 ]; then
  echo "FAIL: expected exactly one line on standard error" >&2
  exit 1
fi
