#!/usr/bin/env bash
# Printing on a driverless printer: a private CUPS server with an IPP Everywhere queue for a
# simulated printer (ippeveprinter), the default destination. The list report and the full
# report printed to "PRN" arrive as PDF documents with the pages and the text of the same
# report written to a file, letters beyond ASCII included; on Letter and, with the queue set
# to A4, on A4. So do tracks pasted to "PRN" from the CD editor (the block pasted to a file)
# and printed text files, one in the PC character set and one in UTF-8. A control string is
# refused with its message and leaves no job behind.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cups_lib.sh"
IMPORT=$4

cups_start
eve_start
cups_add_eve_queue eve
lpadmin -d eve

"$SAMPLE" --dir "$WORK" --cds 60 >/dev/null
# A CD with letters of the PC character set beyond ASCII, stored as such by the import.
cat >"$WORK/accents.xmcd" <<'XMCD'
# xmcd
# Track frame offsets:
#	150
#	20000
# Disc length: 600 seconds
DTITLE=BJÖRK ÅSTRÖM / CAFÉ MÜLLER
TTITLE0=SEÑORITA ÇA VA
TTITLE1=ÆGIR ÜBER ÄLVEN
XMCD
"$IMPORT" --dir "$WORK" --code ACC1 "$WORK/accents.xmcd" >/dev/null
start "CUPS_SERVER='$CUPS_SERVER' CUPS_SERVERROOT='$CUPS_DIR' HOME='$WORK' '$DISCORB'"
wait_for "1 Exit Discorb"

# A report to the printer, which is ready: back at the main menu.
print_report() {
  report "$1"
  wait_for "1 Exit Discorb"
}
arrived() { compgen -G "$EVE_DOCS/$1-*.pdf" >/dev/null; }
document() { ls "$EVE_DOCS/$1"-*.pdf; }
pages_of() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
# The printed document `job` has the pages and text of `report`, on paper of `size`.
check_document() {
  local job=$1 report=$2 size=$3 pdf expected
  wait_until "document $job to arrive" arrived "$job"
  pdf=$(document "$job")
  expected=$(($(tr -cd '\f' <"$WORK/$report" | wc -c) + 1))
  [ "$(pages_of "$pdf")" = "$expected" ] ||
    fail "document $job has $(pages_of "$pdf") pages, $report $expected"
  pdfinfo "$pdf" | grep -q "^Page size:.*($size)" ||
    fail "document $job is not on $size: $(pdfinfo "$pdf" | grep '^Page size')"
  /usr/bin/python3 "$(dirname "$0")/pdf_text.py" "$pdf" "$WORK/$report" ||
    fail "document $job does not hold the text of $report"
}

report 2 list.txt
print_report 2
check_document 1 LIST.TXT letter
[ "$(tr -cd '\f' <"$WORK/LIST.TXT" | wc -c)" -ge 1 ] || fail "the list report has one page only"

report 3 full.txt
print_report 3
check_document 2 FULL.TXT letter
grep -q "$(printf 'BJ\x99RK \x8FSTR\x99M')" "$WORK/FULL.TXT" || fail "the full report lacks the accented CD"

# A change of the queue restarts a job CUPS has not finished yet, which would reach the printer
# a second time: the queue is changed only once every job is done.
queue_done() { [ -z "$(lpstat -o eve 2>/dev/null)" ]; }
wait_until "the jobs printed so far to be done" queue_done
lpadmin -p eve -o PageSize=A4
print_report 3
check_document 3 FULL.TXT A4

# The accented CD's tracks pasted into a file, then to the printer; that file printed, and a
# file in UTF-8 of two pages with letters the PC character set does not have.
paste_tracks ACC1 TRACKS.TXT
paste_tracks ACC1 PRN
check_document 4 TRACKS.TXT A4
grep -q "$(printf 'SE\xA5ORITA \x80A VA')" "$WORK/TRACKS.TXT" || fail "the pasted block lacks its accents"
print_text_file TRACKS.TXT
check_document 5 TRACKS.TXT A4
printf 'Grüße aus Köln – „Ærø“ € 5\r\nЖурнал · Ελλάδα · ½ ° ±\r\n\fSeite zwei: naïve façade\r\n' \
  >"$WORK/UTF8.TXT"
print_text_file UTF8.TXT
check_document 6 UTF8.TXT A4

# A control string cannot reach a driverless printer: refused, and no job is made.
keys 5
wait_for "Return to Main Menu"
keys 6
wait_for "Enter the string to send to the printer"
keys "E" Enter
wait_for "Send string? (y/n):"
keys y
wait_for "A driverless printer cannot take control codes, press any key to continue."
keys x
wait_for "Return to Main Menu"
jobs=$(lpstat -W all -o eve | wc -l)
[ "$jobs" = 6 ] || fail "$jobs jobs on the queue, not the 6 printed: $(lpstat -W all -o eve)"
keys Escape
wait_for "1 Exit Discorb"

leave_discorb
echo "PASS cups_driverless"
