#!/usr/bin/env bash
# The bash completion of the programs offers the options each program's --help lists, the
# values listed for an option (--format csv|json|text), directories after --dir, nothing
# after an option whose argument is a number or a code, and files for the import's sources.
#   tests/tools/bash_completion_test.sh DISCORB UPGRADE SAMPLE IMPORT EXPORT
set -uo pipefail
discorb=$1 upgrade=$2 import=$4 export=$5
source "$(dirname "$0")/../../tools/bash-completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir music && touch album.cue
failures=0

# expect "WANTED REPLIES" PROGRAM WORD... : completes the last WORD of the command line.
expect() {
  local wanted=$1 program=$2
  shift 2
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  _discorb_complete "$program" "${@: -1}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $(basename "$program") $*| offered \"$got\", wanted \"$wanted\""
    failures=$((failures + 1))
  fi
}

expect "--capacity --help --version -l" "$discorb" -
expect "--help --replace --version" "$upgrade" --
expect "--dir --dry-run" "$import" --d
expect "csv json text" "$export" --format ""
expect "json" "$export" --dir music --format j
expect "artist title" "$export" --by ""
expect "music" "$import" --dir ""
expect "" "$import" --code ""
expect "album.cue" "$import" --dry-run al
# Every option of every program's help is offered.
for program in "$discorb" "$upgrade" "$import" "$export"; do
  COMP_WORDS=("$program" -) COMP_CWORD=1
  _discorb_complete "$program" - "$program"
  for option in $("$program" --help | grep -oE '^ +-[-a-z]+'); do
    [[ " ${COMPREPLY[*]} " == *" $option "* ]] ||
      { echo "FAIL: $(basename "$program"): $option not offered"; failures=$((failures + 1)); }
  done
done
[ "$failures" -eq 0 ] || exit 1
echo "PASS bash completion"
