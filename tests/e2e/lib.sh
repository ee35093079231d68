# Helpers for the end-to-end tests: a private tmux server with one 80 x 25 window in which
# the real programs run, driven with send-keys and read back with capture-pane.
# Usage: source lib.sh; every test gets $WORK (a fresh directory) and servers of its own.
#
# Each start() makes a new tmux server on a new socket inside $WORK, so no two passes or
# tests (nor two worktrees testing at once) ever share one; the server before it is stopped
# and waited for first. Nothing here sleeps for a fixed time to let something happen: every
# helper polls for the state it checks and fails after $E2E_TIMEOUT seconds (default 30).
set -euo pipefail

DISCORB=$1
UPGRADE=$2
SAMPLE=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/discorb-e2e.XXXXXX")
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
export LC_ALL=C.UTF-8
unset TMUX TMUX_PANE
SOCKET=""       # the socket of the current server
SERVER_PID=""   # its process, to wait for its end
SERVERS=0       # servers started so far, which names their sockets

tm() { tmux -S "$SOCKET" "$@"; }

# Whether the server or a process of one of its panes' sessions still runs. Zombies do not
# count: an ended process may wait a while for its parent (often init) to reap it.
server_lives() {
  local states
  states=$(ps -o stat= -p "$SERVER_PID" ${1:+-s "$1"} 2>/dev/null) || return 1
  grep -qv '^Z' <<<"$states"
}

# Stops the current server, if any, and waits until it and every program it ran have ended
# (so that, say, a catalogue's lock is free again).
stop() {
  [ -n "$SOCKET" ] || return 0
  local sessions
  sessions=$(tm list-panes -a -F '#{pane_pid}' 2>/dev/null | paste -sd, -) || true
  tm kill-server 2>/dev/null || true
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while server_lives "$sessions"; do
    [ $SECONDS -lt $deadline ] || { echo "tmux server $SERVER_PID does not end" >&2; break; }
    sleep 0.02
  done
  SOCKET="" SERVER_PID=""
}

cleanup() {
  stop
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  screen_text >&2 || true
  exit 1
}

# Polls until `command...` succeeds; fails with `what` after $E2E_TIMEOUT seconds.
#   wait_until "the highlight moves down" highlighted 12
wait_until() {
  local what=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting until $what"
    sleep 0.05
  done
}

# Starts `command` in a new 80 x 25 session of a new server, its shell in $WORK. When the
# command ends, its exit status is written to $WORK/status and the pane stays as it was.
# $TERM_FOR_TEST sets the terminal type (default xterm-256color), $E2E_SIZE the window's
# size as COLUMNSxROWS (default 80x25).
start() {
  local term=${TERM_FOR_TEST:-xterm-256color} size=${E2E_SIZE:-80x25}
  stop
  rm -f "$WORK/status"
  SERVERS=$((SERVERS + 1))
  SOCKET="$WORK/tmux-$SERVERS.sock"
  # The options come from a file read as the server starts, so that the window is 80 x 25
  # without a status line before the program first looks at its size.
  printf '%s\n' 'set -g status off' "set -g default-size $size" 'set -g remain-on-exit on' \
    'set -g history-limit 0' >"$WORK/tmux.conf"
  tm -f "$WORK/tmux.conf" new-session -d -x "${size%x*}" -y "${size#*x}" -s e2e \
    "cd '$WORK' && TERM=$term ESCDELAY=25 $*; echo \$? > '$WORK/status'; exec sleep infinity"
  SERVER_PID=$(tm display-message -p '#{pid}')
}

screen_text() { tm capture-pane -p -t "${1:-e2e}"; }
screen_escapes() { tm capture-pane -p -e -t "${1:-e2e}"; }
# One row of the screen (0 is the top), as text or with its escape sequences.
row() { local s; s=$(screen_text) && sed -n "$(($1 + 1))p" <<<"$s"; }
row_escapes() { local s; s=$(screen_escapes) && sed -n "$(($1 + 1))p" <<<"$s"; }
keys() { tm send-keys -t e2e "$@"; }
# A left click (press and release, xterm's SGR mouse encoding) on the terminal cell at row $1,
# column $2, both from 0.
click() { keys -l $'\e[<0;'"$(($2 + 1));$(($1 + 1))M"$'\e[<0;'"$(($2 + 1));$(($1 + 1))m"; }
# Gives the window a new size, COLUMNS ROWS.
resize() { tm resize-window -t e2e -x "$1" -y "$2"; }

# Checks of the screen. They read the whole capture before searching it: in a pipe such as
# `screen_text | grep -q`, grep may stop reading early and, under pipefail, fail the pipe.
on_screen() { local s; s=$(screen_text "${2:-e2e}") && grep -qF -- "$1" <<<"$s"; }
not_on_screen() { ! on_screen "$@"; }
row_has() { local r; r=$(row "$1") && grep -qF -- "$2" <<<"$r"; }
row_matches() { local r; r=$(row "$1") && grep -qE -- "$2" <<<"$r"; }

# Waits for a text to appear on the screen (of the window `target`, default the first).
wait_for() { wait_until "the screen shows: $1" on_screen "$1" "${2:-e2e}"; }
wait_for_row() { wait_until "row $1 holds: $2" row_has "$1" "$2"; }
# Waits for a text to leave the screen.
wait_for_gone() { wait_until "the screen no longer shows: $1" not_on_screen "$1" "${2:-e2e}"; }
# Waits for the screen to differ from an earlier screen_text.
screen_differs() { [ "$(screen_text "${2:-e2e}")" != "$1" ]; }
wait_for_change() { wait_until "the screen changes" screen_differs "$1" "${2:-e2e}"; }
# Waits for a file to exist with something in it.
wait_for_file() { wait_until "$1 is written" test -s "$1"; }

# Waits for the command of start() to end and prints its exit status.
wait_for_exit() {
  wait_for_file "$WORK/status"
  cat "$WORK/status"
}

# Leaves discorb from its main menu (1, then y) and checks that it ends with status 0;
# $1, if given, names the pass in the failure.
leave_discorb() {
  local status
  keys 1
  wait_for "Exit Discorb? (y/n):"
  keys y
  status=$(wait_for_exit)
  [ "$status" = 0 ] || fail "${1:+$1: }exit status $status"
}

# Whether directory $1 holds, byte for byte, the catalogue of directory $2: its data and index
# files, or the files named $3 and $4 in $1 (where a catalogue replaced is kept).
same_catalogue() {
  cmp -s "$1/${3:-orb5.dat}" "$2/orb5.dat" && cmp -s "$1/${4:-orb5ndx.dat}" "$2/orb5ndx.dat"
}

# The byte at an offset of a file, as two hex digits.
byte_at() { od -An -tx1 -j "$2" -N1 "$1" | tr -d ' \n'; }
