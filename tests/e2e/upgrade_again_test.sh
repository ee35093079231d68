#!/usr/bin/env bash
# A second discorb-upgrade over a catalogue in use: after the first upgrade a CD is entered in
# discorb; running the upgrade again then changes no file and says why (the count of CDs and
# how to go on), exit 1; beside a running discorb it is refused and names it; with --replace
# it makes the upgraded catalogue again and keeps the one it replaces under the next free
# names.
source "$(dirname "$0")/lib.sh"

cat=$WORK/catalogue
"$SAMPLE" --dir "$cat" --old-layout --cds 4 >/dev/null

# Runs discorb-upgrade in the catalogue's directory with the arguments given, in the pane;
# wait_for_exit gives its status.
upgrade() { start env -C "'$cat'" "'$UPGRADE'" "$@" "2>'$WORK/upgrade.err'"; }

upgrade
[ "$(wait_for_exit)" = 0 ] || fail "the first upgrade failed"
wait_for "Upgrade complete"
cp "$cat/orb5.dat" "$WORK/upgraded.dat"
cp "$cat/orb5ndx.dat" "$WORK/upgraded.ndx"

# A CD entered since.
start env -C "'$cat'" "'$DISCORB'"
wait_for " Main Menu"
keys 4
wait_for "Enter Artist name, # for Various Artists."
keys "new artist" Enter
wait_for "Enter Title of cd"
keys "added later" Enter
wait_for "Enter a unique code for this cd."
keys "nw1" Enter
wait_for "Enter time for track 01"
keys "300" Enter
wait_for "Enter name of track 01"
keys "only track" Enter
wait_for "Enter time for track 02"
keys Enter
wait_for "Enter name of track 02"
keys Escape
wait_for "Please enter a comment for this cd."
keys Enter Enter Enter Enter Enter
wait_for " Main Menu"
leave_discorb
cp "$cat/orb5.dat" "$WORK/entered.dat"
cp "$cat/orb5ndx.dat" "$WORK/entered.ndx"
files_before=$(ls -R "$cat")

upgrade
[ "$(wait_for_exit)" = 1 ] || fail "the second upgrade was not refused"
wait_for "Discorb data file Upgrade utility."
not_on_screen "Upgrade complete" || fail "the refused upgrade says it is complete"
grep -qF "already holds a catalogue of 5 CDs; nothing was" "$WORK/upgrade.err" ||
  fail "the refusal does not count the CDs: $(cat "$WORK/upgrade.err")"
grep -qF '"discorb-upgrade --replace"' "$WORK/upgrade.err" || fail "the refusal does not say how to go on"
cmp -s "$cat/orb5.dat" "$WORK/entered.dat" || fail "orb5.dat changed"
cmp -s "$cat/orb5ndx.dat" "$WORK/entered.ndx" || fail "orb5ndx.dat changed"
[ "$(ls -R "$cat")" = "$files_before" ] || fail "the refused upgrade left files: $(ls "$cat")"

# While a discorb has the catalogue open, not even --replace goes on; the refusal names it.
start env -C "'$cat'" "'$DISCORB'"
wait_for " Main Menu"
tm new-window -t e2e -n upgrade \
  "cd '$cat' && '$UPGRADE' --replace 2>'$WORK/locked.err'; echo \$? > '$WORK/locked.status'"
wait_for_file "$WORK/locked.status"
[ "$(cat "$WORK/locked.status")" = 1 ] || fail "the upgrade went on beside a discorb"
refusal=$(tr '\n' ' ' <"$WORK/locked.err")
grep -qE "is open in discorb \(process [0-9]+\)" <<<"$refusal" ||
  fail "the refusal does not name the discorb: $(cat "$WORK/locked.err")"
cmp -s "$cat/orb5.dat" "$WORK/entered.dat" || fail "orb5.dat changed beside the discorb"
tm kill-window -t e2e:upgrade
leave_discorb

upgrade --replace
[ "$(wait_for_exit)" = 0 ] || fail "the upgrade with --replace failed"
wait_for "The catalogue that was here is kept as orb5.001 and orb5ndx.001."
cmp -s "$cat/orb5.dat" "$WORK/upgraded.dat" || fail "--replace did not upgrade again"
cmp -s "$cat/orb5.001" "$WORK/entered.dat" || fail "orb5.001 is not the catalogue replaced"
cmp -s "$cat/orb5ndx.001" "$WORK/entered.ndx" || fail "orb5ndx.001 is not the index replaced"
echo "PASS upgrade_again"
