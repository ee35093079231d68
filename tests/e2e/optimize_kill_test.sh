#!/usr/bin/env bash
# Optimize of a full catalogue (75 CDs of 99 tracks, with dead records and deleted CDs) is
# killed with SIGKILL at chosen moments (DISCORB_TEST_KILL_AT makes the real program kill
# itself just before the n-th call of one file operation); a restart must then find the
# whole catalogue: the old files before the rewrite was complete, the new ones after.
source "$(dirname "$0")/lib.sh"

# Runs discorb in `dir` with the extra environment given, on a fresh server.
run_discorb() {
  local dir=$1
  shift
  start env -C "'$dir'" "$@" "'$DISCORB'"
}

# Utilities menu, Optimize Data File, lyric links as they are.
optimize() {
  wait_for_row 7 "Main Menu"
  keys 6
  wait_for "Utilities Menu"
  keys 2
  wait_for "Update links to lyric files during optimization? (y/n):"
  keys n
}

same() { cmp -s "$1" "$2"; }

"$SAMPLE" --dir "$WORK/base" --full >/dev/null
[ -s "$WORK/base/deleted.dat" ] || fail "the sample has no deleted CDs"

# The rewrite run to its end, for the new files to compare with.
cp -a "$WORK/base" "$WORK/ref"
run_discorb "$WORK/ref"
optimize
wait_for_row 7 "Main Menu"
leave_discorb
same "$WORK/ref/orb5.bak" "$WORK/base/orb5.dat" || fail "the reference backup differs"
[ "$(stat -c %s "$WORK/ref/orb5.dat")" -lt "$(stat -c %s "$WORK/base/orb5.dat")" ] ||
  fail "the reference rewrite did not shrink the data file"

# kill point, and which catalogue the restart must find. The records go to the new data file
# in one write (write 1), then come the new index (write 2) and the swap's marker (write 3).
for case in write:1:old write:2:old sync:1:old create:3:old write:3:old sync:3:new rename:1:new \
            rename:2:new rename:3:new rename:4:new remove:3:new remove:4:new; do
  point=${case%:*}
  expect=${case##*:}
  dir="$WORK/kill-${point/:/-}"
  cp -a "$WORK/base" "$dir"
  run_discorb "$dir" "DISCORB_TEST_KILL_AT=$point"
  optimize
  [ "$(wait_for_exit)" = "137" ] || fail "$point: discorb was not killed"

  run_discorb "$dir"
  wait_for_row 7 "Main Menu"
  leave_discorb
  for leftover in orb5.opt orb5.new orb5ndx.new; do
    [ ! -e "$dir/$leftover" ] || fail "$point: $leftover is left"
  done
  if [ "$expect" = old ]; then
    same_catalogue "$dir" "$WORK/base" || fail "$point: the old catalogue is not whole"
    same "$dir/deleted.dat" "$WORK/base/deleted.dat" || fail "$point: deleted.dat changed"
  else
    same_catalogue "$dir" "$WORK/ref" || fail "$point: the new catalogue is not whole"
    same_catalogue "$dir" "$WORK/base" orb5.bak orb5ndx.bak ||
      fail "$point: the backups are not the old files"
    [ ! -e "$dir/deleted.dat" ] || fail "$point: deleted.dat outlived the rewrite"
  fi
  rm -rf "$dir"
done
echo "PASS optimize_kill"
