#!/usr/bin/env bash
# "--capacity N" and DISCORB_CAPACITY as the programs take them: a value that is not a number
# from 75 to 32767 is refused before anything else (no screen, no file touched) with one line
# on standard error and exit status 2; a good one lets discorb-import fill a catalogue of 80
# up to it. No terminal is needed: the refusal comes before discorb looks for one.
source "$(dirname "$0")/lib.sh"
IMPORT=$4

"$SAMPLE" --dir "$WORK" --cds 80 >/dev/null
# xmcd NAME TITLE: a disc of one track.
xmcd() {
  printf '# xmcd\n# Track frame offsets:\n#\t150\n# Disc length: 200 seconds\nDTITLE=Lena Quist / %s\nTTITLE0=Low Tide\n' \
    "$2" >"$WORK/$1"
}
xmcd one.xmcd Harbour
xmcd two.xmcd Lighthouse
state() { (cd "$WORK" && find . -type f -printf '%p %s %T@\n' | sort && md5sum orb5.dat orb5ndx.dat); }
before=$(state)

range="the capacity must be a number of CDs from 75 to 32767."
# refused PROGRAM-NAME SHOWN-AS ENVIRONMENT -- COMMAND...
refused() {
  local name=$1 shown=$2 environment=$3 status=0
  shift 4
  (cd "$WORK" && env $environment "$@" </dev/null >"$WORK/out" 2>"$WORK/err") || status=$?
  [ "$status" = 2 ] || fail "$*: exit status $status, not 2"
  [ ! -s "$WORK/out" ] || fail "$*: wrote to standard output"
  [ "$(wc -l <"$WORK/err")" = 1 ] || fail "$*: not one line on standard error: $(cat "$WORK/err")"
  [ "$(cat "$WORK/err")" = "$name: $shown: $range" ] || fail "$*: said $(cat "$WORK/err")"
  rm -f "$WORK/out" "$WORK/err"
  [ "$(state)" = "$before" ] || fail "$*: a file was touched"
}

for value in 74 32768 0 abc; do
  refused discorb "--capacity \"$value\"" "" -- "$DISCORB" --capacity "$value"
  refused discorb "--capacity \"$value\"" "" -- "$DISCORB" -l "--capacity=$value"
  refused discorb "DISCORB_CAPACITY=\"$value\"" "DISCORB_CAPACITY=$value" -- "$DISCORB"
  refused discorb-import "--capacity \"$value\"" "" -- "$IMPORT" --capacity "$value" one.xmcd
  refused discorb-import "DISCORB_CAPACITY=\"$value\"" "DISCORB_CAPACITY=$value" -- "$IMPORT" one.xmcd
done

# A good value passes on to the terminal check (discorb has no terminal here).
status=0
(cd "$WORK" && DISCORB_CAPACITY=100 "$DISCORB" </dev/null >/dev/null 2>"$WORK/err") || status=$?
[ "$status" = 2 ] && grep -q "needs a terminal" "$WORK/err" || fail "a good capacity was refused"

# At the default capacity the catalogue of 80 takes no more; with 100 it takes one.
if (cd "$WORK" && "$IMPORT" one.xmcd >/dev/null 2>"$WORK/err"); then fail "an 81st CD was imported"; fi
grep -q "holds 80 of 80 CDs" "$WORK/err" || fail "unexpected refusal: $(cat "$WORK/err")"
(cd "$WORK" && DISCORB_CAPACITY=100 "$IMPORT" one.xmcd >"$WORK/out") || fail "import with capacity 100 failed"
grep -q "of 81\.$" "$WORK/out" || fail "unexpected report: $(cat "$WORK/out")"
(cd "$WORK" && "$IMPORT" --capacity 81 two.xmcd >/dev/null 2>"$WORK/err") &&
  fail "an 82nd CD was imported with --capacity 81"
grep -q "holds 81 of 81 CDs" "$WORK/err" || fail "unexpected refusal: $(cat "$WORK/err")"
echo "PASS capacity_option"
