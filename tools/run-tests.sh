#!/usr/bin/env bash
# Runs the tests of a build with ctest and ends with the skipped tests, each with its reason,
# and one plain line "N passed, N failed, N skipped" (make test, make sanitize).
#   tools/run-tests.sh BUILD_DIR [JOBS [CTEST_ARGUMENT...]]
# Fails when a test failed or no test ran.
set -uo pipefail
build=$1; jobs=${2:-$(nproc)}
junit="$(cd "$build" && pwd)/Testing/results.xml"
rm -f "$junit"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" \
  --output-junit "$junit" "${@:3}"
status=$?
echo
python3 "$(dirname "$0")/test-summary.py" "$junit" || status=1
exit "$status"
