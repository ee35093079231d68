#!/usr/bin/env bash
# Printing through a real CUPS server: the test starts a private cupsd in a folder of its
# own (listening on a socket there, never on the network), with one queue whose device is a
# file, made the default destination. A list report printed to "PRN" must reach that file
# byte for byte, the same as the report written to a file; with the queue stopped the
# program says the printer is not ready, and printing goes on once it is started again.
# Skips (exit 77) where cupsd is not installed or the test does not run as root, which
# cupsd needs.
source "$(dirname "$0")/lib.sh"

for tool in cupsd lpadmin cupsenable cupsdisable; do
  command -v "$tool" >/dev/null 2>&1 || PATH="$PATH:/usr/sbin"
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "SKIP: a private cupsd needs root"; exit 77; }

# cupsd drops to the user lp, which must reach the folder: not under $WORK's parent
# necessarily, so a folder of its own in the system temporary directory.
CUPS_DIR=$(mktemp -d /tmp/discorb-cups.XXXXXX)
chmod 755 "$CUPS_DIR"
export CUPS_SERVER="$CUPS_DIR/cups.sock"
CUPSD_PID=

stop_cups() {
  if [ -n "$CUPSD_PID" ] && kill -0 "$CUPSD_PID" 2>/dev/null; then
    kill "$CUPSD_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$CUPSD_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$CUPSD_PID" 2>/dev/null || true
  fi
  rm -rf "$CUPS_DIR"
}
trap 'stop_cups; cleanup' EXIT

mkdir -p "$CUPS_DIR"/{spool,cache,state,log,tmp,ppd}
chown lp:lp "$CUPS_DIR"/{spool,cache,state,log,tmp}
cat > "$CUPS_DIR/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat > "$CUPS_DIR/cups-files.conf" <<CONF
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
# A raw queue with a file device never writes the file; a driver whose filter for raw jobs
# passes the bytes through unchanged (gziptoany) makes cupsd open the device.
cat > "$CUPS_DIR/passthrough.ppd" <<'PPD'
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

cupsd -f -c "$CUPS_DIR/cupsd.conf" -s "$CUPS_DIR/cups-files.conf" >"$CUPS_DIR/cupsd.out" 2>&1 &
CUPSD_PID=$!
wait_until "cupsd to listen" test -S "$CUPS_DIR/cups.sock"
DEVICE="$CUPS_DIR/device.out"
wait_until "the queue to be added" \
  lpadmin -p discorb-test -E -v "file://$DEVICE" -P "$CUPS_DIR/passthrough.ppd" 2>/dev/null
lpadmin -d discorb-test

"$SAMPLE" --dir "$WORK" --cds 12 >/dev/null
start "CUPS_SERVER='$CUPS_SERVER' DISCORB_PRINTER= '$DISCORB'"
wait_for "1 Exit Discorb"

# The list report into a file, then the same report to the printer.
print_list() {
  keys 5
  wait_for "Return to Main Menu"
  keys 2
  wait_for "Enter name of output file or device"
  keys "$@"
}
print_list BSpace BSpace BSpace "list.txt" Enter
wait_for "1 Exit Discorb"
[ -s "$WORK/LIST.TXT" ] || fail "the report file was not written"

print_list Enter
wait_for "Please align paper to top of form and press a key when ready."
keys x
wait_for "1 Exit Discorb"
same_as_file() { [ -f "$DEVICE" ] && cmp -s "$DEVICE" "$WORK/LIST.TXT"; }
wait_until "the printed report to arrive" same_as_file

# With the queue stopped the program waits; once it is started again the report prints.
rm -f "$DEVICE"
cupsdisable discorb-test
print_list Enter
wait_for "Please align paper to top of form and press a key when ready."
keys x
wait_for "Printer not ready. Press any key when fixed."
keys x
wait_for "Printer not ready. Press any key when fixed."
cupsenable discorb-test
keys x
wait_for "1 Exit Discorb"
wait_until "the report to print after cupsenable" same_as_file

leave_discorb
echo "PASS cups_print"
