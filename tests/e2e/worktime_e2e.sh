#!/usr/bin/env bash
# The time sheet as its users meet it: opened by the clock at start, a day entered, the week's
# list written into an archive folder, everything stored when the clock closes.
#   worktime_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

archive="$E2E_TMP/Archiv mit Blanks"
mkdir -p "$archive" "$(dirname "$(settings_file Zeit)")"

# The settings of a first start with the archive folder chosen: its path, nothing else.
preset_archive_only() {
    printf '[Optionen]\nPfad=%s/\n' "$archive" >"$(settings_file Zeit)"
    rm -f "$(settings_file uhr)"
}

# All 22 keys of the time sheet are in its file.
expect_sheet_keys() { # when
    [ "$(grep -c = "$(settings_file Zeit)")" -eq 22 ] ||
        fail "the time sheet did not store its 22 keys${1:-}"
}

preset_archive_only

# Clicks at a position of a window's client area.
click_in() { # window x y
    local x y
    read -r x y _ < <(geometry "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# A message box of the program (a window titled "Uhr" that is not the clock) answered with Enter.
answer_message() {
    local box="" try
    wait_for 10 sh -c "xdotool search --onlyvisible --name '^Uhr\$' | grep -v '^$clock\$'" ||
        fail "no message box came"
    box=$(xdotool search --onlyvisible --name '^Uhr$' | grep -v "^$clock\$" | head -n1)
    for try in 1 2 3; do
        xdotool windowactivate --sync "$box" >/dev/null 2>&1
        xdotool key Return
        wait_for 3 sh -c "! xwininfo -id $box 2>/dev/null | grep -q IsViewable" && return 0
    done
    fail "the message box stayed"
}

# Starts the program and waits for the clock and the time sheet it opens; sets E2E_APP, clock
# and sheet.
start_program() { # what (for the messages)
    "$UHR" >>"$E2E_TMP/uhr.log" 2>&1 &
    E2E_APP=$!
    wait_for 10 find_window Uhr || fail "the clock was not mapped${1:+ $1}"
    clock=$(find_window Uhr)
    wait_for 10 find_window Arbeitszeit || fail "the time sheet did not open${1:+ $1}"
    sheet=$(find_window Arbeitszeit)
}

# Types into the arrival's minute box as a user does: a click into it, the old text deleted.
type_arrival_minute() { # text
    # kommt_min in Frame1: (7, 16) + (104, 24), 49 x 21; its edit part at the left
    click_in "$sheet" 125 50
    wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $sheet ]" || fail "the time sheet has no focus"
    xdotool key End BackSpace BackSpace BackSpace
    xdotool type --delay 40 "$1"
}

note "start: the clock opens the time sheet below itself"
start_program
read -r sx sy sw sh < <(geometry "$sheet")
# left with the clock (67) inside the window manager's border; top below the clock (215) and
# its title bar
[ "$sx" -ge 67 ] && [ "$sx" -le 72 ] || fail "the time sheet is at x $sx, not below the clock"
[ "$sy" -gt 215 ] && [ "$sy" -lt 260 ] || fail "the time sheet is at y $sy, not below the clock"
[ "$sw" -eq 659 ] && [ "$sh" -eq 333 ] || fail "the time sheet is $sw x $sh"
xprop -id "$sheet" _NET_WM_ICON | grep -q "Icon (" || fail "the time sheet has no icon"
sleep 1.2
"$SHOT" "$SHOTS/timesheet.png" 40 40 760 600 || fail "no screenshot"

note "a second start shows the running program and ends"
timeout 20 "$UHR" >>"$E2E_TMP/uhr.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status"
[ "$(xdotool search --onlyvisible --name '^Uhr$' | wc -l)" -eq 1 ] || fail "a second clock opened"
[ "$(xdotool search --onlyvisible --name '^Arbeitszeit$' | wc -l)" -eq 1 ] ||
    fail "a second time sheet opened"
kill -0 "$E2E_APP" || fail "the first program ended"

note "a second opening only raises it"
start_other_window 300x200+100+300 "davor"
xdotool windowactivate --sync "$other"
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2; }
above() { # a b: a lies above b
    local order
    order=$(stacking | tr ' ' '\n' | grep -v '^$' | awk '{printf "%d\n", $1}')
    [ "$(echo "$order" | grep -n "^$(printf %d "$1")\$" | cut -d: -f1)" -gt \
      "$(echo "$order" | grep -n "^$(printf %d "$2")\$" | cut -d: -f1)" ]
}
wait_for 5 above "$other" "$sheet" || fail "xmessage is not above the time sheet"
xdotool mousemove 87 141 click --repeat 2 --delay 80 1
wait_for 5 above "$sheet" "$other" || fail "the time sheet was not raised"
# the clock stays above them both, also once the time sheet has been shown and another window
# was brought forward
xdotool windowactivate --sync "$other"
wait_for 5 above "$other" "$sheet" || fail "xmessage did not come forward"
wait_for 5 above "$clock" "$other" || fail "xmessage covers the clock"
wait_for 5 above "$clock" "$sheet" || fail "the time sheet covers the clock"
[ "$(xdotool search --onlyvisible --name '^Arbeitszeit$' | wc -l)" -eq 1 ] ||
    fail "a second time sheet was opened"
kill "$E2E_OTHER"
E2E_OTHER=
wait_for 5 sh -c "! xwininfo -id $other >/dev/null 2>&1" || fail "xmessage stayed"

note "kommt, geht, calc, and the week's list"
# Label1 "kommt-->" (11, 43) 55 x 17; Label2 "geht-->" (11, 67); cmd_calc (7, 104) 161 x 25
click_in "$sheet" 38 51
click_in "$sheet" 38 75
click_in "$sheet" 87 116
# cmd_Liste in Frame3: (393, 256) 237 x 23
weeks="$(date +%V)"
# Someone with write access to the share planted a link where the list goes: the export
# replaces the link and leaves what it points to alone.
mkdir -p "$E2E_TMP/victim"
printf 'export PATH\n' >"$E2E_TMP/victim/.bashrc"
ln -s "$E2E_TMP/victim/.bashrc" "$archive/KW${weeks}_$(id -un).xls"
click_in "$sheet" 511 267
answer_message
# the week the program wrote is the one of the moment of the click: either reading of the clock
weeks="$weeks $(date +%V)"
list=
for week in $weeks; do
    [ -f "$archive/KW${week}_$(id -un).xls" ] && list="$archive/KW${week}_$(id -un).xls" && break
done
[ -n "$list" ] || fail "no list for week $weeks of $(id -un): $(ls "$archive")"
[ "$(cat "$E2E_TMP/victim/.bashrc")" = "export PATH" ] || fail "the export wrote through the link"
[ ! -L "$list" ] || fail "the list is still the planted link"
[ "$(tr -cd '\n' <"$list" | wc -c)" -eq 8 ] || fail "the list has not eight lines"
[ "$(tr -cd '\r' <"$list" | wc -c)" -eq 8 ] || fail "the lines do not end in CR LF"
[ "$(head -n1 "$list")" = "KW $week"$'\r' ] || fail "line 1 is $(head -n1 "$list" | od -c | head -2)"
sed -n 2p "$list" | grep -q $'^Tag\t\\[h\\]\tKostentr\xe4ger\tT\xe4tigkeit\tKW '"$week" ||
    fail "line 2 is not the header in Windows-1252"
[ "$(sed -n 3p "$list" | tr -d '\r')" = "$(printf '%058d' 0 | tr 0 '*')" ] || fail "line 3"
sed -n 4p "$list" | grep -q $'^Mon\t' || fail "line 4 is not Monday"
sed -n 8p "$list" | grep -q $'^Fre\t' || fail "line 8 is not Friday"

note "a click on the list through to a description: the text typed lands there, no button"
# List1 lies at (390, 126) 247 x 121 over the descriptions; Text1(1) at (451, 152) 184 x 19.
click_in "$sheet" 543 161
xdotool type --delay 40 "Termin mit Kunde"
sleep 0.5
! xdotool search --onlyvisible --name '^Uhr$' | grep -qv "^$clock\$" ||
    fail "a blank typed into the description pressed a button"
wait_for 5 sh -c "grep -q 'Termin mit Kunde' \"$(settings_file Zeit)\"" ||
    fail "the typed description is not stored: $(grep -i 'text1(1)' "$(settings_file Zeit)")"
stored Zeit 'Text1(1)' | grep -q '^Dienstag' && stored Zeit 'Text1(1)' | grep -q 'Termin mit Kunde' ||
    fail "the text did not go into Tuesday's description: $(stored Zeit 'Text1(1)')"

note "a minute typed into its box is kept as typed"
type_arrival_minute 5
xdotool key Tab

note "closing the clock closes the time sheet and stores both"
close_clock "$clock"
expect_stored Zeit kommt_min 5
expect_sheet_keys
expect_stored Zeit Pfad "$archive/"
stored Zeit Pause_min >/dev/null || fail "the break was not stored"
expect_clock_keys

note "asked to end (log-out) with a message box open, the program answers it and stores both"
preset_archive_only
start_program "again"
click_in "$sheet" 511 267
wait_for 10 sh -c "xdotool search --onlyvisible --name '^Uhr\$' | grep -v '^$clock\$'" ||
    fail "no message box came"
kill -TERM "$E2E_APP"
wait_for 10 sh -c "! kill -0 $E2E_APP" || fail "the program did not end when asked to"
wait "$E2E_APP"
status=$?
E2E_APP=
[ "$status" -eq 0 ] || fail "the program ended with $status"
expect_sheet_keys " when asked to end"
expect_clock_keys

note "with the clock at the screen's lower right corner, the sheet's frame ends on its edges"
# The window manager adds its frame after the placement; the sheet is placed again with it.
printf '[Optionen]\nuhrTOP=10500\nuhrLeft=18000\n' \
    >"$(settings_file uhr)"
start_program "at the corner"
# "RIGHT BOTTOM" of the window with its frame
outer_edges() {
    local x y w h left right top bottom
    read -r x y w h < <(geometry "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | cut -d= -f2 | tr -d ,)
    echo $((x + w + right)) $((y + h + bottom))
}
wait_for 5 sh -c "[ \"\$(xprop -id $sheet _NET_FRAME_EXTENTS)\" != '' ]" ||
    fail "the window manager gave the sheet no frame"
edges_on_screen() { [ "$(outer_edges "$sheet")" = "1280 800" ]; }
wait_for 5 edges_on_screen ||
    fail "the sheet's frame ends at $(outer_edges "$sheet"), not at the screen's edges 1280 800"
"$SHOT" "$SHOTS/timesheet_corner.png" || fail "no screenshot"
close_clock "$clock"

note "the display goes away: what was typed a few seconds before is stored"
preset_archive_only
start_program "for the lost display"
type_arrival_minute 33
expect_stored Zeit kommt_min 33
kill -KILL "$E2E_XVFB"
wait "$E2E_XVFB" 2>/dev/null
E2E_XVFB=
wait_for 10 sh -c "! kill -0 $E2E_APP" || fail "the program outlived its display"
E2E_APP=
stored_is Zeit kommt_min 33 || fail "the typed minute was lost with the display"
expect_sheet_keys " before the display went"
note "passed"
