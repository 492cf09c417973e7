#!/usr/bin/env bash
# The clock as its users meet it: started on a real X server with a window manager, checked
# from outside.   clock_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# A window that has the focus before the clock starts.
start_other_window 300x100+600+500 "Arbeit"
xdotool windowactivate --sync "$other"
wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $other ]" || fail "xmessage has no focus"

note "start: mapped at its default place and size"
# the time sheet would open at start and take the focus; it has a test of its own
mkdir -p "$(dirname "$(settings_file uhr)")"
printf '[Optionen]\nchkArb.Value=0\n' >"$(settings_file uhr)"
"$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "the clock was not mapped within 10 s"
clock=$(find_window Uhr)
# 1000 twips is the nearest whole pixel, 67; 2220 twips is 148 pixels
expect_geometry "$clock" "67 67 148 148" "default place"
expect_shape "$clock" -gt 1 "the clock's outline is not round"
# with a compositor the disc is drawn with an alpha channel, for a smooth edge; without one the
# window is opaque and the outline alone makes it round
depth=$(xwininfo -id "$clock" | awk '/Depth:/ {print $2}')
if "$PROBE" compositor; then
    [ "$depth" -eq 32 ] || fail "with a compositor the clock has no alpha channel (depth $depth)"
else
    [ "$depth" -eq 24 ] || fail "without a compositor the clock has depth $depth"
fi
expect_state "$clock" _NET_WM_STATE_ABOVE "the clock is not above other windows"
expect_state "$clock" _NET_WM_STATE_SKIP_TASKBAR "the clock has a task-bar entry"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the clock took the focus"
sleep 1.2
"$SHOT" "$SHOTS/clock.png" 40 40 200 200 || fail "no screenshot"
# no compositor's shadow: none asked for, and none on the screen around the disc
expect_no_shadow_property "$clock"
expect_no_square_shadow 67 67 148 30 600
# a focus taken late, after the first paint, is as wrong as one taken at the map
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the clock took the focus after its start"

note "right press opens the panel, weiter closes it"
xdotool mousemove 87 141 click 3
expect_geometry "$clock" "67 67 397 148" "open panel"
expect_shape "$clock" -eq 1 "the open panel is not square-cornered"
sleep 0.3
"$SHOT" "$SHOTS/panel.png" 40 40 450 200 || fail "no screenshot"
# "immer im Vordergrund" (Check1: the panel at 147, then 126, 72 in it; its box at the left):
# unchecked the clock leaves the foreground at once, checked again it is back above
check1() { xdotool mousemove $((67 + 147 + 126 + 7)) $((67 + 72 + 10)) click 1; }
check1
wait_for 5 sh -c "! xprop -id $clock _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
    fail "unchecked, the clock is still above the other windows"
check1
expect_state "$clock" _NET_WM_STATE_ABOVE "checked again, the clock is not above other windows"

note "a message box stands above the clock that floats above the others"
# cmd_auto "AutoStart": the panel at 147 + 126, 30; 99 x 19 pixels
xdotool mousemove $((67 + 147 + 126 + 50)) $((67 + 30 + 9)) click 1
wait_for 10 find_box || fail "no message box after AutoStart"
box=$(find_box)
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')
[ $((transient)) -eq "$clock" ] ||
    fail "the box is transient for $transient, not for the clock $(printf 0x%x "$clock")"
wait_for 5 stacked_above "$box" "$clock" ||
    fail "the box is beneath the clock: $(xprop -root _NET_CLIENT_LIST_STACKING)"
sleep 0.3
"$SHOT" "$SHOTS/message_box.png" 0 0 640 400 || fail "no screenshot"
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key Return
wait_for 5 box_gone "$box" || fail "the box did not close on Return"
[ -f "$XDG_CONFIG_HOME/autostart/Uhr.desktop" ] || fail "AutoStart wrote no entry"

note "leaving the face list picks nothing; the keyboard leaves the panel with weiter"
# Combo1: the panel at 147 + 70, 6; 50 x 21 pixels. "7" typed, then Tab: no face is chosen.
xdotool mousemove $((67 + 147 + 70 + 20)) $((67 + 6 + 10)) click 1
xdotool key ctrl+a type 7
xdotool key Tab
# txtHeight: the panel at 147 + 77, 72; 43 x 22 pixels; the focus stays there until weiter
xdotool mousemove $((67 + 147 + 77 + 20)) $((67 + 72 + 11)) click 1
# cmd_ok "weiter": the panel at 147 + 14, 3; 50 x 23 pixels
xdotool mousemove $((67 + 147 + 14 + 25)) $((67 + 3 + 11)) click 1
expect_geometry "$clock" "67 67 148 148" "panel closed"
expect_shape "$clock" -gt 1 "the clock is not round again"
# typed at the round clock: no hidden field takes it (the size is checked when the program ends)
xdotool key 9
sleep 0.3
"$SHOT" "$SHOTS/clock_after_panel.png" 40 40 200 200 || fail "no screenshot"

note "drag with edge snapping, the place stored after the release"
# grab at (20, 74) in the clock, 300 x 1110 twips; to x 22: the left edge would be at 30 twips
xdotool mousemove 87 141 mousedown 1
xdotool mousemove 60 300
xdotool mousemove 22 400
xdotool mouseup 1
expect_geometry "$clock" "0 326 148 148" "after the drag"
expect_stored uhr uhrLeft 0
expect_stored uhr uhrTOP 4890

note "closing through the window manager ends the program and stores the settings"
close_clock "$clock"
expect_clock_keys
expect_stored uhr txtHeight 2220
expect_stored uhr Digi ON
expect_stored uhr lbl_TYPE 2

note "a stored size larger than the largest clock starts the largest whole-pixel clock"
sed -i 's/^txtHeight=.*/txtHeight=99999/' "$(settings_file uhr)"
"$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "the clock was not mapped within 10 s"
clock=$(find_window Uhr)
# 9999 twips in whole pixels: 666; the screen (800 pixels high) would allow 12000 twips
size_is() { [ "$(geometry "$1" | cut -d' ' -f3-)" = "$2" ]; }
wait_for 5 size_is "$clock" "666 666" || fail "the largest clock: geometry $(geometry "$clock")"
sleep 1.2
"$SHOT" "$SHOTS/largest_clock.png" 0 300 700 700 || fail "no screenshot"
close_clock "$clock"
expect_stored uhr txtHeight 9990

note "a message box of the time sheet stands above it and above the clock"
printf '[Optionen]\nchkArb.Value=1\n' >"$(settings_file uhr)"
"$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 10 find_window Uhr || fail "the clock was not mapped within 10 s"
clock=$(find_window Uhr)
wait_for 10 find_window Arbeitszeit || fail "the time sheet did not open"
sheet=$(find_window Arbeitszeit)
# cmd_Liste, the list's button of the time sheet (393 + 118, 256 + 11): the archive folder is
# not there, so the sheet tells so
read -r x y _ < <(geometry "$sheet")
xdotool mousemove $((x + 511)) $((y + 267)) click 1
wait_for 10 find_box || fail "no message box after the list's button"
box=$(find_box)
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')
[ $((transient)) -eq "$sheet" ] ||
    fail "the box is transient for $transient, not for the time sheet $(printf 0x%x "$sheet")"
wait_for 5 stacked_above "$box" "$clock" ||
    fail "the time sheet's box is beneath the clock: $(xprop -root _NET_CLIENT_LIST_STACKING)"
stacked_above "$box" "$sheet" || fail "the box is beneath the time sheet"
"$SHOT" "$SHOTS/time_sheet_box.png" 0 0 800 600 || fail "no screenshot"
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key Return
wait_for 5 box_gone "$box" || fail "the box did not close on Return"
close_clock "$clock"
note "passed"
