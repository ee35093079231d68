#!/usr/bin/env bash
# discorb-upgrade --replace over a catalogue, killed with SIGKILL at chosen moments
# (DISCORB_TEST_KILL_AT makes it kill itself just before the n-th call of one file
# operation): before its swap is recorded, between its renames and after them. discorb is
# then started on what is left and must open a whole catalogue: the old one, or the new one
# with the old files kept.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK/old" --old-layout --cds 12 >/dev/null
"$SAMPLE" --dir "$WORK/base" --cds 10 >/dev/null
[ -s "$WORK/base/deleted.dat" ] || fail "the sample has no deleted CDs"
cp "$WORK/old/discorb.dat" "$WORK/old/cd-index.dat" "$WORK/base/"

same() { cmp -s "$1" "$2"; }

# The upgrade run to its end, for the new files to compare with.
cp -a "$WORK/base" "$WORK/ref"
(cd "$WORK/ref" && "$UPGRADE" --replace >/dev/null) || fail "the reference upgrade failed"
same "$WORK/ref/orb5.001" "$WORK/base/orb5.dat" || fail "the reference did not keep the old data file"

# kill point, and which catalogue discorb must then find. The swap's files are created in
# the order orb5.new, orb5ndx.new, orb5.opt; its renames keep orb5.dat, place orb5.new, keep
# orb5ndx.dat and place orb5ndx.new; then deleted.dat and the marker are removed.
for case in write:1:old create:3:old write:3:old sync:3:new rename:1:new rename:2:new \
            rename:3:new rename:4:new remove:1:new remove:2:new; do
  point=${case%:*}
  expect=${case##*:}
  dir="$WORK/kill-${point/:/-}"
  cp -a "$WORK/base" "$dir"
  status=0
  (cd "$dir" && DISCORB_TEST_KILL_AT=$point exec "$UPGRADE" --replace >/dev/null) || status=$?
  [ "$status" = 137 ] || fail "$point: discorb-upgrade was not killed (status $status)"

  start env -C "'$dir'" "'$DISCORB'"
  wait_for_row 7 "Main Menu"
  keys 3
  if [ "$expect" = old ]; then wait_for "Index contains 10 cds."; else wait_for "Index contains 12 cds."; fi
  keys Escape
  wait_for_row 7 "Main Menu"
  leave_discorb "$point"
  for leftover in orb5.opt orb5.new orb5ndx.new; do
    [ ! -e "$dir/$leftover" ] || fail "$point: $leftover is left"
  done
  if [ "$expect" = old ]; then
    same_catalogue "$dir" "$WORK/base" || fail "$point: the old catalogue is not whole"
    same "$dir/deleted.dat" "$WORK/base/deleted.dat" || fail "$point: deleted.dat changed"
    [ ! -e "$dir/orb5.001" ] && [ ! -e "$dir/orb5ndx.001" ] || fail "$point: a kept file is left"
  else
    same_catalogue "$dir" "$WORK/ref" || fail "$point: the new catalogue is not whole"
    same_catalogue "$dir" "$WORK/base" orb5.001 orb5ndx.001 ||
      fail "$point: the kept files are not the old catalogue"
    [ ! -e "$dir/deleted.dat" ] || fail "$point: deleted.dat outlived the upgrade"
  fi
  rm -rf "$dir"
done
echo "PASS upgrade_kill"
