#!/usr/bin/env bash
# Away from the screen at lunch: the real program under a clock faked by libfaketime, a screen
# locker and a notification service on a session bus of the test's own.
#  - Locked at 12:02 and unlocked at 12:49, the program offers the 47 minutes as break; taken,
#    the time sheet stores pause_min 47.
#  - Next day, locked at 11:58 and ended by SIGTERM (a log-out from the lock screen) at 12:30,
#    started again at 12:49: the period runs from the lock, 51 minutes, stored as pause_min 51.
#   away_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER FAKE_DESKTOP
set -u
. "$(dirname "$0")/lib.sh"
FAKE_DESKTOP=$5
e2e_begin "$@"

find_faketime

start_session_bus

start_fake_desktop "$FAKE_DESKTOP"

# The clock stands still at each moment the file names; the timers run on.
clock_at() { echo "$1" >"$E2E_TMP/now"; }
notes="$XDG_STATE_HOME/uhr/away-periods"
# The program under the faked clock; sets clock (its window).
start_uhr() {
    local before
    before=$(stat -c %i "$notes" 2>/dev/null || echo none)
    FAKETIME_TIMESTAMP_FILE="$E2E_TMP/now" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
        LD_PRELOAD=$faketime_lib "$UHR" >>"$E2E_TMP/uhr.log" 2>&1 &
    E2E_APP=$!
    wait_for 15 find_window Uhr || fail "no clock came up"
    clock=$(find_window Uhr)
    # The program listens to the locker once the clock is on the screen: its start is noted.
    wait_for 10 noted_since "$before" || fail "the program noted no start"
}
# Each report that changes the day is noted in the file, which a save replaces (a new inode).
noted_since() { [ "$(stat -c %i "$notes" 2>/dev/null || echo none)" != "$1" ]; }
# The locker's word is heard once the program has subscribed: locked again until it is.
lock_at() {
    local try before
    for try in 1 2 3 4 5; do
        clock_at "$1"
        before=$(stat -c %i "$notes")
        echo lock >&3
        wait_for 3 noted_since "$before" && return 0
    done
    fail "the program did not hear the lock"
}
offers() { grep 'Willkommen zurück' "$E2E_TMP/desktop.log"; }
# Waits for the offer with that body and takes it; the time sheet comes.
take_offer() { # body
    local line id
    wait_for 10 grep -qF "|$1|" "$E2E_TMP/desktop.log" ||
        fail "no offer '$1' came: $(offers)"
    line=$(grep -F "|$1|" "$E2E_TMP/desktop.log" | head -n1)
    [ "${line#* * }" = "Willkommen zurück|$1|pause,Als Pause übernehmen" ] ||
        fail "the offer reads: $line"
    id=$(echo "$line" | awk '{print $2}')
    echo "invoke $id pause" >&3
    wait_for 10 find_window Arbeitszeit || fail "no time sheet"
}

clock_at "2026-12-22 12:02:00"
start_uhr
lock_at "2026-12-22 12:02:00"
clock_at "2026-12-22 12:49:00"
echo unlock >&3
take_offer "Abwesend von 12:02 bis 12:49 (47 Minuten)"
expect_stored Zeit pause_min 47
sheet=$(find_window Arbeitszeit)
read -r x y w h < <(geometry "$sheet")
"$SHOT" "$SHOTS/break_taken.png" "$x" "$y" "$w" "$h" || fail "no screenshot"
close_clock "$clock"
expect_stored Zeit pause_min 47
note "locked 12:02, unlocked 12:49: 47 minutes offered, taken and stored"

clock_at "2026-12-23 11:50:00"
start_uhr
lock_at "2026-12-23 11:58:00"
clock_at "2026-12-23 12:30:00"
kill -TERM "$E2E_APP"
wait_for 10 sh -c "! kill -0 $E2E_APP" || fail "the program did not end at SIGTERM"
E2E_APP=
grep -q "^ended 43080 -\?[0-9]* locked$" "$notes" || fail "the end left no open period: $(cat "$notes")"
clock_at "2026-12-23 12:49:00"
start_uhr
take_offer "Abwesend von 11:58 bis 12:49 (51 Minuten)"
expect_stored Zeit pause_min 51
close_clock "$clock"
expect_stored Zeit pause_min 51
note "locked 11:58, ended 12:30, started 12:49: 51 minutes offered, taken and stored"
