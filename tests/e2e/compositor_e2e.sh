#!/usr/bin/env bash
# A compositor that starts after the clock, and ends again: the clock is made anew with an alpha
# channel and without, where it was and as it was.
#   compositor_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

depth_of() { xwininfo -id "$1" 2>/dev/null | awk '/Depth:/ {print $2}'; }
# The clock's window once it has the depth asked for (a new window each time).
clock_of_depth() { # depth
    local id
    id=$(find_window Uhr) && [ "$(depth_of "$id")" = "$1" ] && echo "$id"
}

note "without a compositor: an opaque window"
mkdir -p "$(dirname "$(settings_file uhr)")"
printf '[Optionen]\nchkArb.Value=0\n' >"$(settings_file uhr)"
"$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 clock_of_depth 24 || fail "no opaque clock within 10 s: $(program_state $E2E_APP Uhr)"
clock=$(find_window Uhr)
expect_geometry "$clock" "67 67 148 148" "default place"

note "the panel open, the keyboard in the size field"
xdotool mousemove 87 141 click 3
expect_geometry "$clock" "67 67 397 148" "open panel"
# txtHeight: the panel at 147 + 77, 72; 43 x 22 pixels
xdotool mousemove $((67 + 147 + 77 + 20)) $((67 + 72 + 11)) click 1
wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $clock ]" || fail "the clock has no focus"
xdotool key ctrl+a

note "a compositor starts: the same clock with an alpha channel"
picom --shadow --backend xrender >"$E2E_TMP/picom.log" 2>&1 &
E2E_PICOM=$!
wait_for 10 "$PROBE" compositor || fail "picom did not start: $(cat "$E2E_TMP/picom.log")"
wait_for 10 clock_of_depth 32 || fail "the clock was not made with an alpha channel"
clock=$(clock_of_depth 32)
expect_geometry "$clock" "67 67 397 148" "the open panel after the change"
expect_shape "$clock" -eq 1 "the open panel is not square-cornered"
expect_state "$clock" _NET_WM_STATE_ABOVE "the clock is no longer above other windows"
expect_state "$clock" _NET_WM_STATE_SKIP_TASKBAR "the clock has a task-bar entry"
expect_no_shadow_property "$clock"
wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $clock ]" || fail "the clock lost the focus"
# typed into the size field it had, applied with Enter; weiter closes the panel
xdotool type 3000
xdotool key Return
xdotool mousemove $((67 + 147 + 14 + 25)) $((67 + 3 + 11)) click 1
expect_geometry "$clock" "67 67 200 200" "the size typed after the change"
expect_shape "$clock" -gt 1 "the clock is not round"
sleep 0.5
"$SHOT" "$SHOTS/compositor_started.png" 20 20 280 280 || fail "no screenshot"
expect_no_square_shadow 67 67 200 30 600

note "the compositor ends while a box of the clock's is open: the box stays above the clock"
xdotool mousemove 87 141 click 3
expect_geometry "$clock" "67 67 397 148" "the panel open again"
# cmd_auto "AutoStart": the panel at 147 + 126, 30; 99 x 19 pixels
xdotool mousemove $((67 + 147 + 126 + 49)) $((67 + 30 + 9)) click 1
wait_for 10 find_box || fail "AutoStart showed no box"
box=$(find_box)
end_processes "$E2E_PICOM"
E2E_PICOM=
wait_for 10 sh -c "! '$PROBE' compositor" || fail "picom did not end"
sleep 1
[ "$(find_window Uhr)" = "$clock" ] || fail "the clock was made anew under its open box"
stacked_above "$box" "$clock" || fail "the box is no longer above the clock"
xdotool key Return
wait_for 5 box_gone "$box" || fail "the box did not close on Return"

note "the box closed: an opaque window again"
wait_for 10 clock_of_depth 24 || fail "the clock kept its alpha channel without a compositor"
clock=$(clock_of_depth 24)
expect_geometry "$clock" "67 67 397 148" "after the compositor ended"
expect_shape "$clock" -eq 1 "the open panel is not square-cornered"
# weiter: the panel at 147 + 14, 3
xdotool mousemove $((67 + 147 + 14 + 25)) $((67 + 3 + 11)) click 1
expect_geometry "$clock" "67 67 200 200" "the panel closed"
expect_shape "$clock" -gt 1 "the clock is not round"
expect_state "$clock" _NET_WM_STATE_ABOVE "the clock is no longer above other windows"
expect_state "$clock" _NET_WM_STATE_SKIP_TASKBAR "the clock has a task-bar entry"

close_clock "$clock"
expect_stored uhr txtHeight 3000
note "passed"
