# Helpers for the printing tests: a private CUPS server in a folder of its own, listening on
# a socket there and never on the network, with the queues a test asks for, and a simulated
# driverless (IPP Everywhere) printer beside it. Source after lib.sh; everything started here
# is stopped, and its folder removed, when the test ends.
#
#   cups_start                 cupsd on $CUPS_DIR/cups.sock; exports CUPS_SERVER
#   cups_add_raw_queue NAME    a queue that writes each job unchanged to $CUPS_DIR/NAME.out
#   eve_start                  ippeveprinter on a free port of localhost, keeping each
#                              document it receives; a PDF arrives in $EVE_DOCS
#   cups_add_eve_queue NAME    an IPP Everywhere queue for that printer
#   report ITEM [FILE]         prints report ITEM of discorb's print menu (2 list, 3 full)
#                              into FILE, or to "PRN" (then past the paper message)
#   paste_tracks CODE NAME     tags the first two tracks of the CD with that code (empty: the
#                              first CD of the browser) and pastes them to NAME as the editor
#                              is left (PRN: past the paper message)
#   print_text_file NAME       prints the text file NAME, keeping it
#
# Every wait is bounded (lib.sh's wait_until). The tests need root, because cupsd does; they
# skip (exit 77) only where they do not run as root. The tools come with the test group of
# tools/install-deps.sh.

[ "$(id -u)" -eq 0 ] || { echo "SKIP: a private cupsd needs root"; exit 77; }
PATH="$PATH:/usr/sbin:/usr/lib/cups/daemon"
for tool in cupsd lpadmin cupsenable cupsdisable cupsaccept cupsreject lpstat ipptool \
            ippeveprinter dbus-daemon pdfinfo; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is not installed (bash tools/install-deps.sh test installs it)"
done

# cupsd drops to the user lp, which must reach the folder: a folder of its own in the system
# temporary directory.
CUPS_DIR=$(mktemp -d /tmp/discorb-cups.XXXXXX)
chmod 755 "$CUPS_DIR"
export CUPS_SERVER="$CUPS_DIR/cups.sock"
EVE_DOCS="$CUPS_DIR/arrived"
CUPS_PIDS=()

# Ends a process started here and waits (a bounded time) until it is gone.
end_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.02; done
  kill -9 "$pid" 2>/dev/null || true
}

cups_stop() {
  local i
  for ((i = ${#CUPS_PIDS[@]} - 1; i >= 0; i--)); do end_process "${CUPS_PIDS[$i]}"; done
  CUPS_PIDS=()
  rm -rf "$CUPS_DIR"
}
trap 'cups_stop; cleanup' EXIT

cups_start() {
  mkdir -p "$CUPS_DIR"/{spool,cache,state,log,tmp,ppd}
  chown lp:lp "$CUPS_DIR"/{spool,cache,state,log,tmp}
  cat >"$CUPS_DIR/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
  cat >"$CUPS_DIR/cups-files.conf" <<CONF
User lp
Group lp
SystemGroup root
FileDevice Yes
Printcap $CUPS_DIR/printcap
ServerRoot $CUPS_DIR
RequestRoot $CUPS_DIR/spool
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
TempDir $CUPS_DIR/tmp
AccessLog $CUPS_DIR/log/access_log
ErrorLog $CUPS_DIR/log/error_log
PageLog $CUPS_DIR/log/page_log
CONF
  cupsd -f -c "$CUPS_DIR/cupsd.conf" -s "$CUPS_DIR/cups-files.conf" \
    >"$CUPS_DIR/cupsd.out" 2>&1 &
  CUPS_PIDS+=($!)
  wait_until "cupsd to answer" cupsd_answers
}
# lpstat -r succeeds whether or not the scheduler runs; its words tell.
cupsd_answers() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }

# A raw queue with a file device never writes the file; a driver whose filter for raw jobs
# passes the bytes through unchanged (gziptoany) makes cupsd open the device. The device
# file holds the last job only.
cups_add_raw_queue() {
  local name=$1
  cat >"$CUPS_DIR/passthrough.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "discorb"
*Product: "(discorb test printer)"
*ModelName: "discorb test printer"
*ShortNickName: "discorb test printer"
*NickName: "discorb test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
PPD
  lpadmin -p "$name" -E -v "file://$CUPS_DIR/$name.out" -P "$CUPS_DIR/passthrough.ppd"
}

# A free TCP port of the loopback address (the kernel's choice, released again at once), found
# without a name lookup.
free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

eve_answers() {
  ipptool -q "ipp://localhost:$EVE_PORT/ipp/print" get-printer-attributes.test 2>/dev/null
}

# ippeveprinter needs a D-Bus system bus even without DNS-SD: a private one. Each document is
# kept in a fresh spool folder; the print command copies it to $EVE_DOCS, where it appears
# whole (written beside, then renamed).
eve_start() {
  mkdir -p "$CUPS_DIR/eve" "$EVE_DOCS"
  cat >"$CUPS_DIR/dbus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>custom</type>
  <listen>unix:path=$CUPS_DIR/dbus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  cat >"$CUPS_DIR/arrive.sh" <<SCRIPT
#!/bin/sh
name=\$(basename "\$1")
cp "\$1" "$EVE_DOCS/.\$name" && mv "$EVE_DOCS/.\$name" "$EVE_DOCS/\$name"
SCRIPT
  chmod 755 "$CUPS_DIR/arrive.sh"
  dbus-daemon --config-file="$CUPS_DIR/dbus.conf" --nofork >"$CUPS_DIR/dbus.out" 2>&1 &
  CUPS_PIDS+=($!)
  wait_until "the private D-Bus to listen" test -S "$CUPS_DIR/dbus.sock"
  # Another program may take the free port before the printer does: then it ends at once,
  # and it starts again on another port.
  local attempt
  for attempt in 1 2 3 4 5; do
    EVE_PORT=$(free_port)
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$CUPS_DIR/dbus.sock" \
      ippeveprinter -r off -n localhost -p "$EVE_PORT" -d "$CUPS_DIR/eve" -k \
      -c "$CUPS_DIR/arrive.sh" -f application/pdf,image/pwg-raster,image/urf,image/jpeg \
      "discorb eve" >"$CUPS_DIR/eve.out" 2>&1 &
    EVE_PID=$!
    CUPS_PIDS+=($EVE_PID)
    wait_until "the simulated printer to answer or end" eve_answers_or_ended
    eve_answers && return 0
  done
  fail "the simulated printer did not start: $(cat "$CUPS_DIR/eve.out")"
}
eve_answers_or_ended() { eve_answers || ! kill -0 "$EVE_PID" 2>/dev/null; }

# The queue's driver is made from the printer's answers, so the printer must answer first
# (a queue added while it is down becomes a raw queue); the driver appears a moment after
# lpadmin returns.
eve_queue_ready() { lpoptions -p "$1" 2>/dev/null | grep -q 'printer-make-and-model=.*IPP Everywhere'; }
cups_add_eve_queue() {
  local name=$1
  lpadmin -p "$name" -E -v "ipp://127.0.0.1:$EVE_PORT/ipp/print" -m everywhere
  wait_until "the driverless queue's driver" eve_queue_ready "$name"
}

# Report `item` (2 list, 3 full) of the print menu of the discorb shown: into the file `name`
# (back at the main menu), or to "PRN" when no name is given (past the paper message; the
# caller waits for what follows).
report() {
  local item=$1 name=${2:-}
  keys 5
  wait_for "Return to Main Menu"
  keys "$item"
  wait_for "Enter name of output file or device"
  if [ -n "$name" ]; then
    keys BSpace BSpace BSpace "$name" Enter
    wait_for "1 Exit Discorb"
  else
    keys Enter
    wait_for "Please align paper to top of form and press a key when ready."
    keys x
  fi
}

# From the main menu: the CD with code `code` (empty: the first) opened from the browser, its
# first two tracks tagged and pasted, as the editor is left, to `name` (typed over the name
# offered); a name beginning with PRN goes past the paper message. Back at the main menu.
paste_tracks() {
  local code=$1 name=$2
  keys 3
  wait_for "Index contains"
  if [ -n "$code" ]; then
    keys F2
    wait_for "Enter cd id code to locate."
    keys "$code" Enter
    wait_for_gone "Enter cd id code to locate."
  fi
  keys Enter
  wait_for "Space-tag"
  keys Space Down Space
  wait_until "two tracks to be tagged" row_matches 7 '│02 .*\+'
  keys Escape
  wait_for "Enter Text File name:"
  keys "$name" Enter
  if [ "${name:0:3}" = PRN ]; then
    wait_for "Please align paper to top of form and press a key when ready."
    keys x
  fi
  wait_for "Index contains"
  keys Escape
  wait_for "1 Exit Discorb"
}

# From the main menu: the text file `name` printed (typed over the name offered), and kept
# when discorb offers to delete it. Back at the main menu.
print_text_file() {
  local name=$1
  keys 5
  wait_for "Return to Main Menu"
  keys 5
  wait_for "Enter name of text File to print:"
  keys "$name" Enter
  wait_for "Ensure paper is in position and press any key when ready."
  keys x
  wait_for "Delete $name? (y/n):"
  keys n
  wait_for "1 Exit Discorb"
}
