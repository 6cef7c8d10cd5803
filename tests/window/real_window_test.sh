#!/usr/bin/env bash
# Drives the built program in a real X window with real key events.
#   real_window_test.sh PROGRAM accelerators   Alt+R, then Alt+E; checks the window is centred
#   real_window_test.sh PROGRAM typing         24 digits, Return, then Alt+E
#   real_window_test.sh PROGRAM framed         as accelerators, but under a window manager,
#                                              centred frame included, closed by Alt+F4
# Needs a display of its own without a window manager (run it under xvfb-run).
set -euo pipefail
program=$1
scenario=$2

helpers=()
trap 'kill "${helpers[@]}" "${pid:-}" 2>/dev/null || true' EXIT
if [ "$scenario" = framed ]; then
  openbox &
  helpers+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

"$program" &
pid=$!

# Whether the window, frame included, stands in the middle of the screen.
centred() {
  local X Y WIDTH HEIGHT SCREEN WINDOW left right top bottom screen_width screen_height
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # The frame's left, right, top and bottom widths, none without a window manager.
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)/\1 \2 \3 \4/p')
  left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
  read -r screen_width screen_height < <(xdotool getdisplaygeometry)
  local outer_x=$((X - left)) outer_y=$((Y - top))
  local outer_width=$((WIDTH + left + right)) outer_height=$((HEIGHT + top + bottom))
  local expected_x=$(((screen_width - outer_width) / 2)) expected_y=$(((screen_height - outer_height) / 2))
  echo "window ${WIDTH}x$HEIGHT, ${outer_width}x$outer_height framed, at $outer_x,$outer_y;" \
       "centred on ${screen_width}x$screen_height is $expected_x,$expected_y"
  [ "$scenario" != framed ] || ((top > 0)) || return 1
  ((WIDTH == 358 && HEIGHT == 519 && outer_x >= expected_x - 1 && outer_x <= expected_x + 1 &&
    outer_y >= expected_y - 1 && outer_y <= expected_y + 1))
}

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ヨナミル$' | head -n 1)
echo "window $window found"
xdotool windowfocus --sync "$window"

case "$scenario" in
  accelerators|framed)
    # A window manager frames the window after it is shown and the program
    # then corrects its place once: allow it a moment.
    for _ in $(seq 50); do
      centred "$window" && break
      sleep 0.1
    done
    centred "$window" || { echo "FAIL: window not centred" >&2; exit 1; }
    # The icon the title bar and the taskbar show, in both its sizes.
    icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    echo "icons: $icons"
    [[ $icons == *"Icon (32 x 32)"* && $icons == *"Icon (16 x 16)"* ]] ||
      { echo "FAIL: the window does not carry the 32 and 16 pixel icons" >&2; exit 1; }
    xdotool key --clearmodifiers alt+r
    ;;
  typing)
    for digit in $(echo 192168000001255255255000 | grep -o .); do xdotool key "$digit"; done
    xdotool key Return
    ;;
  *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac

sleep 0.5 # let the calculation's click animation finish before leaving
if [ "$scenario" = framed ]; then
  xdotool key --clearmodifiers alt+F4 # the window manager's close
else
  xdotool key --clearmodifiers alt+e
fi

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$pid" || status=$?
echo "program exited with $status"
exit "$status"
