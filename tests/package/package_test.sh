#!/usr/bin/env bash
# Builds the Debian package from a copy of the sources as Debian builds it
# (debhelper, Debian's hardening flags, debug symbols split off), lets lintian
# and hardening-check judge it, then unpacks it into a temporary root and
# drives the unpacked program there. The machine's installed packages are
# never touched.
#   package_test.sh SOURCE_DIR VERSION
set -euo pipefail
source=$(realpath "${1:?usage: package_test.sh SOURCE_DIR VERSION}")
version=${2:?usage: package_test.sh SOURCE_DIR VERSION}
tests=$(dirname "$(dirname "$(realpath "$0")")")

need() {
  command -v "$1" >/dev/null || { echo "SKIP: needs $1 (package $2)"; exit 77; }
}
need dpkg-buildpackage dpkg-dev
need dh debhelper
need lintian lintian
need hardening-check devscripts
need Xvfb xvfb
need xdotool xdotool
if ! unmet=$(cd "$source" && dpkg-checkbuilddeps 2>&1); then
  echo "SKIP: $unmet"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy, so that the build leaves nothing in the sources; from git where it
# can, so that no build folder of the developer's is copied along.
copy=$work/yonamiru-$version
mkdir "$copy"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    tar -C "$source" --null --files-from=- --ignore-failed-read -cf - 2>/dev/null | tar -C "$copy" -xf -
else
  tar -C "$source" --exclude-vcs --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$copy" -xf -
fi

echo "building the package in $work"
started=$SECONDS
if ! (cd "$copy" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: dpkg-buildpackage failed" >&2
  exit 1
fi
echo "package built in $((SECONDS - started)) s"

arch=$(dpkg --print-architecture)
deb=$work/yonamiru_${version}_$arch.deb
dbgsym=$work/yonamiru-dbgsym_${version}_$arch.deb
for file in "$deb" "$dbgsym"; do
  [ -f "$file" ] || { ls "$work"; echo "FAIL: $(basename "$file") was not built: debian/changelog must name version $version" >&2; exit 1; }
done
dpkg-deb --info "$deb"

echo "lintian --pedantic on both packages:"
lintian --pedantic --display-info --fail-on error,warning "$deb" "$dbgsym"
echo "lintian: no error or warning"

root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/yonamiru
window_program=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/yonamiru/yonamiru-window.so
for file in usr/bin/yonamiru \
            "$window_program" \
            usr/share/applications/yonamiru.desktop \
            usr/share/metainfo/io.github.yonamiru.metainfo.xml \
            usr/share/mime/packages/yonamiru-plan.xml \
            usr/share/icons/hicolor/16x16/apps/yonamiru.png \
            usr/share/icons/hicolor/32x32/apps/yonamiru.png \
            usr/share/icons/hicolor/scalable/apps/yonamiru.svg \
            usr/share/man/man1/yonamiru.1.gz \
            usr/share/man/ja/man1/yonamiru.1.gz \
            usr/share/bash-completion/completions/yonamiru \
            usr/share/doc/yonamiru/copyright \
            usr/share/doc/yonamiru/changelog.gz; do
  [ -s "$root/$file" ] || { echo "FAIL: the package lacks /$file" >&2; exit 1; }
done
echo "packaged: program, desktop entry, metainfo, icons, manual pages, bash completion, copyright, changelog"

newest_release=$(grep -o -m 1 '<release version="[^"]*"' "$root/usr/share/metainfo/io.github.yonamiru.metainfo.xml" | cut -d'"' -f2)
[ "$newest_release" = "$version" ] ||
  { echo "FAIL: the metainfo's newest release is $newest_release, the program is $version" >&2; exit 1; }

# Stripped as Debian strips, their symbols in the -dbgsym package under their build ids.
debug_files=$(dpkg-deb -c "$dbgsym")
for binary in "$program" "$root/$window_program"; do
  # Fortification replaces a call by a checked one only where the size of
  # its destination is known when compiling. Neither program has such a call
  # left (their copies go into strings and buffers sized as they run), and
  # hardening-check, which looks for checked calls, would call them
  # unprotected.
  skip=(--nocfprotection --nofortify)
  if readelf -S "$binary" | grep -qE '\.(symtab|debug_info)'; then
    echo "FAIL: the packaged $(basename "$binary") is not stripped" >&2
    exit 1
  fi
  build_id=$(readelf -n "$binary" | sed -n 's/^ *Build ID: *//p')
  debug_file=./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
  grep -qF " $debug_file" <<<"$debug_files" ||
    { echo "$debug_files"; echo "FAIL: the -dbgsym package has no $debug_file" >&2; exit 1; }
  echo "debug symbols of $(basename "$binary"): $debug_file"

  # Control-flow protection is left out: Debian 12's C start files carry no
  # CET marks, so the linker marks no program of this release as protected.
  hardening-check "${skip[@]}" "$binary"
done

# The unpacked program runs on the machine's Qt and fonts, which the
# package's dependencies name.
"$tests/window/xvfb.sh" -s "-screen 0 1280x1024x24" "$tests/window/real_window_test.sh" "$program" accelerators

# The report needs no display.
printed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --print 192.168.0.1/24) ||
  { echo "FAIL: --print 192.168.0.1/24 exited with $?" >&2; exit 1; }
echo "$printed"
for value in 192.168.0.0 192.168.0.255 254 11000000.10101000.00000000.00000001; do
  grep -qF "$value" <<<"$printed" || { echo "FAIL: the report lacks $value" >&2; exit 1; }
done
echo "--print: the report holds the network, the broadcast, the host count and the binary address"
