# Sourced by the command's shell tests: `source testlib.sh PROGRAM`.
# Sets program, a work folder removed on exit, fail to count a failure and
# say it, and finish to end with the count.
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL [$*]" >&2; failures=$((failures + 1)); }

finish() {
  if ((failures)); then
    echo "$failures failures" >&2
    exit 1
  fi
  echo "all passed"
}
