#!/usr/bin/env bash
# Runs the end-to-end tests of a build N times in a row and counts the runs and the tests
# that failed, to show that the suite is steady (make e2e-repeat N=50).
#   tools/repeat-e2e.sh [BUILD_DIR [N [JOBS]]]
# The log of each failed run is kept as BUILD_DIR/e2e-repeat/run-K.log.
set -uo pipefail
build=${1:-build}; runs=${2:-50}; jobs=${3:-$(nproc)}
logs="$build/e2e-repeat"
rm -rf "$logs" && mkdir -p "$logs"
declare -A failures=()
failed=0
for ((k = 1; k <= runs; ++k)); do
  log="$logs/run-$k.log"
  if ctest --test-dir "$build" --no-tests=error -R '^e2e\.' -j "$jobs" --output-on-failure >"$log" 2>&1; then
    rm -f "$log"
    continue
  fi
  failed=$((failed + 1))
  names=$(sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log")
  echo "run $k failed: ${names:-see $log}"
  for name in $names; do failures[$name]=$((${failures[$name]:-0} + 1)); done
done
for name in "${!failures[@]}"; do echo "  $name failed ${failures[$name]} times"; done
echo "e2e runs: $((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
