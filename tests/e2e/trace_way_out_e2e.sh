#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The way out waits for no file: with the trace's writer stuck (stopped, as a write on a frozen
# filesystem holds it), F10 still gets STOP out and the desk ends at once, saying that the trace
# may be incomplete; the writer, let go again, writes what it was given and ends on its own. A
# trace file removed while the desk ran is said at the end too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

TRACE="$E2E_DIR/trace.jsonl"
ERR="$E2E_DIR/desk.err"
desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }
writer_pid() { pgrep -P "$1" -x stellpult-trace; }
trace_has() { grep -qF -- "$1" "$TRACE"; }
gone() { ! kill -0 "$1" 2> /dev/null; }

e2e_start_line
E2E_STDERR=$ERR e2e_start_desk --interface "$E2E_LINE" --trace "$TRACE"
e2e_wait_until "GO twice" e2e_line_bytes_are "96 96 96 96"
e2e_wait_until "the start in the trace" trace_has '"event": "resume"'
desk=$(desk_pid)
writer=$(writer_pid "$desk") || e2e_fail "no trace writer process beside the desk"
e2e_reap "$writer"
kill -s STOP "$writer"

e2e_send_keys X
e2e_wait_until "the speed command" e2e_line_bytes_are "96 96 96 96 1 5"
pressed=${EPOCHREALTIME/./}
e2e_send_keys F10
e2e_wait_until "the desk to end with its trace writer stuck" e2e_has_ended
took=$(((${EPOCHREALTIME/./} - pressed) / 1000))
e2e_wait_until "STOP after F10" e2e_line_bytes_are "96 96 96 96 1 5 97 97"
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the desk ended with $(e2e_exit_status)"
# Generous: the way out's own bound is far shorter; a desk waiting on its writer never ends.
((took < 10000)) || e2e_fail "the way out took $took ms"
grep -qF "stellpult: trace '$TRACE' may be incomplete: its writer did not finish within the way out" \
  "$ERR" || e2e_fail "standard error does not say the trace may be incomplete: $(cat "$ERR")"
trace_has '"cause": "key X"' && e2e_fail "the stopped writer wrote"

kill -s CONT "$writer"
e2e_wait_until "the writer to end once let go" gone "$writer"
trace_has '"cause": "key X"' || e2e_fail "the writer lost what it was given"
tail -n 1 "$TRACE" | grep -qF '"event": "end", "status": 0' ||
  e2e_fail "the trace does not end with the desk's end: $(tail -n 1 "$TRACE")"
e2e_tmux kill-session -t desk

# The file removed while the desk runs: its lines since are said to be lost, the exit is 0.
rm -f "$TRACE" "$ERR"
e2e_stop_line
e2e_start_line
E2E_STDERR=$ERR e2e_start_desk --interface "$E2E_LINE" --trace "$TRACE"
e2e_wait_until "GO twice" e2e_line_bytes_are "96 96 96 96"
e2e_wait_until "the start in the trace" trace_has '"event": "resume"'
rm "$TRACE"
e2e_send_keys X F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the desk ended with $(e2e_exit_status)"
grep -qE "^stellpult: trace '$TRACE': [0-9]+ lines not written: the file was removed while the desk ran$" \
  "$ERR" || e2e_fail "standard error does not say the file was removed: $(cat "$ERR")"
echo "PASS: the way out waits for no trace file and says what the trace lost"
