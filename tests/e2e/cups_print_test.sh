#!/usr/bin/env bash
# Printing through a real CUPS server to a raw queue, and the reasons a printer is not ready.
# A private cupsd (cups_lib.sh) has one queue whose device is a file and whose driver takes
# raw data only, like a queue for a dot-matrix printer. Without a default destination and
# with a queue name that does not exist, printing says so; once the queue is the default,
# the list report printed to "PRN" reaches the device byte for byte, the same as the report
# written to a file, and so do tracks pasted to "PRN" (the block pasted to a file), a printed
# text file of every byte value, and the full report with DISCORB_PRINT_RAW=1. A paused
# queue and one that does not accept jobs each show their reason, and the report prints once
# the queue is back.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cups_lib.sh"

cups_start
cups_add_raw_queue raw
DEVICE="$CUPS_DIR/raw.out"

"$SAMPLE" --dir "$WORK" --cds 12 >/dev/null
# The printer's environment: this server only, and no lpoptions file naming a default.
run_discorb() {
  start "CUPS_SERVER='$CUPS_SERVER' CUPS_SERVERROOT='$CUPS_DIR' HOME='$WORK' $* '$DISCORB'"
  wait_for "1 Exit Discorb"
}

# Prints the list report while the printer is not ready for `reason`; Esc gives up.
not_ready() {
  report 2
  wait_for "Printer not ready: $1. Press any key when fixed."
  keys Escape
  wait_for "1 Exit Discorb"
}
same_as() { [ -f "$DEVICE" ] && cmp -s "$DEVICE" "$WORK/$1"; }

run_discorb "DISCORB_PRINTER="
not_ready "no default printer is set"
run_discorb "DISCORB_PRINTER=nosuch"
not_ready "no queue named nosuch"

lpadmin -d raw
run_discorb "DISCORB_PRINTER="
report 2 list.txt
[ -s "$WORK/LIST.TXT" ] || fail "the report file was not written"
report 2
wait_for "1 Exit Discorb"
wait_until "the printed list to arrive" same_as LIST.TXT

# A stopped queue and one that refuses jobs: the reason; printing goes on once it is back.
for state in paused rejecting; do
  rm -f "$DEVICE"
  if [ $state = paused ]; then
    cupsdisable raw
    reason="raw is paused"
  else
    cupsreject raw
    reason="raw is not accepting jobs"
  fi
  report 2
  wait_for "Printer not ready: $reason. Press any key when fixed."
  keys x
  wait_for "Printer not ready: $reason. Press any key when fixed."
  if [ $state = paused ]; then cupsenable raw; else cupsaccept raw; fi
  keys x
  wait_for "1 Exit Discorb"
  wait_until "the list to print once the queue is $state no more" same_as LIST.TXT
done

# The tracks of a CD pasted into a file and to the printer; a text file of two blocks and a
# half, which holds every byte value, printed as it is.
paste_tracks "" TRACKS.TXT
paste_tracks "" PRN
wait_until "the pasted tracks to arrive" same_as TRACKS.TXT
for _ in 1 2 3 4 5; do printf "$(printf '\\%03o' $(seq 0 255))"; done >"$WORK/BYTES.TXT"
print_text_file BYTES.TXT
wait_until "the printed text file to arrive" same_as BYTES.TXT
leave_discorb

run_discorb "DISCORB_PRINTER=raw DISCORB_PRINT_RAW=1"
report 3 full.txt
report 3
wait_for "1 Exit Discorb"
wait_until "the printed full report to arrive" same_as FULL.TXT
leave_discorb
echo "PASS cups_print"
