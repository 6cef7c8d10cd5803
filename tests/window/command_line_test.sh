#!/usr/bin/env bash
# The command line without any display: --print's results, the refusals with
# code 2 and one line naming the text, --help and --version.
#   command_line_test.sh PROGRAM VERSION
set -uo pipefail
version=$2
source "$(dirname "$0")/../cli/testlib.sh" "$1"

# No display, and a platform that cannot start: whatever needs neither may
# not try to start one.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuch LC_ALL=C.UTF-8 "$program" "$@" \
    >"$work/out" 2>"$work/err" </dev/null
}

# One value of the report: the text after the label and two blanks or more.
value() { sed -n "s/^$1   *//p" "$work/out"; }

# Every form of an address with a mask gives the same report.
forms=("10.42.8.0/22" "10.42.8.0/255.255.252.0" "10.42.8.0 255.255.252.0" "  10.42.8.0   255.255.252.0 "
       "10.42.8.0/022" "10.42.8.0/0.0.3.255" "１０．４２．８．０／２２")
run --print 10.42.8.0/22
cp "$work/out" "$work/reference"
for form in "${forms[@]}"; do
  # shellcheck disable=SC2086 # the two-argument form is split on purpose
  for arguments in "--print|$form" "-p|$form" "--print|split"; do
    option=${arguments%%|*}
    if [ "${arguments#*|}" = split ]; then read -r -a words <<<"$form"; run "$option" "${words[@]}"
    else run "$option" "$form"; fi
    status=$?
    ((status == 0)) || fail "$option '$form': exit $status"
    [ ! -s "$work/err" ] || fail "$option '$form': wrote to standard error: $(cat "$work/err")"
    cmp -s "$work/out" "$work/reference" || fail "$option '$form': a report other than for 10.42.8.0/22"
  done
done
# A Qt option and its value are the window's: the report is the same.
run -style fusion --print 10.42.8.0/22
status=$?
((status == 0)) || fail "with a Qt option: exit $status: $(cat "$work/err")"
cmp -s "$work/out" "$work/reference" || fail "with a Qt option: another report"
cp "$work/reference" "$work/out"
cat "$work/out"
[ "$(value 'IPアドレス')" = 10.42.8.0 ] || fail "address"
[ "$(value 'サブネットマスク(10進数)')" = "255.255.252.0 (/22)" ] || fail "mask"
[ "$(value 'ブロードキャストアドレス')" = 10.42.11.255 ] || fail "broadcast"
[ "$(value 'ホスト数')" = 1022 ] || fail "hosts"

# An address alone keeps the window's initial mask.
run --print 10.42.8.1
[ "$(value 'サブネットマスク(10進数)')" = "255.255.255.0 (/24)" ] || fail "initial mask: $(cat "$work/out")"
[ "$(value 'ホスト数')" = 254 ] || fail "initial mask: hosts"

# Refusals: code 2, nothing on standard output, one line naming the text.
# text the line must name | the arguments, | between
refusals=(
  "'10.1.2'|--print|10.1.2"
  "'256.1.1.1'|--print|256.1.1.1"
  "'1.2.3.4/33'|--print|1.2.3.4/33"
  "'1.2.3.4 255.255.255.0 extra'|--print|1.2.3.4|255.255.255.0|extra"
  "''|--print|"
  "--print|--print"
  "'--bogus'|--print|--bogus|10.42.8.0/22"
  "'10.1.2'|10.1.2"
  "'--bogus'|--bogus"
  "'-platform'|-platform"
  "'1.2.3.4␊'|--print|1.2.3.4"$'\n'
  "'/24' はアドレスではありません: / の前にアドレスがありません|/24"
  "'010.0.0.0/8' はネットワークではありません|--planner|010.0.0.0/8"
  "'$work/nothere.yplan' を開けません: ファイルがありません|--planner|$work/nothere.yplan"
  "'$work/nothere.YPLAN' を開けません: ファイルがありません|$work/nothere.YPLAN"
  "'$work' はアドレスではありません|$work"
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r -d '' -a fields < <(printf '%s|' "$refusal")
  named=${fields[0]}
  arguments=("${fields[@]:1}")
  run "${arguments[@]}"
  status=$?
  label="${arguments[*]}"
  ((status == 2)) || fail "$label: exit $status, expected 2"
  [ ! -s "$work/out" ] || fail "$label: wrote to standard output"
  [ "$(grep -c '' "$work/err")" = 1 ] || fail "$label: not one line on standard error: $(cat "$work/err")"
  grep -q '^yonamiru: ' "$work/err" || fail "$label: the line does not name the program"
  grep -qF -- "$named" "$work/err" || fail "$label: the line does not name $named: $(cat "$work/err")"
  echo "refused $label: $(cat "$work/err")"
done

# A word that is no address but names a file is a plan file, whatever its
# name, as a file manager hands it over: the window is started for it (and
# fails here for want of a platform).
printf 'yonamiru-plan 1\n' >"$work/floorplan"
cp "$work/floorplan" "$work/my plan.YPLAN"
for plan in "$work/floorplan" "$work/my plan.YPLAN"; do
  XDG_CONFIG_HOME=$work/config run "$plan"
  status=$?
  ((status == 1)) && grep -q 'cannot start because the Qt platform plugin' "$work/err" ||
    fail "'$plan': exit $status, no start of the window: $(cat "$work/err")"
done

# Help and version: code 0 and the text on standard output.
for option in --help -h; do
  run "$option"
  status=$?
  ((status == 0)) || fail "$option: exit $status"
  grep -q -- '--print' "$work/out" && grep -q '使い方' "$work/out" || fail "$option: not the help: $(cat "$work/out")"
  grep -q -- '-platform' "$work/out" || fail "$option: the help does not mention Qt's options"
done
for option in --version -v; do
  run "$option"
  status=$?
  ((status == 0)) || fail "$option: exit $status"
  [ "$(cat "$work/out")" = "yonamiru $version" ] || fail "$option: \"$(cat "$work/out")\", expected \"yonamiru $version\""
done

# In a locale of another encoding the report is written in it.
export LOCPATH=$work/locales
mkdir "$LOCPATH"
if localedef -i ja_JP -f EUC-JP "$LOCPATH/ja_JP.eucJP" 2>/dev/null; then
  env -u DISPLAY LC_ALL=ja_JP.eucJP "$program" --print 10.42.8.0/22 >"$work/out"
  iconv -f UTF-8 -t EUC-JP "$work/reference" | cmp -s - "$work/out" || fail "ja_JP.eucJP: the report is not in EUC-JP"
else
  echo "note: localedef cannot build ja_JP.eucJP (package locales); its case is left out"
fi

# Without the window program the command says why, in the locale's language.
mkdir "$work/alone"
cp "$program" "$work/alone/"
env LC_ALL=C "$work/alone/$(basename "$program")" >/dev/null 2>"$work/err"
status=$?
((status == 1)) || fail "without the window program: exit $status"
grep -q 'cannot start the window program .*: .*No such file or directory' "$work/err" ||
  fail "without the window program: $(cat "$work/err")"
if localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null && [ -e /usr/share/locale/ja/LC_MESSAGES/libc.mo ]; then
  env LC_ALL=ja_JP.UTF-8 "$work/alone/$(basename "$program")" >/dev/null 2>"$work/err"
  grep -q 'を起動できません: .*そのようなファイルやディレクトリはありません' "$work/err" ||
    fail "without the window program, in Japanese: $(cat "$work/err")"
else
  echo "note: no ja_JP.UTF-8 locale or no Japanese C library messages (package locales); that case is left out"
fi

finish
