#!/usr/bin/env bash
# The Debian package is built from what the project's own build needs: every package of
# install-deps.sh's build group is in debian/control's Build-Depends (less GoogleTest and
# Google Benchmark, which only the tests and benchmarks use, and g++, which Debian counts as
# build-essential), and the package's version is the project's.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0
build_group=$(sed -n '/^group_build=(/,/^)/ { /^  [a-z0-9]/ s/^  //p }' "$root/tools/install-deps.sh")
depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/ p' "$root/debian/control" |
          grep -oE '[a-z0-9][a-z0-9.+-]+' | sort -u)
[ -n "$build_group" ] || { echo "FAIL: no build group read"; exit 1; }
for package in $build_group; do
  case $package in libgtest-dev | libgmock-dev | libbenchmark-dev | g++) continue ;; esac
  grep -qxF "$package" <<<"$depends" ||
    { echo "FAIL: $package (build group) is not in Build-Depends"; failures=$((failures + 1)); }
done
project=$(sed -n 's/^project(discorb VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
changelog=$(sed -n '1 s/^discorb (\([^)]*\)).*/\1/p' "$root/debian/changelog")
[ "$project" = "$changelog" ] ||
  { echo "FAIL: debian/changelog is at $changelog, the project at $project"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "PASS debian/control"
