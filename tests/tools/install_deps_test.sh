#!/usr/bin/env bash
# tools/install-deps.sh run by a user who is not root: with a package missing it fails, names
# the package alone and says that root installs it (with su: a minimal Debian has no sudo);
# with nothing missing it says nothing. Run as root, the script runs as "nobody" for that,
# and once as root with a stand-in apt-get, which must be asked for the missing package only.
set -euo pipefail
out=$(mktemp)
stubs=$(mktemp -d)
trap 'rm -rf "$out" "$stubs"' EXIT
# A copy that "nobody" can read wherever the tree is.
script="$stubs/install-deps.sh"
cp "$(dirname "$0")/../../tools/install-deps.sh" "$script"
chmod 755 "$stubs"
chmod 644 "$out" "$script"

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
if [ "$(id -u)" -eq 0 ]; then
  printf '#!/bin/sh\necho "$*" >>"%s/calls"\n' "$stubs" >"$stubs/apt-get"
  chmod +x "$stubs/apt-get"
  PATH="$stubs:$PATH" DISCORB_DEPS="bash discorb-no-such-package" bash "$script" test \
    >"$out" 2>&1 </dev/null || fail "as root, the install failed"
  grep -qx "install -y -qq --no-install-recommends discorb-no-such-package" "$stubs/calls" ||
    fail "as root, apt-get was not asked for the missing package: $(cat "$stubs/calls")"
fi
echo "PASS install_deps"
