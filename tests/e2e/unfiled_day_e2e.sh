#!/usr/bin/env bash
# The day the user forgot to file: the real program under a clock faked by libfaketime, with a
# notification service on a session bus of the test's own. Started on Tuesday at 08:02 and ended
# by the system (SIGTERM) at 17:32 without "calc"; started on Wednesday at 08:10, it offers
# Tuesday; taken, Zeit.ini holds Tuesday's balance and Wednesday's row is as it was.
#   unfiled_day_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER FAKE_DESKTOP BOOT_SHIFT
set -u
. "$(dirname "$0")/lib.sh"
FAKE_DESKTOP=$5
BOOT_SHIFT=$6
e2e_begin "$@"

find_faketime

start_session_bus

start_fake_desktop "$FAKE_DESKTOP"

# The break and the target before the week begins, and last week's balances.
zeit=$(settings_file Zeit)
mkdir -p "$(dirname "$zeit")"
printf '[Optionen]\nPause_min=45\nArbeitszeit=7\ntxt_woche(0)=0\ntxt_woche(1)=0\ntxt_woche(2)=0,5\ntxt_woche(3)=0\ntxt_woche(4)=0\n' >"$zeit"

# The clock stands still at each moment the file names; the timers run on. The computer was
# switched on long before Tuesday, so the first moment is the program's start, whatever this
# machine's own uptime.
clock_at() { echo "$1" >"$E2E_TMP/now"; }
notes="$XDG_STATE_HOME/uhr/away-periods"
noted_since() { [ "$(stat -c %i "$notes" 2>/dev/null || echo none)" != "$1" ]; }
start_uhr() {
    local before
    before=$(stat -c %i "$notes" 2>/dev/null || echo none)
    TZ=Europe/Berlin LC_ALL=de_DE.UTF-8 BOOT_SHIFT_SECONDS=$((30 * 24 * 3600)) \
        FAKETIME_TIMESTAMP_FILE="$E2E_TMP/now" \
        FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
        LD_PRELOAD="$BOOT_SHIFT:$faketime_lib" "$UHR" >>"$E2E_TMP/uhr.log" 2>&1 &
    E2E_APP=$!
    wait_for 15 find_window Uhr || fail "no clock came up"
    clock=$(find_window Uhr)
    wait_for 10 noted_since "$before" || fail "the program noted no start"
}
offers() { grep ' nicht eingetragen|' "$E2E_TMP/desktop.log"; }

clock_at "2027-01-05 08:02:00"
start_uhr
clock_at "2027-01-05 17:32:00"
kill -TERM "$E2E_APP"
wait_for 10 sh -c "! kill -0 $E2E_APP" || fail "the program did not end at SIGTERM"
E2E_APP=
grep -q "^weekday 1 28920 63120 open " "$notes" || fail "Tuesday is not noted: $(cat "$notes")"
[ -z "$(offers)" ] || fail "offered before Wednesday: $(offers)"

clock_at "2027-01-06 08:10:00"
start_uhr
wait_for 10 offers || fail "no offer came: $(cat "$E2E_TMP/desktop.log")"
line=$(offers | head -n1)
[ "${line#* * }" = "Dienstag nicht eingetragen|Am Rechner von 08:02 bis 17:32, Pause 45 Minuten: Saldo 1,75 h|file,Eintragen" ] ||
    fail "the offer reads: $line"
[ "$(offers | wc -l)" = 1 ] || fail "more than one offer: $(offers)"
expect_stored Zeit "txt_woche(1)" 0
id=$(echo "$line" | awk '{print $2}')
echo "invoke $id file" >&3
wait_for 10 find_window Arbeitszeit || fail "no time sheet"
expect_stored Zeit "txt_woche(1)" "1,75"
expect_stored Zeit "txt_woche(2)" "0,5"
sheet=$(find_window Arbeitszeit)
read -r x y w h < <(geometry "$sheet")
"$SHOT" "$SHOTS/unfiled_day_filed.png" "$x" "$y" "$w" "$h" || fail "no screenshot"
close_clock "$clock"
expect_stored Zeit "txt_woche(1)" "1,75"
expect_stored Zeit "txt_woche(2)" "0,5"
expect_stored Zeit "Pause_min" 45
note "Tuesday 08:02 to 17:32 left without calc: offered on Wednesday, taken, 1,75 stored"
