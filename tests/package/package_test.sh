#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it into this
# machine, drives the installed program in a real window and removes the
# package again, also when a step in between fails.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: package_test.sh BUILD_DIR}")
tests=$(dirname "$(dirname "$(realpath "$0")")")

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package into this machine needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' yonamiru 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: yonamiru is already installed here; this test would remove it"
  exit 77
fi
export DEBIAN_FRONTEND=noninteractive

packages=$(mktemp -d)
chmod 755 "$packages" # apt reads local packages as its own unprivileged user
installed=false
remove_package() {
  echo "removing yonamiru"
  apt-get remove -y yonamiru
  installed=false
}
cleanup() {
  if $installed; then remove_package || true; fi
  rm -rf "$packages"
}
trap cleanup EXIT

echo "building the package in $packages"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$packages"
debs=("$packages"/yonamiru_*.deb)
dpkg-deb --info "${debs[0]}"

installed=true
apt-get install -y "${debs[0]}"
for file in /usr/bin/yonamiru \
            /usr/share/applications/yonamiru.desktop \
            /usr/share/icons/hicolor/16x16/apps/yonamiru.png \
            /usr/share/icons/hicolor/32x32/apps/yonamiru.png \
            /usr/share/metainfo/io.github.yonamiru.metainfo.xml; do
  [ -f "$file" ] || { echo "FAIL: $file is not installed" >&2; exit 1; }
  echo "installed: $file"
done

xvfb-run -a -s "-screen 0 1280x1024x24" "$tests/window/real_window_test.sh" /usr/bin/yonamiru accelerators

remove_package
if [ -e /usr/bin/yonamiru ]; then
  echo "FAIL: /usr/bin/yonamiru is still there after removal" >&2
  exit 1
fi
echo "removed: /usr/bin/yonamiru"
