#!/usr/bin/env bash
# tools/install-deps.sh run by a user who is not root: with a package missing it fails, names
# the package alone and says that root installs it (with su: a minimal Debian has no sudo);
# with nothing missing it says nothing. Run as root, the script runs as "nobody".
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/tools/install-deps.sh"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

fail() { echo "FAIL: $*" >&2; echo "--- output:" >&2; cat "$out" >&2; exit 1; }
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}
# Runs the script with DISCORB_DEPS as the packages to check; prints its exit status.
check() {
  local status=0
  as_user env DISCORB_DEPS="$1" bash "$script" "${@:2}" >"$out" 2>&1 </dev/null || status=$?
  echo "$status"
}

[ "$(check "bash discorb-no-such-package")" = 1 ] || fail "a missing package did not fail"
grep -qF 'su -c "apt-get install discorb-no-such-package"' "$out" || fail "no su command"
grep -qiF 'root' "$out" || fail "does not say that root installs them"
grep -qwF bash "$out" && fail "an installed package is named as missing"

[ "$(check "bash coreutils" test)" = 0 ] || fail "nothing missing, yet it failed"
[ -s "$out" ] && fail "nothing missing, yet it spoke"

[ "$(check "bash" no-such-group)" = 2 ] || fail "an unknown group was accepted"
grep -qF "no package group 'no-such-group'" "$out" || fail "the unknown group is not named"
echo "PASS install_deps"
