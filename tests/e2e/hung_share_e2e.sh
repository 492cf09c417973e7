#!/usr/bin/env bash
# A share that stops answering, for real: a bindfs folder whose FUSE process is stopped with
# SIGSTOP, so that every look at it waits in the kernel. The weeks overview opens at once and
# closes by Escape while the share hangs; the list for a healthy folder is written and told; the
# program ends without a word about the share. Once the share answers again, on 4 January 2027
# (libfaketime) the overview opens on 2026, the year of its lists.
#   hung_share_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# A machine without FUSE cannot stop a folder this way (77: ctest's skip).
[ -c /dev/fuse ] || { echo "SKIP: no /dev/fuse here"; exit 77; }
command -v bindfs >/dev/null || fail "bindfs is missing: scripts/bootstrap installs it"
find_faketime

server="$E2E_TMP/server"
share="$E2E_TMP/share"
good="$E2E_TMP/lokal"
mkdir -p "$server" "$share" "$good" "$(dirname "$(settings_file Zeit)")"
bindfs -f "$server" "$share" >"$E2E_TMP/bindfs.log" 2>&1 &
E2E_SHARE=$!
# The share answers again and goes before the desktop does: nothing is left waiting on it.
release_share() {
    kill -CONT "$E2E_SHARE" 2>/dev/null
    fusermount -u "$share" 2>/dev/null || fusermount -uz "$share" 2>/dev/null
    end_processes "$E2E_SHARE"
}
trap 'release_share; stop_desktop' EXIT
wait_for 10 mountpoint -q "$share" || fail "bindfs did not mount: $(cat "$E2E_TMP/bindfs.log")"
printf '[Optionen]\nPfad=%s/\n' "$share" >"$(settings_file Zeit)"

click_in() { # window x y [button]
    local x y
    read -r x y _ < <(geometry "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
}
other_boxes() { xdotool search --onlyvisible --name '^Uhr$' | grep -v "^$clock\$"; }
no_other_box() { ! other_boxes >/dev/null; }

"$UHR" >>"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "the clock was not mapped"
clock=$(find_window Uhr)
wait_for 10 find_window Arbeitszeit || fail "the time sheet did not open"
sheet=$(find_window Arbeitszeit)

note "the share stops answering: the overview opens at once and says so"
kill -STOP "$E2E_SHARE"
timeout 2 stat "$share/" >/dev/null 2>&1 && fail "the stopped share still answers"
overview="Wochenübersicht $(date +%G)"
# Ordner: (6, 148) in Frame3 at (189, 98), 32 x 32
click_in "$sheet" 211 262 3
wait_for 3 find_window "$overview" || fail "no overview while the share hangs"
window=$(find_window "$overview")
read -r x y w h < <(geometry "$window")
"$SHOT" "$SHOTS/overview_reading.png" "$x" "$y" "$w" "$h" || fail "no screenshot"
sleep 6 # past the 5 s after which it says that the share does not answer
read -r x y w h < <(geometry "$window")
"$SHOT" "$SHOTS/overview_hung_share.png" "$x" "$y" "$w" "$h" || fail "no screenshot"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool key Escape
wait_for 2 sh -c "! xwininfo -id $window 2>/dev/null | grep -q IsViewable" ||
    fail "Escape did not close the overview while the share hangs"

note "another folder: its list is written and told while the share still hangs"
# cmd_Ablage in Frame3: (390, 10) 57 x 17; Pfad over the headings: (6, 9) 357 x 19
click_in "$sheet" 607 116
click_in "$sheet" 300 116
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "$good/"
xdotool key Escape
expect_stored Zeit Pfad "$good/"
# cmd_Liste in Frame3: (393, 256) 237 x 23
click_in "$sheet" 511 267
wait_for 10 other_boxes || fail "no report of the list for $good/"
ls "$good"/KW*_"$(id -un)".xls >/dev/null 2>&1 || fail "no list in $good: $(ls "$good")"
box=$(other_boxes | head -n1)
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
wait_for 5 no_other_box || fail "the report stayed"

note "the program ends while the share hangs, and tells nothing of it"
close_clock "$clock"
expect_stored Zeit Pfad "$good/"

note "the share answers again; on 4 January 2027 the overview opens on 2026 with its Saldo"
kill -CONT "$E2E_SHARE"
wait_for 5 stat "$share/" || fail "the share does not answer again"
# Three weeks of 2026's end, 45 hours each, written in their weeks.
for week in 51 52 53; do
    {
        printf 'KW %s\r\nTag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\tKW %s\r\n' "$week" "$week"
        printf '%058d\r\n' 0 | tr 0 '*'
        for day in Mon Die Mit Don Fre; do printf '%s\t 9\tsiehe SAP\tx\r\n' "$day"; done
    } >"$share/KW${week}_$(id -un).xls"
done
touch -d "2026-12-18 12:00" "$share/KW51_$(id -un).xls"
touch -d "2026-12-25 12:00" "$share/KW52_$(id -un).xls"
touch -d "2027-01-01 12:00" "$share/KW53_$(id -un).xls"
printf '[Optionen]\nPfad=%s/\nArbeitszeit=8\n' "$share" >"$(settings_file Zeit)"
LD_PRELOAD=$faketime_lib FAKETIME="@2027-01-04 09:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$UHR" >>"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "the clock was not mapped again"
clock=$(find_window Uhr)
wait_for 10 find_window Arbeitszeit || fail "the time sheet did not open again"
sheet=$(find_window Arbeitszeit)
click_in "$sheet" 211 262 3
wait_for 10 find_window "Wochenübersicht 2026" ||
    fail "the overview did not open on 2026: $(xdotool search --onlyvisible --name Wochen getwindowname %@ 2>/dev/null)"
window=$(find_window "Wochenübersicht 2026")
sleep 1 # drawn
read -r x y w h < <(geometry "$window")
"$SHOT" "$SHOTS/overview_year_before.png" "$x" "$y" "$w" "$h" || fail "no screenshot"
close_clock "$clock"
note "passed"
