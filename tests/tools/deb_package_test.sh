#!/usr/bin/env bash
# The Debian package holds what a user of it needs, where Debian keeps it: the four programs,
# stripped, each answering --version with the package's version; their man pages; the user
# manual where discorb looks for it; and the completion of their options. The sample tool
# stays out.
#   tests/tools/deb_package_test.sh DEB [SOURCE_DIR]
set -euo pipefail
deb=$1
source_dir=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
version=$(dpkg-deb -f "$deb" Version)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for program in discorb discorb-upgrade discorb-import discorb-export; do
  exe="$work/usr/bin/$program"
  [ -x "$exe" ] || { fail "$program is not in /usr/bin"; continue; }
  got=$("$exe" --version 2>&1) || fail "$program --version failed"
  [ "$got" = "$program $version Budget Edition" ] || fail "$program --version says \"$got\""
  readelf -S "$exe" | grep -q '\.debug_info' && fail "$program is not stripped"
  page="$work/usr/share/man/man1/$program.1.gz"
  if [ -f "$page" ]; then
    zcat "$page" | grep -q '^\.TH ' || fail "$program.1.gz is not a man page"
  else
    fail "no man page $program.1.gz"
  fi
  [ -f "$work/usr/share/bash-completion/completions/$program" ] || fail "no completion for $program"
done
[ -e "$work/usr/bin/discorb-sample" ] && fail "the sample tool is in the package"

manual="$work/usr/share/discorb/orbb.doc"
if [ -f "$manual" ]; then
  cmp -s "$manual" "$source_dir/docs/orbb.doc" || fail "the manual differs from docs/orbb.doc"
else
  fail "no manual in /usr/share/discorb"
fi
# discorb finds the manual where the package puts it: F1 shows it. The package is not
# installed, so (as root) a private mount namespace lays the unpacked /usr/share over the
# real one for this one run; elsewhere that check is skipped, and said so.
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null && command -v tmux >/dev/null; then
  unshare --mount --propagation private bash -c \
    'mount -t overlay overlay -o lowerdir="$1/usr/share:/usr/share" /usr/share &&
     bash "$2" "$1/usr/bin/discorb"' _ "$work" "$(dirname "$0")/deb_manual_check.sh" ||
    fail "F1 does not show the installed manual"
else
  echo "SKIP: F1 on the installed manual (needs root and tmux)"
fi
[ -f "$work/usr/share/doc/discorb/copyright" ] || fail "no copyright file"

[ "$failures" -eq 0 ] || exit 1
echo "PASS deb package $(basename "$deb")"
