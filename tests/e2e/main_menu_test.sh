#!/usr/bin/env bash
# The main menu in a real terminal: texts, the highlighted item, moving with arrows and
# digits, a field with Ctrl and Alt keys, stepping the colour scheme, and leaving.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 12 >/dev/null
start "$DISCORB"
wait_for " Main Menu"
wait_for "Discorb Version 5.01 Budget Edition"
wait_for "Use up and down arrow keys followed by Enter or press 1-6 to select an option."
for item in "1 Exit Discorb" "2 Search Menu" "3 Browse Cd Index" "4 Enter a New Cd" \
            "5 Print Menu" "6 Utilities Menu"; do
  wait_for "$item"
done

# Colour scheme 2 highlights in black on red: the highlighted item's cells carry red (41).
highlighted() { [[ $(row_escapes "$1") == *41m* ]]; }
# Row $1 is highlighted and row $2 no longer is.
moved() { highlighted "$1" && ! highlighted "$2"; }
wait_until "Browse Cd Index is highlighted at start" highlighted 11
keys Down
wait_until "Down moves the highlight to Enter a New Cd" moved 12 11
keys Up Up Up
wait_until "Up reaches Exit Discorb" moved 9 12
keys Up
wait_until "Up on the first item wraps to the last" moved 14 9

# A field: type, Home, Ctrl+W deletes the first word; Alt+E types nothing, so the x typed
# after it overwrites the W (the field starts in overtype).
keys 4
wait_for "Enter Artist name, # for Various Artists."
keys "hello world"
wait_for_row 3 "HELLO WORLD"
keys Home C-w
wait_until "Ctrl+W deletes the first word" row_matches 3 '^ *WORLD_+ *$'
keys M-e x
wait_for_row 3 "XORLD"
row_matches 3 '^ *XORLD_+ *$' || fail "Alt+E changed the field: $(row 3)"
keys Escape
wait_for " Main Menu"

# Set Colour Scheme rewrites the index header byte: scheme 2 becomes 3.
[ "$(byte_at "$WORK/orb5ndx.dat" 4)" = "02" ] || fail "sample index does not start at scheme 2"
scheme_is() { [ "$(byte_at "$WORK/orb5ndx.dat" 4)" = "$1" ]; }
keys 6
wait_for " Utilities Menu"
keys 5
wait_until "the colour scheme is stored" scheme_is 03
wait_for " Main Menu"

# Leaving: "Exit Discorb? (y/n):", y, exit status 0, terminal given back, and the notice
# written before the full screen started is not left on the shell's screen.
leave_discorb
wait_for_gone "Main Menu"
not_on_screen "Please wait, reading index" || fail "the start-up notice stays after leaving"
echo "PASS main_menu"
