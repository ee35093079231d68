#!/usr/bin/env bash
# tools/install-deps.sh run by a user who is not root: with a package missing it fails, names
# the package alone and the one command that installs it the way root's own path does
# (apt-get update, --no-install-recommends): with sudo where sudo is installed, else with su;
# with nothing missing it says nothing. Run as root, the script runs as "nobody" for that,
# and once as root with a stand-in apt-get, which must be asked for the missing package only.
set -euo pipefail
out=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$out" "$work"' EXIT
# A copy that "nobody" can read wherever the tree is.
script="$work/install-deps.sh"
cp "$(dirname "$0")/../../tools/install-deps.sh" "$script"
chmod 755 "$work"
chmod 644 "$out" "$script"
# Two PATHs: the tools the script uses, without and with a sudo.
mkdir "$work/bin" "$work/bin-sudo"
for tool in dpkg-query awk grep sort id cat sed xargs; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
  ln -s "$(command -v "$tool")" "$work/bin-sudo/$tool"
done
printf '#!/bin/sh\nexit 1\n' >"$work/bin-sudo/sudo"
chmod 755 "$work/bin" "$work/bin-sudo" "$work/bin-sudo/sudo"

fail() { echo "FAIL: $*" >&2; echo "--- output:" >&2; cat "$out" >&2; exit 1; }
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}
# check PATH PACKAGES [GROUP...]: runs the script with PACKAGES as the ones to check; prints
# its exit status.
check() {
  local status=0
  as_user env PATH="$1" DISCORB_DEPS="$2" "$BASH" "$script" "${@:3}" >"$out" 2>&1 </dev/null ||
    status=$?
  echo "$status"
}
command='apt-get update \&\& apt-get install --no-install-recommends discorb-no-such-package'

[ "$(check "$work/bin" "bash discorb-no-such-package")" = 1 ] || fail "a missing package did not fail"
grep -qxE "    su -c \"$command\"" "$out" || fail "no su command"
grep -q sudo "$out" && fail "sudo offered where there is none"
grep -qwF bash "$out" && fail "an installed package is named as missing"

[ "$(check "$work/bin-sudo" "bash discorb-no-such-package")" = 1 ] || fail "with sudo: did not fail"
grep -qxF "    sudo apt-get update && sudo apt-get install --no-install-recommends discorb-no-such-package" \
  "$out" || fail "no sudo command"
[ "$(grep -n 'sudo apt-get' "$out" | cut -d: -f1)" -lt "$(grep -n 'su -c' "$out" | cut -d: -f1)" ] ||
  fail "sudo is not offered first"

[ "$(check "$work/bin" "bash coreutils" test)" = 0 ] || fail "nothing missing, yet it failed"
[ -s "$out" ] && fail "nothing missing, yet it spoke"

[ "$(check "$work/bin" "bash" no-such-group)" = 2 ] || fail "an unknown group was accepted"
grep -qF "no package group 'no-such-group'" "$out" || fail "the unknown group is not named"
if [ "$(id -u)" -eq 0 ]; then
  printf '#!/bin/sh\necho "$*" >>"%s/calls"\n' "$work" >"$work/bin/apt-get"
  chmod +x "$work/bin/apt-get"
  PATH="$work/bin" DISCORB_DEPS="bash discorb-no-such-package" "$BASH" "$script" test \
    >"$out" 2>&1 </dev/null || fail "as root, the install failed"
  grep -qx "install -y -qq --no-install-recommends discorb-no-such-package" "$work/calls" ||
    fail "as root, apt-get was not asked for the missing package: $(cat "$work/calls")"
fi
echo "PASS install_deps"
