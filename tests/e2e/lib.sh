# Helpers of the end-to-end tests: a private X server with a window manager, the program, and
# checks made from outside with xdotool, xprop and xwininfo.

# The arguments every test takes, then a desktop to run on:
#   TEST.sh UHR SCREENSHOT_TOOL PROBE_TOOL SCREENSHOT_FOLDER
e2e_begin() {
    UHR=$1
    SHOT=$2
    PROBE=$3
    SHOTS=$4
    mkdir -p "$SHOTS"
    start_desktop
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() { echo "-- $*"; }

# Polls a command until it succeeds, at most $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# Every process a test starts carries two marks in its environment, passed on to whatever it
# starts in turn (the session bus, the accessibility bus its launcher starts, the window
# manager): the test's own, by which its exit ends whatever is left, and the run's, by which the
# check after the last test finds what any test of this run left. /proc/PID/environ shows the
# environment a process was started with, so a shell that exported the marks later, and its
# subshells, do not carry them; only what it started does.
#   E2E_RUN_FILE: a file holding the run's id (written before the first test); without it the
#   test is a run of its own.
mark_processes() {
    E2E_RUN_ID=
    [ -n "${E2E_RUN_FILE:-}" ] && [ -s "$E2E_RUN_FILE" ] && read -r E2E_RUN_ID <"$E2E_RUN_FILE"
    E2E_TEST_ID=${E2E_TMP##*/}
    export E2E_RUN_ID=${E2E_RUN_ID:-$E2E_TEST_ID} E2E_TEST_ID
}

# The processes alive (not zombies) whose environment holds exactly NAME=VALUE.
marked_processes() { # NAME=VALUE
    local file pid
    # grep itself runs without the marks, so it never finds itself
    for file in $(env -u E2E_RUN_ID -u E2E_TEST_ID grep -lzxF -- "$1" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        alive "$pid" && echo "$pid"
    done
}

alive() { [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null || echo Z)" != Z ]; }
none_alive() { # pid...
    local pid
    for pid; do alive "$pid" && return 1; done
    return 0
}

# Ends the processes by their ids: asked first, then killed; returns when they are gone.
end_processes() { # pid...
    [ $# -gt 0 ] || return 0
    kill -TERM "$@" 2>/dev/null
    wait_for 5 none_alive "$@" && return 0
    kill -KILL "$@" 2>/dev/null
    wait_for 5 none_alive "$@"
}

# A private home: the program, the window manager, the buses and whatever they start write
# nowhere in the user's own home folder.
private_home() {
    export HOME="$E2E_TMP/home"
    export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/home/.cache"
    export XDG_DATA_HOME="$E2E_TMP/home/.local/share" XDG_STATE_HOME="$E2E_TMP/home/.local/state"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" \
        "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # nothing reaches the user's own session bus; a test that needs one starts its own
    unset DBUS_SESSION_BUS_ADDRESS
}

# A small window is mapped within two seconds, and is gone again when this returns.
wm_shows_a_window() {
    local pid shown=1
    xmessage -name e2e-ready -geometry +0+0 ready >/dev/null 2>&1 &
    pid=$!
    wait_for 2 sh -c 'xdotool search --onlyvisible --classname "^e2e-ready\$" | grep -q .' && shown=0
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return $shown
}

# Starts Xvfb on a free display and openbox on it; sets DISPLAY.
start_desktop() {
    E2E_TMP=$(mktemp -d)
    trap stop_desktop EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mark_processes
    private_home
    Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset >"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
    E2E_XVFB=$!
    wait_for 15 test -s "$E2E_TMP/display" || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    wait_for 10 xdpyinfo || fail "display $DISPLAY does not answer"
    mkdir -p "$E2E_TMP/wm"
    # E2E_WM chooses the window manager: openbox, or xfwm4 (which reads its settings over a
    # session bus of its own).
    case ${E2E_WM_NAME:=openbox} in
    openbox) XDG_CONFIG_HOME="$E2E_TMP/wm" openbox >"$E2E_TMP/wm.log" 2>&1 & ;;
    xfwm4)
        XDG_CONFIG_HOME="$E2E_TMP/wm" dbus-run-session -- \
            xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/wm.log" 2>&1 &
        ;;
    *) fail "unknown window manager $E2E_WM_NAME" ;;
    esac
    E2E_WM=$!
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "$E2E_WM_NAME did not start: $(cat "$E2E_TMP/wm.log")"
    # The check window is there before the window manager handles every request to map: on a busy
    # machine a window mapped in between can stay unmapped for good (xmessage too). Go on once
    # it has shown one of ours.
    wait_for 15 wm_shows_a_window || fail "$E2E_WM_NAME shows no window: $(cat "$E2E_TMP/wm.log")"
    # E2E_COMPOSITOR=picom adds a compositing manager that casts shadows.
    if [ "${E2E_COMPOSITOR:-}" = picom ]; then
        picom --shadow --backend xrender >"$E2E_TMP/picom.log" 2>&1 &
        E2E_PICOM=$!
        wait_for 10 "$PROBE" compositor || fail "picom did not start: $(cat "$E2E_TMP/picom.log")"
    fi
    note "desktop on $DISPLAY with $E2E_WM_NAME${E2E_COMPOSITOR:+ and $E2E_COMPOSITOR}"
}

# Ends what the test started: the program and the other windows first, so they end on a display
# that is still there, then everything else the test's mark finds (the X server, a session bus
# that dbus-run-session no longer ends once it was itself ended, the accessibility launcher and
# its bus, which are not our children).
stop_desktop() {
    local pid first=()
    for pid in "${E2E_APP:-}" "${E2E_OTHER:-}" "${E2E_SESSION:-}" "${E2E_PICOM:-}" "${E2E_WM:-}"; do
        [ -n "$pid" ] && first+=("$pid")
    done
    end_processes "${first[@]}"
    # shellcheck disable=SC2046
    end_processes $(marked_processes "E2E_TEST_ID=$E2E_TEST_ID")
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
}

# The viewable top-level window whose title is exactly $1 and whose class is uhr.
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"uhr"'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# What became of a program the test started: its exit status, or where its threads wait, and the
# windows of that name on the screen (for a failure's message).
program_state() { # pid name
    local status task
    if ! alive "$1"; then
        wait "$1" 2>/dev/null
        status=$?
        echo "the program ended with $status"
        return
    fi
    echo -n "the program runs; its threads wait in:"
    for task in /proc/"$1"/task/*; do echo -n " $(cat "$task/wchan" 2>/dev/null)"; done
    echo -n "; windows named $2:"
    for task in $(xdotool search --name "^$2\$" 2>/dev/null); do
        echo -n " $task ($(xwininfo -id "$task" 2>/dev/null | awk '/Map State/ {print $3}')," \
            "$(xprop -id "$task" WM_CLASS 2>/dev/null | cut -d= -f2))"
    done
    echo -n "; the window manager $(alive "${E2E_WM:-0}" && echo runs || echo "is gone")," \
        "manages $(xprop -root _NET_CLIENT_LIST 2>/dev/null | cut -d# -f2), said: $(cat "$E2E_TMP/wm.log" 2>/dev/null)"
    echo "; the display's clients: $(xlsclients 2>/dev/null | tr '\n' ' ')"
}

# Prints "X Y WIDTH HEIGHT" of a window on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                              /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

expect_geometry() {
    local window=$1 expected=$2 what=$3
    wait_for 5 sh -c "[ \"\$(xwininfo -id $window | awk '/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} /Width:/ {w=\$2} /Height:/ {h=\$2} END {print x, y, w, h}')\" = '$expected' ]" ||
        fail "$what: geometry $(geometry "$window"), expected $expected"
}

has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }

# The window manager sets the state after it has taken the window on: polled.
expect_state() { # window state what
    wait_for 5 has_state "$1" "$2" || fail "$3"
}

# The number of rectangles of a window's outline compared with -eq, -gt, ...; the outline
# follows a resize, so it is polled.
shape_is() { [ "$("$PROBE" shape "$1")" "$2" "$3" ]; }
expect_shape() { # window op count what
    wait_for 5 shape_is "$1" "$2" "$3" || fail "$4: outline of $("$PROBE" shape "$1") rectangles"
}

# The program's settings file of that name (uhr, Zeit).
settings_file() { echo "$XDG_CONFIG_HOME/VB and VBA Program Settings/$1.ini"; }

# The value of a key in the program's settings file, or nothing.
stored() {
    local file
    file=$(settings_file "$1")
    [ -f "$file" ] || return 1
    awk -F= -v key="$2" 'tolower($1) == tolower(key) { sub(/^[^=]*=/, ""); print; found=1 }
                         END { exit !found }' "$file"
}

stored_is() { [ "$(stored "$1" "$2")" = "$3" ]; }

# A key the program stores while it runs is polled for; once it has ended, the first look holds.
expect_stored() { # file key value
    local value
    wait_for 5 stored_is "$1" "$2" "$3" && return 0
    value=$(stored "$1" "$2") || fail "key $2 of $1 is not stored"
    fail "key $2 of $1 is '$value', expected '$3'"
}

# The program's message box: a window of the program that is transient for another.
find_box() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^uhr$' 2>/dev/null); do
        if xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "window id"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
box_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# True when window $1 is above window $2 in the window manager's stacking order.
stacked_above() {
    local i=0 upper=-1 lower=-1 id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
        [ $((id)) -eq "$1" ] && upper=$i
        [ $((id)) -eq "$2" ] && lower=$i
        i=$((i + 1))
    done
    [ "$lower" -ge 0 ] && [ "$upper" -gt "$lower" ]
}

# Another program's window (xmessage) at a geometry; sets E2E_OTHER and other (its window).
start_other_window() { # geometry text
    xmessage -geometry "$1" "$2" &
    E2E_OTHER=$!
    wait_for 10 sh -c 'xdotool search --onlyvisible --name "^xmessage$"' || fail "xmessage did not start"
    other=$(xdotool search --onlyvisible --name '^xmessage$' | head -n1)
}

# Closes the clock through the window manager and waits for the program to end. A close request
# that arrives while a message box is still winding down is refused, as for any window a modal
# box blocks; it is asked again as a person would.
close_clock() { # clock-window
    local try
    for try in 1 2 3; do
        "$PROBE" close "$1"
        if wait_for 4 sh -c "! kill -0 $E2E_APP"; then
            E2E_APP=
            return 0
        fi
    done
    fail "the program did not end"
}

# The seven keys the clock's unload writes are in the store.
expect_clock_keys() {
    local key
    for key in Digi lbl_TYPE Check1.Value chkArb.Value txtWorldtime txtStadt txtHeight; do
        stored uhr "$key" >/dev/null || fail "key $key was not stored"
    done
}

# The clock asks compositors for no shadow: _COMPTON_SHADOW = 0 on its window and on the window
# manager's frame around it, where picom reads it.
expect_no_shadow_property() { # window
    xprop -id "$1" _COMPTON_SHADOW | grep -qx '_COMPTON_SHADOW(CARDINAL) = 0' ||
        fail "the clock asks for a shadow: $(xprop -id "$1" _COMPTON_SHADOW)"
    xprop -frame -id "$1" _COMPTON_SHADOW | grep -qx '_COMPTON_SHADOW(CARDINAL) = 0' ||
        fail "the clock's frame asks for a shadow: $(xprop -frame -id "$1" _COMPTON_SHADOW)"
}

# The screen at each point of a round window's corners and just outside its rectangle looks as
# the background at REF_X REF_Y: no square shadow around the disc.
expect_no_square_shadow() { # x y side ref_x ref_y
    local x=$1 y=$2 side=$3 ref point r g b
    ref=$("$SHOT" --pixel "$4" "$5") || fail "no pixel read at $4 $5"
    for point in "$((x + 2)) $((y + 2))" "$((x + side - 3)) $((y + 2))" \
        "$((x + 2)) $((y + side - 3))" "$((x + side - 3)) $((y + side - 3))" \
        "$((x - 6)) $((y - 6))" "$((x + side + 4)) $((y + side + 4))"; do
        # shellcheck disable=SC2086
        read -r r g b <<<"$("$SHOT" --pixel $point)"
        read -r -a want <<<"$ref"
        [ $(((r - want[0]) * (r - want[0]) + (g - want[1]) * (g - want[1]) + (b - want[2]) * (b - want[2]))) -lt 300 ] ||
            fail "a shadow at $point: $r $g $b where the background is $ref"
    done
}

# libfaketime's library; sets faketime_lib.
find_faketime() {
    faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n1)
    [ -n "$faketime_lib" ] || fail "libfaketime is not installed"
}

# A session bus of the test's own for the program (sets E2E_SESSION and exports its address),
# and a system bus that is not there.
start_session_bus() {
    dbus-daemon --session --nofork --print-address=1 >"$E2E_TMP/bus" 2>"$E2E_TMP/bus.log" &
    E2E_SESSION=$!
    wait_for 10 test -s "$E2E_TMP/bus" || fail "no session bus: $(cat "$E2E_TMP/bus.log")"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/no-system-bus"
}

# The fake desktop on that bus (sets E2E_OTHER); its commands go to file descriptor 3.
start_fake_desktop() { # fake-desktop-program [its options]
    mkfifo "$E2E_TMP/commands"
    "$@" <"$E2E_TMP/commands" >"$E2E_TMP/desktop.log" 2>&1 &
    E2E_OTHER=$!
    exec 3>"$E2E_TMP/commands"
    wait_for 10 grep -q READY "$E2E_TMP/desktop.log" ||
        fail "the fake desktop did not start: $(cat "$E2E_TMP/desktop.log")"
}
