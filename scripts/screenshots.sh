#!/usr/bin/env bash
# Retakes the README's screenshots: the window after Calculate on its initial
# inputs, at scale 1, at scale 2, and in a dark desktop theme (Qt's gtk3
# platform theme with Adwaita-dark, as a GNOME desktop in dark style gives);
# and the subnet planner with a plan by host counts around used and fixed
# subnets, light and dark.
# Needs a built program (scripts/run.sh or scripts/test.sh); installs what
# else it needs (xvfb, xdotool, imagemagick, qt6-gtk-platformtheme and
# gnome-themes-extra) with the test tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

shoot() { # OUTPUT [ENVIRONMENT...]
  local output=$1
  shift
  xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    output=$1; shift
    env "$@" build/app/yonamiru & pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^ヨナミル$" | head -n 1)
    xdotool windowfocus --sync "$window"
    # The window before Calculate, then again until the results have been
    # drawn and the picture holds still.
    before=$(import -window "$window" rgb:- | md5sum)
    xdotool key --clearmodifiers alt+r
    last=$before
    for ((i = 0; i < 200; i++)); do
      now=$(import -window "$window" rgb:- | md5sum)
      [ "$now" != "$before" ] && [ "$now" = "$last" ] && break
      last=$now
    done
    import -window "$window" "$output"
    kill "$pid"' _ "$output" "$@"
  echo "wrote $output"
}

shoot_planner() { # OUTPUT [ENVIRONMENT...]
  local output=$1
  shift
  xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    output=$1; shift
    # A planner of no earlier state, opened beside the main window.
    export XDG_CONFIG_HOME=$(mktemp -d)
    env "$@" build/app/yonamiru --planner 10.0.0.0/22 & pid=$!
    planner=$(timeout 20 xdotool search --sync --onlyvisible --name "^サブネット計画" | head -n 1)
    xdotool windowfocus --sync "$planner"
    # By host counts: each row typed into its cells, the next one added; the
    # last one fixed in place by a prefix.
    xdotool key --clearmodifiers alt+h Tab
    for row in sales:200 lab:120 :60 dmz:10.0.3.0/26; do
      [ "$row" = sales:200 ] || { xdotool key --clearmodifiers alt+a; sleep 0.2; }
      [ -z "${row%%:*}" ] || { xdotool type --delay 50 "${row%%:*}"; sleep 0.2; xdotool key --clearmodifiers Return; }
      sleep 0.2
      xdotool key --clearmodifiers Right
      xdotool type --delay 50 "${row##*:}"
      sleep 0.2
      xdotool key --clearmodifiers Return
      sleep 0.2
    done
    # Addresses already in use, with a label.
    xdotool key --clearmodifiers alt+u
    xdotool type --delay 50 "10.0.0.0/24 コアスイッチ"
    xdotool key --clearmodifiers Return
    xdotool type --delay 50 "10.0.2.0/26"
    sleep 0.2
    # The first unused row selected, to show the highlight too.
    xdotool key --clearmodifiers Tab Down Down Down Down Down Down Down
    sleep 0.5
    import -window "$planner" "$output"
    kill "$pid"
    rm -rf "$XDG_CONFIG_HOME"' _ "$output" "$@"
  echo "wrote $output"
}

mkdir -p docs
shoot docs/screenshot.png QT_SCALE_FACTOR=1
shoot docs/screenshot-scale2.png QT_SCALE_FACTOR=2
shoot docs/screenshot-dark.png QT_SCALE_FACTOR=1 QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
shoot_planner docs/planner.png QT_SCALE_FACTOR=1
shoot_planner docs/planner-dark.png QT_SCALE_FACTOR=1 QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
