#!/usr/bin/env bash
# The clock's window at the screen scales of Qt (QT_SCALE_FACTOR): exactly its size in device
# pixels, round, with the panel open and closed again, whatever steps the window manager sizes in.
#   scale_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

mkdir -p "$(dirname "$(settings_file uhr)")"
size_is() { [ "$(geometry "$1" | cut -d' ' -f3-)" = "$2" ]; }

# scale, the clock's side and the open panel's width in device pixels: 148 and 397 logical
# pixels, rounded
for row in "1 148 397" "1.25 185 496" "1.5 222 596" "1.75 259 695" "2 296 794"; do
    read -r scale side wide <<<"$row"
    note "scale $scale: $side x $side, the panel $wide x $side"
    # the widest offset, Samoa from Lord Howe, which the offset field shows whole
    printf '[Optionen]\nchkArb.Value=0\ntxtWorldtime=-21,5\n' >"$(settings_file uhr)"
    QT_SCALE_FACTOR=$scale "$UHR" >>"$E2E_TMP/uhr.log" 2>&1 &
    E2E_APP=$!
    wait_for 10 find_window Uhr || fail "the clock was not mapped at scale $scale"
    clock=$(find_window Uhr)
    wait_for 5 size_is "$clock" "$side $side" ||
        fail "at scale $scale the clock is $(geometry "$clock"), not $side x $side"
    expect_shape "$clock" -gt 1 "at scale $scale the clock's outline is not round"
    read -r x y _ < <(geometry "$clock")
    if [ "$scale" = 1.75 ]; then
        sleep 1.2
        "$SHOT" "$SHOTS/clock_at_1.75.png" $((x - 10)) $((y - 10)) $((side + 20)) $((side + 20)) ||
            fail "no screenshot"
    fi
    # a right press on the face, 20 logical pixels from its left edge and 74 from its top
    xdotool mousemove "$(awk -v a="$x" -v s="$scale" 'BEGIN { print int(a + 20 * s) }')" \
        "$(awk -v a="$y" -v s="$scale" 'BEGIN { print int(a + 74 * s) }')" click 3
    wait_for 5 size_is "$clock" "$wide $side" ||
        fail "at scale $scale the open panel is $(geometry "$clock"), not $wide x $side"
    sleep 0.5
    "$SHOT" "$SHOTS/panel_at_$scale.png" $((x - 10)) $((y - 10)) $((wide + 20)) $((side + 20)) ||
        fail "no screenshot"
    # "weiter" (the panel at 147 + 14, 3; 50 x 23 logical pixels) closes it
    xdotool mousemove "$(awk -v a="$x" -v s="$scale" 'BEGIN { print int(a + 186 * s) }')" \
        "$(awk -v a="$y" -v s="$scale" 'BEGIN { print int(a + 14 * s) }')" click 1
    wait_for 5 size_is "$clock" "$side $side" ||
        fail "at scale $scale the panel closed leaves $(geometry "$clock"), not $side x $side"
    expect_shape "$clock" -gt 1 "at scale $scale the clock is not round again"
    close_clock "$clock"
done
note "passed"
