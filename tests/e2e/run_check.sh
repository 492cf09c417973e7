#!/usr/bin/env bash
# Around the end-to-end tests of one run: before the first, the run's id; after the last, a check
# that no process any of them started is still running. What is found is listed, ended, and
# fails the check. Processes of other runs and of the machine carry another id, or none.
#   run_check.sh begin|end RUN_FILE
set -u
. "$(dirname "$0")/lib.sh"
run_file=$2

case $1 in
begin)
    mkdir -p "$(dirname "$run_file")"
    cat /proc/sys/kernel/random/uuid >"$run_file"
    note "run $(cat "$run_file")"
    ;;
end)
    [ -s "$run_file" ] || fail "no run id in $run_file: the first test did not run"
    read -r run <"$run_file"
    # a test that ended its processes has waited for them; one killed by its time-out has not
    nothing_left() { [ -z "$(marked_processes "E2E_RUN_ID=$run")" ]; }
    wait_for 5 nothing_left && { note "run $run left no process"; exit 0; }
    left=$(marked_processes "E2E_RUN_ID=$run")
    echo "FAIL: processes of run $run still running:" >&2
    # shellcheck disable=SC2086
    ps -o pid=,ppid=,args= -p "$(echo $left | tr ' ' ,)" >&2
    # shellcheck disable=SC2086
    end_processes $left
    exit 1
    ;;
*) fail "usage: run_check.sh begin|end RUN_FILE" ;;
esac
