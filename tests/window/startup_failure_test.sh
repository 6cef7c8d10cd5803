#!/usr/bin/env bash
# A start-up that cannot reach a display or cannot load its platform plugin
# ends with code 1, Qt's own messages first, then one sentence naming the
# cause in the locale's encoding, and the same in English where the locale is
# not Japanese.
#   startup_failure_test.sh PROGRAM plain      C.UTF-8 and C, always there
#   startup_failure_test.sh PROGRAM japanese   ja_JP.UTF-8 and ja_JP.eucJP,
#                                              built with localedef; skipped (77)
#                                              where that cannot be done
set -uo pipefail
program=$1
locales=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

no_display_ja='yonamiru: ディスプレイに接続できないため起動できません（グラフィカルなセッションで起動するか、DISPLAY か WAYLAND_DISPLAY を設定してください）。'
no_display_en='yonamiru: cannot start because no display can be reached (start it in a graphical session, or set DISPLAY or WAYLAND_DISPLAY).'
no_plugin_ja='yonamiru: Qt のプラットフォームプラグインを読み込めないため起動できません（上に挙げられたプラグインを -platform か QT_QPA_PLATFORM で選んでください）。'
no_plugin_en='yonamiru: cannot start because the Qt platform plugin cannot be loaded (choose one of the plugins listed above with -platform or QT_QPA_PLATFORM).'

# locale | encoding of its text (iconv's name) | whether it is Japanese
case "$locales" in
  plain) locale_table='C.UTF-8 UTF-8 no
C ASCII no' ;;
  japanese)
    # Built into a folder of the test's own, leaving the machine's locales alone.
    export LOCPATH=$work/locales
    mkdir "$LOCPATH"
    for pair in ja_JP.UTF-8:UTF-8 ja_JP.eucJP:EUC-JP; do
      localedef -i ja_JP -f "${pair#*:}" "$LOCPATH/${pair%%:*}" 2>"$work/localedef.log" || {
        echo "SKIP: localedef cannot build ${pair%%:*} (package locales):"; cat "$work/localedef.log"; exit 77; }
    done
    locale_table='ja_JP.UTF-8 UTF-8 yes
ja_JP.eucJP EUC-JP yes' ;;
  *) echo "unknown locale set $locales" >&2; exit 2 ;;
esac

failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

# cause | what Qt says first | how the program is started
cases=(
  "no-display|could not connect to display|env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $program"
  "no-display|Failed to create wl_display|env -u DISPLAY WAYLAND_DISPLAY=nowhere QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$work $program"
  "no-plugin|Could not find the Qt platform plugin \"nosuch\"|env -u QT_QPA_PLATFORM $program -platform nosuch"
  "no-plugin|Could not find the Qt platform plugin \"nosuch\"|env QT_QPA_PLATFORM=nosuch $program"
)

while read -r locale encoding japanese; do
  for entry in "${cases[@]}"; do
    IFS='|' read -r cause qt_says command <<<"$entry"
    case_name="$locale: $command"
    LC_ALL=$locale $command >"$work/out" 2>"$work/err" </dev/null
    status=$?
    echo "--- $case_name: exit $status"
    cat "$work/err"
    ((status == 1)) || fail "exit code $status, expected 1"
    [ ! -s "$work/out" ] || fail "wrote to standard output"

    if [ "$cause" = no-display ]; then ja=$no_display_ja en=$no_display_en; else ja=$no_plugin_ja en=$no_plugin_en; fi
    # The Japanese sentence as the locale's encoding writes it; where that
    # encoding has no Japanese (ASCII), the program keeps it in UTF-8.
    [ "$encoding" = ASCII ] && encoding=UTF-8
    if [ "$japanese" = yes ]; then
      printf '%s\n' "$ja" | iconv -f UTF-8 -t "$encoding" >"$work/expected"
    else
      printf '%s\n%s\n' "$ja" "$en" | iconv -f UTF-8 -t "$encoding" >"$work/expected"
    fi
    lines=$(grep -c '' "$work/expected")
    tail -n "$lines" "$work/err" | cmp -s - "$work/expected" ||
      fail "the last $lines lines are not the expected sentence(s) in $encoding"
    qt_line=$(grep -n -F -- "$qt_says" "$work/err" | head -n 1 | cut -d: -f1)
    total=$(grep -c '' "$work/err")
    [ -n "$qt_line" ] && ((qt_line <= total - lines)) || fail "Qt's message \"$qt_says\" is not before the sentence"
  done
done <<<"$locale_table"

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "all start-up failures reported as expected"
