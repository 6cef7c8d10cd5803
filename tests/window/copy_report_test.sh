#!/usr/bin/env bash
# The results report through the real clipboard, and a whole address pasted
# with the middle button from the X11 selection.
#   copy_report_test.sh PROGRAM
# Needs a display of its own without a window manager (run it under tests/window/xvfb.sh)
# and xclip.
set -euo pipefail
source "$(dirname "$0")/shown.sh"
program=$1

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

shown_window '^ヨナミル$' "$pid" || { echo "FAIL: the window was not shown" >&2; exit 1; }
window=$shown
xdotool windowfocus --sync "$window"

# The clipboard's text once it holds a line matching $1, or a failure.
report_with() {
  local text=
  for _ in $(seq 100); do
    text=$(xclip -o -selection clipboard 2>/dev/null || true)
    grep -Eq "$1" <<<"$text" && { printf '%s\n' "$text"; return 0; }
    sleep 0.1
  done
  echo "FAIL: the clipboard has no line matching '$1'; it holds:" >&2
  printf '%s\n' "$text" >&2
  return 1
}

# Calculate on the initial inputs, then copy the report with the key.
xdotool key --clearmodifiers alt+r
xdotool key --clearmodifiers ctrl+shift+c
report=$(report_with '^ホスト数 +254$')
printf '%s\n' "$report"
grep -Eq '^ネットワークアドレス +192\.168\.0\.0$' <<<"$report" || { echo "FAIL: network address" >&2; exit 1; }
grep -Eq '^サブネットマスク\(10進数\) +255\.255\.255\.0 \(/24\)$' <<<"$report" || { echo "FAIL: mask" >&2; exit 1; }
grep -Eq '^使用可能なホスト数 \(RFC 3021\) +254$' <<<"$report" || { echo "FAIL: usable hosts" >&2; exit 1; }
grep -Eq '^クラス +C$' <<<"$report" || { echo "FAIL: class" >&2; exit 1; }

# A whole address from the X11 selection, pasted into Edit1 with the middle
# button: the inputs are filled and calculated at once.
eval "$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left \([XY]\): *\(-\{0,1\}[0-9]*\)/\1=\2/p')"
printf '%s' $'10.42.8.0/22\n' | xclip -selection primary &
xclip_pid=$!
trap 'kill "$pid" "$xclip_pid" 2>/dev/null || true' EXIT
# xclip owns the selection only once it has started.
for _ in $(seq 100); do
  [ "$(xclip -o -selection primary 2>/dev/null || true)" = 10.42.8.0/22 ] && break
  sleep 0.1
done
xdotool mousemove $((X + 16 + 36)) $((Y + 32 + 10)) click 2
xdotool key --clearmodifiers ctrl+shift+c
report=$(report_with '^ホスト数 +1022$')
printf '%s\n' "$report"
grep -Eq '^IPアドレス +10\.42\.8\.0$' <<<"$report" || { echo "FAIL: pasted address" >&2; exit 1; }
grep -Eq '^ネットワークアドレス +10\.42\.8\.0$' <<<"$report" || { echo "FAIL: pasted network" >&2; exit 1; }
echo "PASS"
