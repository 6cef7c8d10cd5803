#!/usr/bin/env bash
# The plan files' MIME type as the desktop's database takes it: the XML is
# compiled by update-mime-database (which refuses what it cannot read), a
# file is known by its name and, without one, by its first line, and the
# desktop entry opens the type.
#   mime_test.sh MIME_XML DESKTOP_ENTRY
set -euo pipefail
xml=${1:?usage: mime_test.sh MIME_XML DESKTOP_ENTRY}
entry=${2:?usage: mime_test.sh MIME_XML DESKTOP_ENTRY}
type=application/x-yonamiru-plan

command -v update-mime-database >/dev/null || { echo "SKIP: needs update-mime-database (package shared-mime-info)"; exit 77; }
command -v gio >/dev/null || { echo "SKIP: needs gio (package libglib2.0-bin)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/mime/packages"
cp "$xml" "$work/data/mime/packages/"
# Its warnings (an element it does not know, a bad pattern) fail the test too.
messages=$(XDG_DATA_HOME=$work/data update-mime-database "$work/data/mime" 2>&1)
[ -z "$messages" ] || { echo "$messages"; echo "FAIL: update-mime-database complained" >&2; exit 1; }

grep -qx "[0-9]*:$type:\*\.yplan" "$work/data/mime/globs2" ||
  { cat "$work/data/mime/globs2"; echo "FAIL: no glob *.yplan for $type" >&2; exit 1; }

content_type() {
  XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/data:/usr/share gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
printf 'yonamiru-plan 1\nnetwork 10.0.0.0/22\n' >"$work/office.yplan"
printf 'yonamiru-plan 1\nnetwork 10.0.0.0/22\n' >"$work/no-suffix"
printf '\xef\xbb\xbfyonamiru-plan 1\n' >"$work/with-bom"
printf 'network 10.0.0.0/22\n' >"$work/plain"
for case in "office.yplan $type" "no-suffix $type" "with-bom $type" "plain text/plain"; do
  read -r file expected <<<"$case"
  got=$(content_type "$work/$file")
  [ "$got" = "$expected" ] || { echo "FAIL: $file is $got, not $expected" >&2; exit 1; }
  echo "$file: $got"
done

grep -qx "MimeType=.*$type;.*" "$entry" || { echo "FAIL: $entry does not open $type" >&2; exit 1; }
grep -qx 'Exec=yonamiru %[fF]' "$entry" || { echo "FAIL: $entry does not hand the file over" >&2; exit 1; }
echo "PASS"
