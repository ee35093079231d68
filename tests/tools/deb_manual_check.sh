#!/usr/bin/env bash
# F1 in discorb, started in an empty directory, shows the user manual from the installed
# place (deb_package_test.sh runs this with the package's files laid over /usr/share).
#   tests/tools/deb_manual_check.sh DISCORB
source "$(dirname "$0")/../e2e/lib.sh" "$1" "" ""

start "$DISCORB"
wait_for " Main Menu"
keys F1
wait_for "Use: pgup, pgdn, home, end, f2-search, esc-exit."
wait_for "A catalogue of compact discs"
keys Escape
wait_for " Main Menu"
leave_discorb
echo "PASS the installed manual"
