#!/usr/bin/env bash
# Ctrl+C ends a program that holds keys, and the keys are let go on its way out.
#
# Wine turns SIGINT into the console's CTRL_C_EVENT, as a terminal's Ctrl+C does, so the helper
# gets exactly what a player's Ctrl+C gives it. The test window records what reaches it.
#
#   ctrl_c_test.sh STATE_DIR BIN_DIR
set -euo pipefail
state_dir=${1:?state folder}
bin_dir=${2:?program folder}
# shellcheck disable=SC1091
source "$state_dir/env"

work=$(mktemp -d "$BRAKKEN_WINE_TMP/ctrl_c.XXXXXX")
record="$work/record.txt"
window_pid=""
probe_pid=""
cleanup() {
  for pid in $probe_pid $window_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- window record" >&2; cat "$record" >&2 || true
  echo "--- helper output" >&2; cat "$work/probe.out" >&2 || true
  exit 1
}

# Waits up to 30 s for a line matching $2 in file $1.
wait_for_line() {
  for _ in $(seq 300); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

wine "$bin_dir/brakken_test_window.exe" "Z:$record" >/dev/null 2>&1 </dev/null &
window_pid=$!
wait_for_line "$record" '^ready' || fail "the test window did not come up"

wine "$bin_dir/brakken_input_probe.exe" hold >"$work/probe.out" 2>&1 </dev/null &
probe_pid=$!
wait_for_line "$work/probe.out" '^holding' || fail "the helper did not start holding"
wait_for_line "$record" '^button_down' || fail "the held click did not reach the window"

kill -INT "$probe_pid"
status=0
wait "$probe_pid" || status=$?
probe_pid=""
[[ $status -eq 0 ]] || fail "the helper ended with status $status, not by its Ctrl+C path"
grep -q '중단됨' "$work/probe.out" || fail "the helper's Korean closing line is missing"

# Up (38) and left (37) were pressed, then the button; all three are let go.
for line in '^key_down vk=38 scan=72 extended=1' '^key_down vk=37 scan=75 extended=1' \
            '^key_up vk=38 scan=72 extended=1' '^key_up vk=37 scan=75 extended=1' '^button_up'; do
  wait_for_line "$record" "$line" || fail "no '$line' in the window's record"
done
echo "Ctrl+C: held keys and button released"
