#!/usr/bin/env bash
# Builds the Debian package of discorb from a copy of this tree, in OUT_DIR alone (make deb):
# dpkg-buildpackage writes next to the source it builds, so the copy goes into OUT_DIR and the
# package comes out beside it. Then lintian must report no error and no warning, and the
# package is unpacked and tried (tests/tools/deb_package_test.sh).
#   tools/build-deb.sh [OUT_DIR [JOBS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-build-deb}; jobs=${2:-$(nproc)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
src="$out/discorb-$version"
case "$out" in / | "$root") echo "$0: will not empty $out" >&2; exit 2 ;; esac
rm -rf "${out:?}"/* && mkdir -p "$src"

# The files of the project: those git knows, and new ones it does not ignore; without git
# (an unpacked tarball), the tree less its build folders.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$src"
else
  (cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$src"
fi

echo "== dpkg-buildpackage in $src"
(cd "$src" && dpkg-buildpackage -us -uc -b -j"$jobs")
deb=$(ls "$out"/discorb_"$version"_*.deb)
echo "== lintian $(basename "$deb")"
lintian --fail-on error,warning --info "$deb"
bash "$root/tests/tools/deb_package_test.sh" "$deb" "$root"
echo "== $deb"
