#!/usr/bin/env bash
# The program as a screen reader sees it: on the accessibility bus of a session of its own, with
# the time sheet and the clock's panel open, every control has a name and a role.
#   accessibility_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
here=$(cd "$(dirname "$0")" && pwd)

note "the tree on the accessibility bus"
export UHR here E2E_TMP
dbus-run-session -- bash -c '
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
    app=$!
    . "$here/lib.sh"
    wait_for 10 find_window Uhr || { echo "FAIL: the clock was not mapped" >&2; kill $app; exit 1; }
    wait_for 10 find_window Arbeitszeit || { echo "FAIL: no time sheet" >&2; kill $app; exit 1; }
    # the panel: a right press on the face
    xdotool mousemove 140 140 click 3
    wait_for 5 sh -c "[ \"\$(xwininfo -id $(find_window Uhr) | awk "/Width:/ {print \$2}")\" -gt 148 ]"
    # 45 in the time sheet and the clock, 15 more in the open panel
    /usr/bin/python3 "$here/accessibility_tree.py" 60
    status=$?
    kill $app
    wait $app 2>/dev/null
    exit $status' >"$E2E_TMP/session.log" 2>&1 &
# its bus, and the accessibility bus that bus starts, end with the test (lib.sh)
E2E_SESSION=$!
wait "$E2E_SESSION"
status=$?
E2E_SESSION=
grep -v -e 'fd limit' -e 'dbus-daemon\[' -e 'SpiRegistry' "$E2E_TMP/session.log"
[ "$status" -eq 0 ] || fail "the accessibility tree has faults"
note "passed"
