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
  screen_text | grep -qF "$item" || fail "menu item missing: $item"
done

# Colour scheme 2 highlights in black on red: the highlighted item's cells carry red (41).
highlighted() { row_escapes "$1" | grep -q '41m'; }
highlighted 11 || fail "Browse Cd Index is not highlighted at start"
keys Down
sleep 0.3
highlighted 12 || fail "Down did not move the highlight to Enter a New Cd"
highlighted 11 && fail "the old item is still highlighted"
keys Up Up Up
sleep 0.3
highlighted 9 || fail "Up did not reach Exit Discorb"
keys Up
sleep 0.3
highlighted 14 || fail "Up on the first item did not wrap to the last"

# A field: type, Home, Ctrl+W deletes the first word; Alt+E types nothing.
keys 4
wait_for "Enter Artist name, # for Various Artists."
keys "hello world"
wait_for_row 3 "HELLO WORLD"
keys Home C-w
wait_for_row 3 "WORLD"
row 3 | grep -q "HELLO" && fail "Ctrl+W did not delete the first word"
keys M-e
sleep 0.3
row 3 | grep -qE '^ *WORLD_+ *$' || fail "Alt+E changed the field: $(row 3)"
keys Escape
wait_for " Main Menu"

# Set Colour Scheme rewrites the index header byte: scheme 2 becomes 3.
[ "$(byte_at "$WORK/orb5ndx.dat" 4)" = "02" ] || fail "sample index does not start at scheme 2"
keys 6
wait_for " Utilities Menu"
keys 5
wait_for " Main Menu"
[ "$(byte_at "$WORK/orb5ndx.dat" 4)" = "03" ] || fail "the colour scheme was not stored"

# Leaving: "Exit Discorb? (y/n):", y, exit status 0, terminal given back.
keys 1
wait_for "Exit Discorb? (y/n):"
keys y
status=$(wait_for_exit)
[ "$status" = "0" ] || fail "exit status $status"
screen_text | grep -qF "Main Menu" && fail "the screen was not restored"
echo "PASS main_menu"
