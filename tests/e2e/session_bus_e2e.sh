#!/usr/bin/env bash
# The session bus as a desktop may have it, on a real X display: none at all (ssh -X, a bare X
# session), one that answers everything three seconds late (a loaded log-in), and one that
# answers the handshake and then nothing.
#   session_bus_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER STAND_IN
set -u
. "$(dirname "$0")/lib.sh"
stand_in=$5
e2e_begin "$@"
here=$(cd "$(dirname "$0")" && pwd)

archive="$E2E_TMP/Archiv"
mkdir -p "$archive" "$(dirname "$(settings_file Zeit)")"
printf '[Optionen]\nPfad=%s/\n' "$archive" >"$(settings_file Zeit)"

# Seconds since $1 (from date +%s.%N), with a tenth.
since() { awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - start }'; }
# Whether a time in seconds is below a bound.
below() { awk -v t="$1" -v bound="$2" 'BEGIN { exit !(t < bound) }'; }

ends_on_close() {
    close_clock "$(find_window Uhr)"
}

note "no session bus: said once, none started, and a program the clock starts gets the user's environment"
# a file manager of the test's own, which writes down the environment it was started with
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/xdg-open" <<SH
#!/bin/sh
env >"$E2E_TMP/opened.env.new"
mv "$E2E_TMP/opened.env.new" "$E2E_TMP/opened.env"
SH
chmod +x "$E2E_TMP/bin/xdg-open"
[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -e "$XDG_RUNTIME_DIR/bus" ] || fail "a session bus is there"
before=$(marked_processes "E2E_TEST_ID=$E2E_TEST_ID" | env -u E2E_RUN_ID -u E2E_TEST_ID sort)
PATH="$E2E_TMP/bin:$PATH" UHR_USERS_OWN=ja "$UHR" >"$E2E_TMP/uhr.log" 2>"$E2E_TMP/uhr.err" &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "no clock without a session bus; $(program_state "$E2E_APP" Uhr)"
wait_for 10 find_window Arbeitszeit || fail "no time sheet without a session bus"
sheet=$(find_window Arbeitszeit)
read -r x y _ < <(geometry "$sheet")
# Ordner: (6, 148) in Frame3 at (189, 98), 32 x 32
xdotool mousemove $((x + 211)) $((y + 262)) click 1
wait_for 10 test -f "$E2E_TMP/opened.env" || fail "the folder picture started no file manager"
grep -qx 'UHR_USERS_OWN=ja' "$E2E_TMP/opened.env" || fail "the file manager lacks the user's environment"
grep -E '^(DBUS_SESSION_BUS_ADDRESS|AT_SPI_BUS_ADDRESS|QT_XCB_NO_MITSHM)=' "$E2E_TMP/opened.env" &&
    fail "the file manager got the program's own choices"
grep -qx "DISPLAY=$DISPLAY" "$E2E_TMP/opened.env" || fail "the file manager lacks the display"
ends_on_close
[ "$(cat "$E2E_TMP/uhr.err")" = "uhr: kein Sitzungsbus; in diesem Lauf keine Benachrichtigungen, keine Meldungen der Bildschirmsperre und keine Bildschirmleser." ] ||
    fail "standard error was: $(cat "$E2E_TMP/uhr.err")"
now_marked() { marked_processes "E2E_TEST_ID=$E2E_TEST_ID" | env -u E2E_RUN_ID -u E2E_TEST_ID sort; }
as_before() { [ "$(now_marked)" = "$before" ]; }
# a process that was just ending (the file manager's shell) is given a moment
if ! wait_for 5 as_before; then
    left=$(comm -13 <(echo "$before") <(now_marked) | paste -sd, -)
    fail "left running: $(ps -o pid=,args= -p "$left" | tr '\n' ';')"
fi

note "a bus that answers everything three seconds late: the clock within 8 s, and screen readers reach it"
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$E2E_TMP/bus.out" ||
    fail "no session bus"
direct=$(sed -n 1p "$E2E_TMP/bus.out")
E2E_OTHER=$(sed -n 2p "$E2E_TMP/bus.out") # forked off: ended by its id, not only by the mark
# the accessibility bus started, and turned on, as a screen reader does
DBUS_SESSION_BUS_ADDRESS=$direct dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null || fail "no accessibility bus"
DBUS_SESSION_BUS_ADDRESS=$direct dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
    >/dev/null || fail "the accessibility bus could not be turned on"
python3 "$stand_in" slow 3 "$direct" "$E2E_TMP/slow-bus" >"$E2E_TMP/stand-in.log" 2>&1 &
E2E_SESSION=$!
wait_for 10 test -S "$E2E_TMP/slow-bus" || fail "the slow bus did not start"
start=$(date +%s.%N)
DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/slow-bus" "$UHR" >"$E2E_TMP/uhr.log" 2>"$E2E_TMP/uhr.err" &
E2E_APP=$!
wait_for 20 find_window Uhr || fail "no clock on a slow bus; $(program_state "$E2E_APP" Uhr)"
took=$(since "$start")
below "$took" 8 || fail "the clock came after $took s on a bus three seconds late"
# Qt's bridge then asks the slow bus itself, a few calls one after the other, before the next
# window comes
wait_for 30 find_window Arbeitszeit || fail "no time sheet on a slow bus"
# the tree comes once the bridge has its answers from the slow bus
tree() { DBUS_SESSION_BUS_ADDRESS=$direct /usr/bin/python3 "$here/accessibility_tree.py" 45 >"$E2E_TMP/tree.log" 2>&1; }
wait_for 60 tree || fail "screen readers do not reach the clock: $(cat "$E2E_TMP/tree.log")"
note "the clock after $took s; $(tail -n1 "$E2E_TMP/tree.log")"
ends_on_close
[ ! -s "$E2E_TMP/uhr.err" ] || fail "standard error was: $(cat "$E2E_TMP/uhr.err")"
end_processes "$E2E_SESSION" "$E2E_OTHER"
E2E_SESSION=
E2E_OTHER=

note "a bus that says OK and then nothing: the line, and the clock within 11 s"
python3 "$stand_in" ok-then-silent "$E2E_TMP/ok-bus" >"$E2E_TMP/stand-in.log" 2>&1 &
E2E_SESSION=$!
wait_for 10 test -S "$E2E_TMP/ok-bus" || fail "the bus that says OK did not start"
start=$(date +%s.%N)
DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/ok-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/ok-bus" \
    "$UHR" >"$E2E_TMP/uhr.log" 2>"$E2E_TMP/uhr.err" &
E2E_APP=$!
wait_for 20 find_window Uhr || fail "no clock on a bus that says OK and then nothing; $(program_state "$E2E_APP" Uhr)"
took=$(since "$start")
below "$took" 11 || fail "the clock came after $took s"
wait_for 10 find_window Arbeitszeit || fail "no time sheet on a bus that says OK and then nothing"
DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/ok-bus" timeout 20 "$UHR" >/dev/null 2>&1 ||
    fail "a second start was not answered"
ends_on_close
grep -qx "uhr: der Sitzungsbus antwortet nicht; Bildschirmleser erreichen die Uhr in diesem Lauf nicht." "$E2E_TMP/uhr.err" ||
    fail "standard error was: $(cat "$E2E_TMP/uhr.err")"
note "the clock after $took s"
note "passed"
