#!/usr/bin/env bash
# Every program answers --help with a text whose lines all fit an 80-column terminal, and
# --version with its name and version. Usage: help_width_test.sh PROGRAM...
set -uo pipefail
failed=0
for program in "$@"; do
  name=$(basename "$program")
  help=$("$program" --help) || { echo "$name --help: exit status $?"; failed=1; continue; }
  case "$help" in
    "Usage: $name"*) ;;
    *) echo "$name --help does not begin with \"Usage: $name\""; failed=1 ;;
  esac
  wide=$(printf '%s\n' "$help" | LC_ALL=C awk 'length > 80 { printf "  %d: %s\n", length, $0 }')
  if [ -n "$wide" ]; then
    echo "$name --help has lines wider than 80 columns:"
    echo "$wide"
    failed=1
  fi
  version=$("$program" --version)
  if [ "$version" != "$name 5.01 Budget Edition" ]; then
    echo "$name --version: \"$version\""
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "every --help fits 80 columns"
exit "$failed"
