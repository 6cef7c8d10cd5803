#!/usr/bin/env bash
# The program under a real Wayland compositor, headless weston, driven through
# the accessibility bus (tests/window/wayland_drive.py).
#   wayland_test.sh PROGRAM calculate     QT_QPA_PLATFORM=wayland: starts, 計算 computes,
#                                         an emptied field gives the error box, 終了 exits 0
#   wayland_test.sh PROGRAM address       the same, started as `PROGRAM 10.42.8.0/22`
#   wayland_test.sh PROGRAM prefers-x11   with X11 beside Wayland (run it under tests/window/xvfb.sh):
#                                         the window takes X11, unless Wayland is asked for
# Skipped (77) where weston, dbus-run-session or Python's pyatspi is missing.
set -uo pipefail
program=$1
scenario=$2
here=$(cd "$(dirname "$0")" && pwd)

command -v weston >/dev/null || { echo "SKIP: weston is missing (package weston)"; exit 77; }
command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is missing (package dbus-daemon)"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "SKIP: Python's pyatspi is missing (package python3-pyatspi)"; exit 77; }

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
compositor=
cleanup() {
  [ -z "$compositor" ] || { kill "$compositor" 2>/dev/null; wait "$compositor" 2>/dev/null; }
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

weston --backend=headless-backend.so --use-pixman --socket=yonamiru-test --idle-time=0 \
  >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/yonamiru-test" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/yonamiru-test" ] || { echo "FAIL: weston did not start:" >&2; cat "$XDG_RUNTIME_DIR/weston.log" >&2; exit 1; }
export WAYLAND_DISPLAY=yonamiru-test
# Under the sanitizers: a leak inside a library that Mesa has unloaded has
# no frame a suppression can name unless the stack is unwound in full, which
# finds Mesa's EGL below it.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
# Qt offers its accessibility tree only to a session that asks for it, as
# a screen reader's does.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Runs the program (arguments after --) with the driver's scenario in one
# session bus of its own; the program's exit code must be 0.
drive() {
  local driver=$1
  shift
  dbus-run-session -- bash -c '
    "$@" & pid=$!
    timeout 60 /usr/bin/python3 "'"$here"'/wayland_drive.py" "'"$driver"'" || { kill $pid; exit 1; }
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    status=0; wait $pid || status=$?
    echo "program exited with $status"; exit $status' drive "$@" 2> >(grep -v '^dbus-daemon\|^SpiRegistry' >&2)
}

case "$scenario" in
  calculate) (unset DISPLAY; export QT_QPA_PLATFORM=wayland; drive calculate "$program") ;;
  address) (unset DISPLAY; export QT_QPA_PLATFORM=wayland; drive address "$program" 10.42.8.0/22) ;;
  prefers-x11)
    [ -n "${DISPLAY:-}" ] || { echo "FAIL: prefers-x11 needs an X display (run it under tests/window/xvfb.sh)" >&2; exit 1; }
    unset QT_QPA_PLATFORM
    # As a Wayland session says, which makes Qt itself choose Wayland.
    export XDG_SESSION_TYPE=wayland
    "$program" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ヨナミル$' | head -n 1)
    [ -n "$window" ] || { echo "FAIL: with X11 beside Wayland the window is not on X11" >&2; kill $pid; exit 1; }
    echo "window $window on X11"
    xdotool windowfocus --sync "$window" key --clearmodifiers alt+e
    wait $pid || { echo "FAIL: the program did not exit with 0" >&2; exit 1; }
    # Asked for, Wayland stands, by the variable or by the option.
    for chosen in "env QT_QPA_PLATFORM=wayland $program" "$program -platform wayland"; do
      dbus-run-session -- bash -c '
        $1 & pid=$!
        timeout 60 /usr/bin/python3 "$2/wayland_drive.py" present || { kill $pid; exit 1; }
        if xdotool search --onlyvisible --name "^ヨナミル$" >/dev/null; then
          echo "FAIL: $1 put the window on X11" >&2; kill $pid; exit 1; fi
        kill $pid; echo "$1: on Wayland, not on X11"' check "$chosen" "$here" \
        2> >(grep -v '^dbus-daemon\|^SpiRegistry' >&2) || exit 1
    done
    ;;
  *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac
