# Sourced by the tests of the set forms after testlib.sh: runs the program
# without a display, standard input from $work/in (empty unless written),
# and checks a form's answer (expect), its refusal (refused) or its JSON (json).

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

# json ARGUMENTS...: the form with --json, its output read back by Python,
# laid out as json.dumps(indent=2) writes it, and $JSON_CHECK (an expression
# in v, the value) true.
json() {
  run "$@" --json
  ((status <= 1)) || fail "json $*: exit $status: $(cat "$work/err")"
  python3 - "$work/out" "$JSON_CHECK" <<'PY' || fail "json $*"
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
value = json.loads(text)
# The layout is json.dumps(indent=2)'s, so that a reader sees it as usual;
# control characters are escaped as \u00XX, which Python shortens.
import re
layout = json.dumps(value, indent=2, ensure_ascii=False) + "\n"
layout = re.sub(r'\\([nrtbf])', lambda m: "\\u%04x" % ord(json.loads('"\\' + m.group(1) + '"')), layout)
assert text == layout, text
assert eval(sys.argv[2], {"v": value}), (sys.argv[2], value)
PY
}
