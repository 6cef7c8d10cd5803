#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that every file the
# desktop and the stores look for is there, and runs on it the step with
# which Debian's archive feeds the software stores: the catalogue it writes
# must hold the program with its icons.
#   install_tree_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: install_tree_test.sh BUILD_DIR}")

if ! appstreamcli compose --help >/dev/null 2>&1; then
  echo "SKIP: needs appstreamcli compose (package appstream-compose)"
  exit 77
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr"

for file in bin/yonamiru \
            share/applications/yonamiru.desktop \
            share/metainfo/io.github.yonamiru.metainfo.xml \
            share/mime/packages/yonamiru-plan.xml \
            share/icons/hicolor/16x16/apps/yonamiru.png \
            share/icons/hicolor/32x32/apps/yonamiru.png \
            share/icons/hicolor/scalable/apps/yonamiru.svg \
            share/man/man1/yonamiru.1 \
            share/man/ja/man1/yonamiru.1 \
            share/bash-completion/completions/yonamiru; do
  [ -s "$root/usr/$file" ] || { echo "FAIL: $file is not installed" >&2; exit 1; }
done
echo "installed: every file the desktop, the stores and man look for"

report=$(appstreamcli compose --no-net --no-color --origin yonamiru \
  --result-root "$root/out" --prefix /usr "$root" 2>&1) || { echo "$report"; echo "FAIL: compose failed" >&2; exit 1; }
echo "$report"
if grep -qE '^ *[EW]: ' <<<"$report"; then
  echo "FAIL: compose reported errors or warnings" >&2
  exit 1
fi

catalogue=$root/out/usr/share/swcatalog/xml/yonamiru.xml.gz
[ -f "$catalogue" ] || { echo "FAIL: no catalogue written" >&2; exit 1; }
components=$(zcat "$catalogue")
grep -q '<id>io.github.yonamiru</id>' <<<"$components" ||
  { echo "$components"; echo "FAIL: the catalogue does not hold io.github.yonamiru" >&2; exit 1; }

# Stores show the 64 and 128 pixel icons; each must be listed and be a PNG of its size.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 64 128; do
  grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">io.github.yonamiru.png</icon>" <<<"$components" ||
    { echo "$components"; echo "FAIL: no cached ${size}x$size icon in the catalogue" >&2; exit 1; }
  icon=$root/out/usr/share/swcatalog/icons/yonamiru/${size}x$size/io.github.yonamiru.png
  [ -f "$icon" ] || { echo "FAIL: $icon was not written" >&2; exit 1; }
  [ "$(png_size "$icon")" = "${size}x$size" ] ||
    { echo "FAIL: the ${size}x$size icon measures $(png_size "$icon")" >&2; exit 1; }
  echo "catalogue icon: ${size}x$size"
done
