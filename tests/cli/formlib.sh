# Sourced by the tests of the set forms after testlib.sh: runs the program
# without a display, standard input from $work/in (empty unless written),
# and checks a form's answer (expect) or its refusal (refused).

: >"$work/in"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuch LC_ALL=C.UTF-8 "$program" "$@" \
    >"$work/out" 2>"$work/err" <"$work/in"
  status=$?
}

# expect NAME STATUS EXPECTED_OUTPUT ARGUMENTS...: the exit code and the
# whole of standard output; nothing on standard error where the code is 0,
# unless NOTED is set (--reduce says what it added).
expect() {
  local name=$1 want=$2 output=$3
  shift 3
  run "$@"
  ((status == want)) || fail "$name: exit $status, not $want: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$output" ] || fail "$name: output
$(cat "$work/out")
not
$output"
  if ((want == 0)) && [ -z "${NOTED-}" ]; then [ ! -s "$work/err" ] || fail "$name: wrote to standard error: $(cat "$work/err")"; fi
}

# refused NAME STATUS NAMES ARGUMENTS...: the code, nothing on standard
# output, one line on standard error naming the text.
refused() {
  local name=$1 want=$2 names=$3
  shift 3
  run "$@"
  ((status == want)) || fail "$name: exit $status, not $want"
  [ ! -s "$work/out" ] || fail "$name: wrote to standard output: $(head -c 300 "$work/out")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: not one line on standard error: $(cat "$work/err")"
  grep -qF -- "$names" "$work/err" || fail "$name: the message does not name '$names': $(cat "$work/err")"
}
