#!/usr/bin/env bash
# Every test that ctest lists has a name that says what it tests and stays the same from build
# to build, so that `ctest -R NAME` picks it and a result line stays one readable line:
# no spaces, no "#" comment, no bytes of a parameter ("12-byte object <0A-00 ...>"), and no
# parameterised test known by its number alone ("Pages/EditorArrowsTest.Show/2") - such a
# test takes a name generator (INSTANTIATE_TEST_SUITE_P's fourth argument).
#   tests/tools/test_names_test.sh CTEST BUILD_DIR
set -euo pipefail
ctest=$1 build=$2
listing=$("$ctest" --test-dir "$build" -N)
names=$(sed -n 's/^ *Test *#[0-9]*: //p' <<<"$listing")
[ -n "$names" ] || { echo "FAIL: ctest -N listed no test"; echo "$listing"; exit 1; }

bad=0
while IFS= read -r name; do
  why=
  case "$name" in
    *[[:space:]]*) why="holds a space" ;;
    *'#'*) why="holds a comment" ;;
    *byte\ object*|*'<'[0-9A-F][0-9A-F]-*) why="holds raw bytes" ;;
  esac
  if [ -z "$why" ] && grep -qE '(^|/)[0-9]+(/|$)' <<<"$name"; then
    why="a parameter known by its number only (give the suite a name generator)"
  fi
  if [ -n "$why" ]; then
    echo "FAIL: $why: $name"
    bad=$((bad + 1))
  fi
done <<<"$names"
[ "$bad" -eq 0 ] || exit 1
echo "PASS $(wc -l <<<"$names") test names"
