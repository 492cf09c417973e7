#!/usr/bin/env bash
# The program's notice in a real notification daemon: dunst with the configuration it comes with
# (none of the user's), on a session bus of the test's own. The break offered after a lock shows
# in dunst's bubble with the program's icon.
#   dunst_e2e.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER FAKE_DESKTOP
set -u
. "$(dirname "$0")/lib.sh"
FAKE_DESKTOP=$5
e2e_begin "$@"

find_faketime

start_session_bus

# The private XDG_CONFIG_HOME holds no dunstrc: dunst reads the one it was installed with.
[ ! -e "$XDG_CONFIG_HOME/dunst" ] || fail "a dunst configuration of the user's"
dunst >"$E2E_TMP/dunst.log" 2>&1 &
dunst_pid=$!
notifier() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications | grep -q true
}
wait_for 10 notifier || fail "dunst did not start: $(cat "$E2E_TMP/dunst.log")"

start_fake_desktop "$FAKE_DESKTOP" --locker-only

clock_at() { echo "$1" >"$E2E_TMP/now"; }
clock_at "2026-12-22 12:02:00"
FAKETIME_TIMESTAMP_FILE="$E2E_TMP/now" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    LD_PRELOAD=$faketime_lib "$UHR" >"$E2E_TMP/uhr.log" 2>&1 &
E2E_APP=$!
wait_for 15 find_window Uhr || fail "no clock came up"
clock=$(find_window Uhr)
notes="$XDG_STATE_HOME/uhr/away-periods"
wait_for 10 test -s "$notes" || fail "the program noted no start"
noted_since() { [ "$(stat -c %i "$notes")" != "$1" ]; }
for try in 1 2 3 4 5; do
    clock_at "2026-12-22 12:02:00"
    before=$(stat -c %i "$notes")
    echo lock >&3
    wait_for 2 noted_since "$before" && break
done
clock_at "2026-12-22 12:49:00"
echo unlock >&3

note "the offer in dunst's bubble"
bubble() {
    local id
    id=$(xdotool search --onlyvisible --classname '^Dunst$' 2>/dev/null | head -n1)
    [ -n "$id" ] && echo "$id"
}
wait_for 10 bubble || fail "dunst showed no bubble: $(cat "$E2E_TMP/dunst.log")"
window=$(bubble)
# dunst draws the bubble's text and picture once it is mapped
sleep 0.5
read -r x y w h < <(geometry "$window")
"$SHOT" "$SHOTS/dunst.png" "$x" "$y" "$w" "$h" || fail "no screenshot"
# The icon's red second hand (#e0301e) is the only red in a bubble of normal urgency (blue, grey
# frame, white text); its white face is larger.
red=$("$SHOT" --count e0301e 40 "$x" "$y" "$w" "$h")
[ "${red:-0}" -ge 8 ] || fail "no icon in the bubble ($red red pixels), see $SHOTS/dunst.png"

close_clock "$clock"
end_processes "$dunst_pid"
note "passed"
