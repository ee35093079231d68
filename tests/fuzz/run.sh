#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time; fails on any crash or report.
set -euo pipefail
build=$1; seconds=${2:-30}
status=0
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds="$(dirname "$0")/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "== $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" \
       >"$corpus.log" 2>&1; then
    tail -n 60 "$corpus.log"; status=1
  else
    grep -E '^(#[0-9]+ *DONE|Done)' "$corpus.log" | tail -n 1 || true
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
