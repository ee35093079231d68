#!/usr/bin/env bash
# tools/run-tests.sh on a small ctest project of its own: the last line counts passed, failed
# and skipped tests; each skipped test is named with the reason it printed (a script's
# "SKIP: ...", GoogleTest's line after "Skipped"); a missing program counts as failed, not
# skipped; the status is non-zero exactly when something failed.
#   tests/tools/run_tests_test.sh CTEST_DIR
set -euo pipefail
runner="$(cd "$(dirname "$0")/../.." && pwd)/tools/run-tests.sh"
export PATH="$1:$PATH"  # the ctest of this build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; echo "--- output:" >&2; cat "$work/out" >&2; exit 1; }

# Writes a CTestTestfile.cmake into $work/$1 holding the tests that follow, one per line
# (name, then command).
project() {
  local dir="$work/$1"; shift
  mkdir -p "$dir"
  printf '%s\n' "$@" >"$dir/CTestTestfile.cmake"
}
gtest_skip='printf "x_test.cc:30: Skipped\ncannot mount a tmpfs: Operation not permitted\n\n[  SKIPPED ] A.B (0 ms)\n"'
project mixed \
  'add_test(passes true)' \
  'add_test(also.passes sh -c "echo fine")' \
  'add_test(fails false)' \
  'add_test(script.skips sh -c "echo SKIP: a private cupsd needs root; exit 77")' \
  'set_tests_properties(script.skips PROPERTIES SKIP_RETURN_CODE 77)' \
  "add_test(gtest.skips sh -c [[$gtest_skip]])" \
  'set_tests_properties(gtest.skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")' \
  'add_test(not.built /nonexistent/tests_nothing)'

status=0
bash "$runner" "$work/mixed" 2 >"$work/out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "failed tests, yet status 0"
[ "$(tail -n 1 "$work/out")" = "2 passed, 2 failed, 2 skipped" ] || fail "last line"
grep -qxF "skipped: script.skips (a private cupsd needs root)" "$work/out" || fail "script's reason"
grep -qxF "skipped: gtest.skips (cannot mount a tmpfs: Operation not permitted)" "$work/out" ||
  fail "GoogleTest's reason"
grep -qE "^failed: not.built " "$work/out" || fail "a test never built is not named as failed"
grep -qxE "failed: fails( \(.*\))?" "$work/out" || fail "the failed test is not named"

project green 'add_test(passes true)' \
  'add_test(skips sh -c "echo SKIP: not root; exit 77")' \
  'set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)'
bash "$runner" "$work/green" 2 >"$work/out" 2>&1 || fail "only passes and skips, yet it failed"
[ "$(tail -n 1 "$work/out")" = "1 passed, 0 failed, 1 skipped" ] || fail "last line of a green run"

project empty '# no tests'
bash "$runner" "$work/empty" 2 >"$work/out" 2>&1 && fail "no test ran, yet status 0"
[ "$(tail -n 1 "$work/out")" = "0 passed, 0 failed, 0 skipped" ] || fail "last line of an empty run"
echo "PASS run_tests"
