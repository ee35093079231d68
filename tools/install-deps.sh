#!/usr/bin/env bash
# Installs the Debian packages that a part of discorb's work needs, when any is missing:
#   tools/install-deps.sh [GROUP...]      (default: build)
# As root it runs apt-get itself; otherwise it names the missing packages and the one command
# that installs them all (with sudo where sudo is installed, else with su), then fails. Every
# group brings the build group with it. This is the one list of the project's packages: a new
# dependency goes into the group that needs it.
set -euo pipefail

# Building the programs, the tests and the benchmarks (make build; make run asks for the test
# group too, so that a user is asked once for all that make test needs). libcups is not
# built against: discorb loads it when it first prints (libcups2, in the test group).
group_build=(
  cmake
  g++
  libbenchmark-dev
  libcdio-dev
  libcue-dev
  libgmock-dev
  libgtest-dev
  libncurses-dev
  libtag1-dev
  ninja-build
  nlohmann-json3-dev
  pkg-config
)
# Running the tests (make test): the end-to-end tests drive the programs in tmux, the
# printer's tests load libcups, the printing tests run a private CUPS server with its queue
# tools and filters, a simulated driverless printer (ippeveprinter) on a private D-Bus, and
# read the PDF it receives back (pdfinfo for the pages, fontTools for the text), and the
# export's test reads its CSV and JSON back with Python's own parsers. The music library
# tests make their audio files with the encoders' own tools, which also set the tags: flac
# (FLAC), lame (MP3), vorbis-tools (oggenc: Ogg Vorbis), opus-tools (opusenc: Opus), id3v2
# (an MP3's lyrics, which lame cannot set) and atomicparsley (an M4A's tags; the test writes
# the container): together about 7 MiB installed. fontTools needs python3-scipy or
# python3-munkres; named here, the small munkres is taken, not scipy with numpy and the
# Boost headers (about 350 MB).
group_test=(
  atomicparsley
  cups
  cups-bsd
  cups-client
  cups-filters
  cups-ipp-utils
  dbus
  flac
  id3v2
  lame
  libcups2
  ncurses-term
  opus-tools
  poppler-utils
  python3
  python3-fonttools
  python3-munkres
  tmux
  vorbis-tools
)
# The Debian package (make deb): dpkg-buildpackage with debhelper's CMake support, and lintian.
group_deb=(
  build-essential
  debhelper
  dpkg-dev
  lintian
)
# The libFuzzer targets (make fuzz): clang and its sanitizer runtime, about 280 MiB.
group_fuzz=(
  clang
  libclang-rt-14-dev
)

usage() {
  echo "usage: $0 [GROUP...]   groups: $(compgen -A arrayvar group_ | sed 's/^group_//' | xargs)" >&2
  exit 2
}

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build)
wanted=()
for g in build "${groups[@]}"; do
  declare -p "group_$g" >/dev/null 2>&1 || { echo "$0: no package group '$g'" >&2; usage; }
  declare -n list="group_$g"
  wanted+=("${list[@]}")
  unset -n list
done
# DISCORB_DEPS replaces the groups' lists with its own (to try this script itself).
[ -z "${DISCORB_DEPS:-}" ] || read -ra wanted <<<"$DISCORB_DEPS"
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | sort -u)

if ! command -v dpkg-query >/dev/null; then
  echo "$0: not a Debian system; make sure these (or their equivalents) are installed:" >&2
  echo "  ${wanted[*]}" >&2
  exit 0
fi

installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null |
            awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${wanted[@]}"; do
  grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A user is shown the commands of root's own path below, so that both install the same.
install="apt-get install --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "Installing ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
  exit 0
fi
echo "discorb needs these Debian packages for \"${groups[*]}\", and they are not installed:" >&2
echo "    ${missing[*]}" >&2
if command -v sudo >/dev/null; then
  cat >&2 <<EOF
Installing them takes root. Run:
    sudo apt-get update && sudo $install
(or, where you know root's password: su -c "apt-get update && $install")
then run this again.
EOF
else
  cat >&2 <<EOF
Installing them takes root. Run (it asks for root's password):
    su -c "apt-get update && $install"
then run this again.
EOF
fi
exit 1
