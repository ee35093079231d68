#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, up to JOBS of them at once (each
# keeps a core for its whole time); fails on any crash or report.
#   tests/fuzz/run.sh BUILD_DIR [SECONDS [JOBS]]
set -euo pipefail
build=$1; seconds=${2:-30}; jobs=${3:-$(nproc)}
# Undefined behaviour is a finding: the run stops on the first report, with its stack.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
seeds_dir="$(cd "$(dirname "$0")" && pwd)/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target: its corpus starts from the seeds; its log and exit status go to $work.
fuzz_one() {
  local target=$1 name corpus
  name=$(basename "$target")
  corpus="$work/$name.corpus"
  mkdir -p "$corpus"
  [ -d "$seeds_dir/$name" ] && cp -r "$seeds_dir/$name"/. "$corpus"/
  local status=0
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" \
    >"$work/$name.log" 2>&1 || status=$?
  echo "$status" >"$work/$name.status"
}

targets=()
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
echo "== ${#targets[@]} fuzz targets for ${seconds}s each, $jobs at a time"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  if [ "$(cat "$work/$name.status")" != 0 ]; then
    echo "== $name FAILED"; tail -n 60 "$work/$name.log"; status=1
  else
    echo "== $name: $(grep -E '^(#[0-9]+ *DONE|Done)' "$work/$name.log" | tail -n 1 || true)"
  fi
done
exit $status
