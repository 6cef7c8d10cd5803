#!/usr/bin/env bash
# The bash completion offers every option the help lists, the values of
# --color and --format, file names after @, and nothing where a value of the
# user's own is due.
#   bash_completion_test.sh COMPLETION PROGRAM
set -uo pipefail
completion=$1
program=$2
failures=0
fail() { echo "FAIL [$*]" >&2; failures=$((failures + 1)); }

# shellcheck disable=SC1090
source "$completion"
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _yonamiru
  echo "${COMPREPLY[*]}"
}

offered=$(complete_line yonamiru --)
for option in $(env LC_ALL=C.UTF-8 "$program" --help | grep -oE -- '--[a-z]+' | sort -u); do
  grep -qw -- "$option" <<<"$offered" || fail "--help lists $option, the completion does not offer it: $offered"
done
[ "$(complete_line yonamiru --pr)" = --print ] || fail "--pr: $(complete_line yonamiru --pr)"
[ "$(complete_line yonamiru --color=a)" = "auto always" ] || fail "--color=a: $(complete_line yonamiru --color=a)"
[ "$(complete_line yonamiru -platform o)" = offscreen ] || fail "-platform o: $(complete_line yonamiru -platform o)"
[ "$(complete_line yonamiru --format n)" = "nft nft:" ] || fail "--format n: $(complete_line yonamiru --format n)"
[ "$(complete_line yonamiru --format=ips)" = "ipset ipset:" ] || fail "--format=ips: $(complete_line yonamiru --format=ips)"
[ -z "$(complete_line yonamiru --reduce -)" ] || fail "--reduce's count: $(complete_line yonamiru --reduce -)"
list=$(mktemp /tmp/yonamiru-completion.XXXXXX)
[ "$(complete_line yonamiru --count "@${list%.*}")" = "@$list" ] || fail "@file: $(complete_line yonamiru --count "@${list%.*}")"
rm -f "$list"
[ -z "$(complete_line yonamiru --split -)" ] || fail "--split's length: $(complete_line yonamiru --split -)"

((failures == 0)) || exit 1
echo "completion offers: $offered"
