#!/usr/bin/env bash
# Retakes the README's screenshots: the window after Calculate on its initial
# inputs, at scale 1 and at scale 2. Needs a built program (scripts/run.sh or
# scripts/test.sh) plus xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

shoot() { # OUTPUT [ENVIRONMENT...]
  local output=$1
  shift
  xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    output=$1; shift
    env "$@" build/ui/yonamiru & pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^ヨナミル$" | head -n 1)
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers alt+r
    sleep 0.5
    import -window "$window" "$output"
    kill "$pid"' _ "$output" "$@"
  echo "wrote $output"
}

mkdir -p docs
shoot docs/screenshot.png QT_SCALE_FACTOR=1
shoot docs/screenshot-scale2.png QT_SCALE_FACTOR=2
