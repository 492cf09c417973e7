#!/usr/bin/env bash
# A session and system bus that take the connection and never answer (a hung bus daemon): the
# clock still comes up and runs (Qt's accessibility bridge would wait for that bus for ever on
# the window's thread), a second start still finds it, and the end waits for no bus.
#   silent_bus_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

bus="$E2E_TMP/silent-bus"
python3 - "$bus" <<'PY' &
import socket, sys
listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listening.bind(sys.argv[1])
listening.listen(16)
held = []
while True:  # takes every caller and holds it without a word, until the test ends it
    held.append(listening.accept()[0])
PY
E2E_SESSION=$!
wait_for 10 test -S "$bus" || fail "the silent bus did not start"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$bus"

"$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 15 find_window Uhr || fail "no clock came up with a bus that never answers"
clock=$(find_window Uhr)
read -r x y w h < <(geometry "$clock")
"$SHOT" "$SHOTS/clock.png" "$x" "$y" "$w" "$h" || fail "no screenshot"

# The clock's event loop runs: a second start is answered and ends at once.
timeout 10 "$UHR" >"$E2E_TMP/second.log" 2>&1 || fail "a second start was not answered: $(cat "$E2E_TMP/second.log")"

kill -TERM "$E2E_APP"
wait_for 10 sh -c "! kill -0 $E2E_APP" || fail "the end waited for the bus"
wait "$E2E_APP"
status=$?
E2E_APP=
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$E2E_TMP/uhr.log")"
[ -f "$(settings_file uhr)" ] || fail "the clock did not store its values"
note "started, answered and ended with a bus that never answers"
