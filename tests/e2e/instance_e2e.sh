#!/usr/bin/env bash
# Started again, the running program gives its clock the keyboard, so the clock, which has no
# task-bar entry and which Alt+Tab skips, can be reached by keyboard.
#   instance_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# The window manager made $1 the active window (_NET_ACTIVE_WINDOW) and X gave it the keyboard.
has_keyboard() {
    [ "$(xdotool getactivewindow)" -eq "$(($1))" ] && [ "$(xdotool getwindowfocus)" -eq "$(($1))" ]
}

# the time sheet would open at start and take the focus; this is about the clock alone
mkdir -p "$(dirname "$(settings_file uhr)")"
printf '[Optionen]\nchkArb.Value=0\n' >"$(settings_file uhr)"
"$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "the clock was not mapped within 10 s; $(program_state "$E2E_APP" Uhr); it said: $(cat "$E2E_TMP/uhr.log")"
clock=$(find_window Uhr)
grep -q libQt6Network "/proc/$E2E_APP/maps" && fail "the program maps Qt Network"

start_other_window 300x100+600+500 "Arbeit"
for round in 1 2; do
    note "round $round: another window has the keyboard, then the program is started again"
    xdotool windowactivate --sync "$other"
    wait_for 5 has_keyboard "$other" || fail "xmessage has no keyboard"
    timeout 20 "$UHR" >>"$E2E_TMP/uhr.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with $status"
    kill -0 "$E2E_APP" || fail "the first program ended"
    wait_for 5 has_keyboard "$clock" ||
        fail "the keyboard is at $(xdotool getwindowfocus), active $(xdotool getactivewindow), not at the clock $((clock))"
done

note "Wayland asked for, with an X display there: through XWayland, said once on standard error"
for asked in "QT_QPA_PLATFORM=wayland" "-platform wayland"; do
    if [ "$asked" = "QT_QPA_PLATFORM=wayland" ]; then
        QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-e2e timeout 20 "$UHR" 2>"$E2E_TMP/wayland.log"
    else
        WAYLAND_DISPLAY=wayland-e2e timeout 20 "$UHR" -platform wayland 2>"$E2E_TMP/wayland.log"
    fi
    status=$?
    [ "$status" -eq 0 ] || fail "$asked: the second start ended with $status: $(cat "$E2E_TMP/wayland.log")"
    [ "$(wc -l <"$E2E_TMP/wayland.log")" -eq 1 ] && grep -q 'XWayland (xcb)' "$E2E_TMP/wayland.log" ||
        fail "$asked: standard error was: $(cat "$E2E_TMP/wayland.log")"
    wait_for 5 has_keyboard "$clock" || fail "$asked: the clock did not get the keyboard"
done

note "a platform that shows no window on the desktop (eglfs) with an X display there: through xcb"
QT_QPA_PLATFORM=eglfs timeout 20 "$UHR" 2>"$E2E_TMP/eglfs.log"
status=$?
[ "$status" -eq 0 ] || fail "eglfs: the second start ended with $status: $(cat "$E2E_TMP/eglfs.log")"
[ "$(cat "$E2E_TMP/eglfs.log")" = "uhr: die Plattform „eglfs“ zeigt kein Fenster auf dem Desktop; die Uhr läuft über X11 (xcb)." ] ||
    fail "eglfs: standard error was: $(cat "$E2E_TMP/eglfs.log")"
wait_for 5 has_keyboard "$clock" || fail "eglfs: the clock did not get the keyboard"

note "the panel's key reaches the clock"
xdotool key shift+F10
expect_geometry "$clock" "67 67 397 148" "the panel opened by Shift+F10"
"$SHOT" "$SHOTS/panel_by_keyboard.png" 40 40 450 200 || fail "no screenshot"
xdotool key Escape
expect_geometry "$clock" "67 67 148 148" "the panel closed by Escape"

close_clock "$clock"

note "a close of the clock while the start-up box about a second clock is open ends the program"
marker="$(dirname "$(settings_file uhr)")/uhr.running.anderer.4242"
printf ':99\n' >"$marker"
flock -x "$marker" sleep 600 &
holder=$!
"$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "the clock was not mapped; $(program_state "$E2E_APP" Uhr)"
clock=$(find_window Uhr)
wait_for 10 sh -c "xdotool search --onlyvisible --name '^Uhr\$' | grep -v '^$clock\$'" ||
    fail "no box about the second clock"
"$PROBE" close "$clock"
wait_for 10 sh -c "! kill -0 $E2E_APP" || fail "the close during the box was dropped; $(program_state "$E2E_APP" Uhr)"
wait "$E2E_APP"
status=$?
E2E_APP=
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$E2E_TMP/uhr.log")"
expect_clock_keys
end_processes "$holder"
note "ok"
