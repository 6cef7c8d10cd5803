#!/usr/bin/env bash
# Drives the built program in a real X window with real key events.
#   real_window_test.sh PROGRAM accelerators   Alt+R, then Alt+E; checks the window is centred
#   real_window_test.sh PROGRAM typing         24 digits, Return, then Alt+E
# Needs a display without a window manager (run it under xvfb-run).
set -euo pipefail
program=$1
scenario=$2

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ヨナミル$' | head -n 1)
echo "window $window found"
xdotool windowfocus --sync "$window"

case "$scenario" in
  accelerators)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    expected_x=$(((screen_width - WIDTH) / 2))
    expected_y=$(((screen_height - HEIGHT) / 2))
    echo "window at $X,$Y size ${WIDTH}x$HEIGHT on ${screen_width}x$screen_height"
    if ((WIDTH != 358 || HEIGHT != 519 || X < expected_x - 1 || X > expected_x + 1 ||
         Y < expected_y - 1 || Y > expected_y + 1)); then
      echo "FAIL: window not centred at $expected_x,$expected_y" >&2
      exit 1
    fi
    xdotool key --clearmodifiers alt+r
    ;;
  typing)
    for digit in $(echo 192168000001255255255000 | grep -o .); do xdotool key "$digit"; done
    xdotool key Return
    ;;
  *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac

sleep 0.5 # let the calculation's click animation finish before leaving
xdotool key --clearmodifiers alt+e

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
trap - EXIT
status=0
wait "$pid" || status=$?
echo "program exited with $status"
exit "$status"
