#!/usr/bin/env bash
# The world time of the real program at a fixed moment and local zone (libfaketime and TZ): a
# city stored in uhr.ini gets its true offset from the zone database within two ticks.
#   world_time_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

find_faketime

# Opening the panel and closing it with "weiter" saves the values at once. A press that comes
# before the program takes input is asked again by the next poll.
geometry_is() { [ "$(geometry "$clock")" = "$1" ]; }
save_through_panel() {
    if ! geometry_is "67 67 397 148"; then
        xdotool mousemove 87 141 click 3
        wait_for 3 geometry_is "67 67 397 148" || return 1
    fi
    xdotool mousemove $((67 + 147 + 14 + 25)) $((67 + 3 + 11)) click 1
    wait_for 3 geometry_is "67 67 148 148"
}
offset_saved_is() {
    save_through_panel && stored_is uhr txtWorldtime "$1"
}

# run ZONE LOCALE "LOCAL TIME" CITY OFFSET SCREENSHOT
run() {
    local zone=$1 locale=$2 at=$3 city=$4 offset=$5 shot=$6
    note "$city from $zone at $at: offset $offset"
    mkdir -p "$(dirname "$(settings_file uhr)")"
    # a wrong offset stored, as a program without the zone database would have left it
    printf '[Optionen]\nchkArb.Value=0\ntxtStadt=%s\ntxtWorldtime=0\n' "$city" >"$(settings_file uhr)"
    # shellcheck disable=SC2086
    env ${RUN_ENV:-} TZ="$zone" LC_ALL="$locale" LD_PRELOAD="$faketime_lib" FAKETIME="@$at" \
        FAKETIME_DONT_FAKE_MONOTONIC=1 "$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
    E2E_APP=$!
    wait_for 10 find_window Uhr || fail "the clock was not mapped within 10 s"
    clock=$(find_window Uhr)
    wait_for 20 offset_saved_is "$offset" ||
        fail "$city: stored offset '$(stored uhr txtWorldtime)', expected '$offset'" \
            "(clock at $(geometry "$clock")): $(cat "$E2E_TMP/uhr.log")"
    "$SHOT" "$SHOTS/$shot" 60 60 160 160 || fail "no screenshot"
    close_clock "$clock"
    expect_stored uhr txtWorldtime "$offset"
    expect_stored uhr txtStadt "$city"
}

# New York is in summer time, Berlin not yet: 5 hours (6 in winter; the fixed list says 0)
run America/New_York en_US.UTF-8 "2027-03-20 08:00:00" Berlin 5 world_time_berlin.png
# half an hour, with the German decimal comma (the fixed list says 5)
run Europe/Berlin de_DE.UTF-8 "2026-12-25 10:00:00" Colombo 4,5 world_time_colombo.png
# The C library finds no zone files where TZDIR points, QTimeZone still finds New York: the
# clock shows UTC, and London's offset is taken against that (New York's would give 5)
mkdir -p "$E2E_TMP/no-zones"
RUN_ENV="TZDIR=$E2E_TMP/no-zones" run America/New_York en_US.UTF-8 "2026-12-25 12:00:00" London 0 \
    world_time_no_zone_files.png
note "passed"
