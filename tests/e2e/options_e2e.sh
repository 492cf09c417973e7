#!/usr/bin/env bash
# Qt's window options on the command line: -geometry places the clock, which stays square;
# -reverse leaves every window as it is without it.
#   options_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

mkdir -p "$(dirname "$(settings_file uhr)")"

start_program() { # arguments...
    "$UHR" "$@" >>"$E2E_TMP/uhr.log" 2>&1 &
    E2E_APP=$!
    wait_for 10 find_window Uhr || fail "the clock was not mapped with $*"
    clock=$(find_window Uhr)
}

note "-geometry WxH+X+Y: the place taken, the size the clock's own"
printf '[Optionen]\nchkArb.Value=0\n' >"$(settings_file uhr)"
start_program -geometry 300x200+100+120
expect_geometry "$clock" "100 120 148 148" "-geometry 300x200+100+120"
expect_shape "$clock" -gt 1 "the clock placed by -geometry is not round"
sleep 1.2
"$SHOT" "$SHOTS/geometry.png" 80 100 200 200 || fail "no screenshot"
close_clock "$clock"
note "-geometry WxH alone: the stored place and the clock's size"
start_program -geometry 300x200
expect_geometry "$clock" "67 67 148 148" "-geometry 300x200"
close_clock "$clock"

# The open panel and the time sheet as pictures: the panel's part right of the face (which the
# second hand moves), the sheet's top row of frames and its week, without its small clock.
pictures() { # prefix arguments...
    local prefix=$1 sheet x y
    shift
    printf '[Optionen]\nchkArb.Value=1\n' >"$(settings_file uhr)"
    start_program "$@"
    wait_for 10 find_window Arbeitszeit || fail "the time sheet did not open with $*"
    sheet=$(find_window Arbeitszeit)
    xdotool mousemove 87 141 click 3
    expect_geometry "$clock" "67 67 397 148" "the open panel with $*"
    xdotool mousemove 600 700
    sleep 0.5
    "$SHOT" "$SHOTS/$prefix-panel.png" $((67 + 150)) 67 247 148 || fail "no screenshot"
    read -r x y _ < <(geometry "$sheet")
    "$SHOT" "$SHOTS/$prefix-sheet-top.png" "$x" "$y" 659 98 || fail "no screenshot"
    "$SHOT" "$SHOTS/$prefix-sheet-week.png" $((x + 185)) $((y + 95)) 474 195 || fail "no screenshot"
    close_clock "$clock"
}
note "-reverse: the panel and the time sheet as without it"
pictures plain
pictures reverse -reverse
cmp -s "$SHOTS/plain-panel.png" "$SHOTS/reverse-panel.png" ||
    fail "the panel differs under -reverse (see $SHOTS/reverse-panel.png)"
for part in sheet-top sheet-week; do
    cmp -s "$SHOTS/plain-$part.png" "$SHOTS/reverse-$part.png" ||
        fail "the time sheet differs under -reverse (see $SHOTS/reverse-$part.png)"
done
note "passed"
