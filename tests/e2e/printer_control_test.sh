#!/usr/bin/env bash
# Printer Control in a real terminal: control codes typed with Ctrl+V and a key, and with Alt
# and the number pad's digits, reach the printer (here a file, DISCORB_PRINTER=./printer.out)
# byte for byte, and the field shows each as its PC glyph.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 3 >/dev/null
start "DISCORB_PRINTER=./printer.out '$DISCORB'"
wait_for "1 Exit Discorb"
keys 5
wait_for "Return to Main Menu"
keys 6
wait_for "Enter the string to send to the printer"
# ESC E (Ctrl+V Esc, then E, typed after the Esc delay as a hand would), a small x quoted
# as it is, code 12 (a form feed) from the number pad with Alt, then a typed letter that ends
# that code and is put in capitals.
keys C-v Escape
wait_for_row 20 "←___"
keys E C-v x M-KP1 M-KP2 b
wait_for_row 20 "←Ex♀B"
keys Enter
wait_for "Send string? (y/n):"
keys y
wait_for "Return to Main Menu"
wait_for_file "$WORK/printer.out"
expected=$(printf '\033Ex\014B' | od -An -tx1)
got=$(od -An -tx1 <"$WORK/printer.out")
[ "$got" = "$expected" ] || fail "the printer received $got, not $expected"
keys Escape
wait_for "1 Exit Discorb"
leave_discorb
echo "PASS printer_control"
