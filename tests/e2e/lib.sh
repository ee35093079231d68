# Helpers for the end-to-end tests: a private tmux server with one 80 x 25 window in which
# the real programs run, driven with send-keys and read back with capture-pane.
# Usage: source lib.sh; every test gets $WORK (a fresh directory) and a server of its own.
set -euo pipefail

DISCORB=$1
UPGRADE=$2
SAMPLE=$3
WORK=$(mktemp -d)
SOCKET="discorb-e2e-$$"
export LC_ALL=C.UTF-8

tm() { tmux -L "$SOCKET" "$@"; }

cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  screen_text >&2 || true
  exit 1
}

# Starts `command` in a new 80 x 25 session whose shell runs in $WORK; when the command ends
# its exit status is written to $WORK/status and the pane stays open.
start() {
  local term=${TERM_FOR_TEST:-xterm-256color}
  tm -f /dev/null new-session -d -x 80 -y 25 -s e2e \
    "cd '$WORK' && TERM=$term ESCDELAY=25 $*; echo \$? > '$WORK/status'; sleep 30"
  tm set-option -g status off >/dev/null
  tm resize-window -t e2e -x 80 -y 25 >/dev/null 2>&1 || true
}

screen_text() { tm capture-pane -p -t e2e; }
screen_escapes() { tm capture-pane -p -e -t e2e; }
row() { screen_text | sed -n "$(($1 + 1))p"; }
row_escapes() { screen_escapes | sed -n "$(($1 + 1))p"; }
keys() { tm send-keys -t e2e "$@"; }

# Waits up to 10 s for a text to appear on the screen.
wait_for() {
  local text=$1 i
  for i in $(seq 1 100); do
    screen_text | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "timed out waiting for: $text"
}

wait_for_row() {
  local r=$1 text=$2 i
  for i in $(seq 1 100); do
    row "$r" | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "timed out waiting for row $r to hold: $text"
}

wait_for_exit() {
  local i
  for i in $(seq 1 100); do
    [ -s "$WORK/status" ] && { cat "$WORK/status"; return 0; }
    sleep 0.1
  done
  fail "the program did not end"
}

# The byte at an offset of a file, as two hex digits.
byte_at() { od -An -tx1 -j "$2" -N1 "$1" | tr -d ' \n'; }
