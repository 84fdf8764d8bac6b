#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desk's --trace beside the simulator's record: the same keys, the same commands in the same
# order with the same decoded fields, each with its cause; the README's jq one-liner lists the
# commands of a key. A trace file that cannot be one is refused before anything is sent.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
SIM=${3:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM}
if ! command -v jq > /dev/null; then
  echo "SKIP: jq is not installed (Debian package jq; scripts/ensure-packages.sh --tests)"
  exit 77
fi

RECORD="$E2E_DIR/record.jsonl"
TRACE="$E2E_DIR/trace.jsonl"
LINK="$E2E_DIR/interface"
SIM_PID=
stop_sim() {
  [ -n "$SIM_PID" ] || return 0
  kill -TERM "$SIM_PID" 2> /dev/null || true
  wait "$SIM_PID" 2> /dev/null
}
# errexit off first: a failing (exit) in the trap would skip the cleanup.
trap 'status=$?; set +e; stop_sim; (exit $status); e2e_cleanup' EXIT
fail() {
  echo "--- desk trace:" >&2
  cat "$TRACE" >&2 || true
  echo "--- simulator record:" >&2
  cat "$RECORD" >&2 || true
  e2e_fail "$@"
}
count() { grep -cF -- "$1" "$RECORD" 2> /dev/null || true; }
count_is() { [ "$(count "$1")" = "$2" ]; }

# Refusals first, each on a fresh recorded line: exit 2, one stderr line that names the file,
# nothing on the line, no desk drawn.
e2e_start_line
mkfifo "$E2E_DIR/fifo"
for bad in "$E2E_DIR" "$E2E_DIR/fifo" "$E2E_LINE" /dev/tty "$E2E_DIR/missing/trace.jsonl"; do
  E2E_STDERR="$E2E_DIR/refusal.err" e2e_start_desk --interface "$E2E_LINE" --trace "$bad"
  e2e_wait_until "the desk to refuse --trace $bad" e2e_has_ended
  [ "$(e2e_exit_status)" = 2 ] || fail "--trace $bad: exit status $(e2e_exit_status), not 2"
  [ "$(wc -l < "$E2E_DIR/refusal.err")" = 1 ] && grep -qF -- "'$bad'" "$E2E_DIR/refusal.err" ||
    fail "--trace $bad: stderr is not one line naming it: $(cat "$E2E_DIR/refusal.err")"
  [ -z "$(e2e_line_bytes)" ] || fail "--trace $bad: the desk sent $(e2e_line_bytes)"
  e2e_tmux kill-session -t desk
done
[ ! -e "$E2E_DIR/missing" ] || fail "a refused trace left something behind"
e2e_stop_line

"$SIM" --log --link "$LINK" > "$RECORD" 2> "$E2E_DIR/sim.err" &
SIM_PID=$!
e2e_wait_until "the simulator's device link" test -L "$LINK"

e2e_start_desk --interface "$LINK" --trace "$TRACE"
e2e_wait_until "GO twice" count_is '"command": "go"' 2
e2e_send_keys Q X X V C
e2e_wait_until "the reversal of locomotive 5" count_is '"reverse": true' 1
e2e_send_keys 1 7
e2e_wait_until "the route's last solenoid" count_is '"bytes": [34, 10]' 1
e2e_send_keys A F
e2e_wait_until "F1 of decoder 10" count_is '"command": "function"' 1
e2e_send_keys F1
e2e_wait_until "STOP" count_is '"command": "stop"' 1
e2e_send_keys F2
e2e_wait_until "GO after F2" count_is '"command": "go"' 3
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || fail "the desk's exit status is $(e2e_exit_status), not 0"
e2e_wait_until "STOP at the end" count_is '"command": "stop"' 2
stop_sim || fail "the simulator did not end cleanly: $(cat "$E2E_DIR/sim.err")"
SIM_PID=

jq -e . "$TRACE" > /dev/null || fail "the trace is not JSON Lines"
# Command for command: what the desk says it sent is what the interface read, field by field.
desk=$(jq -c 'select(.bytes) | del(.t, .cause, .origin)' "$TRACE")
# The simulator also names the element of a solenoid command from its own layout model.
sim=$(jq -c 'select(.bytes) | del(.t, .element)' "$RECORD")
[ "$desk" = "$sim" ] || fail "the trace and the record differ: $(diff <(echo "$desk") <(echo "$sim"))"
[ -z "$(jq -c 'select(.bytes and (.cause // "") == "")' "$TRACE")" ] ||
  fail "a command without a cause"
events=$(jq -r 'select(.event) | .event' "$TRACE" | paste -s -d ' ')
[ "$events" = "start resume halt resume halt end" ] || fail "events: $events"
jq -s -e 'map(select(.event == "start"))[0] | .interface == $link and .layout == "built-in"
          and (."wall-clock" | test("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z$"))' \
  --arg link "$LINK" "$TRACE" > /dev/null || fail "the start event"

# The README's one-liner: the commands of key X.
x=$(jq -c 'select(.cause == "key X") | .bytes' "$TRACE" | paste -s -d ' ')
[ "$x" = "[1,5] [2,5]" ] || fail "the commands of key X: $x"
echo "PASS: the trace and the simulator's record agree command for command"
