#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With --log, as in the live view, a fault signal sent from outside (kill -SEGV and the like)
# ends the simulator cleanly: status 0, link and lock removed, record complete. A second
# simulator given the same --record is refused before it touches the file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1

RECORD="$E2E_DIR/record.jsonl"
lines_are() { [ "$(wc -l < "$RECORD" 2> /dev/null || echo 0)" -eq "$1" ]; }

for signal in SEGV BUS FPE ILL ABRT; do
  rm -f "$RECORD"
  sim_start --record "$RECORD"
  printf '\140\140' > "$SIM_LINK"
  e2e_wait_until "SIG$signal: GO in the record" lines_are 1
  kill -"$signal" "$SIM_PID"
  e2e_wait_until "SIG$signal: the simulator to end" sim_ended
  [ "$SIM_STATUS" = 0 ] || e2e_fail "SIG$signal: exit status $SIM_STATUS: $(cat "$E2E_DIR/sim.err")"
  [ ! -e "$SIM_LINK" ] && [ ! -e "$SIM_LINK.lock" ] ||
    e2e_fail "SIG$signal: the device link or its lock is left behind"
  grep -qF '"command": "go"' "$RECORD" || e2e_fail "SIG$signal: the record is $(cat "$RECORD")"
  grep -qF "1 commands, 0 warnings" "$E2E_DIR/sim.err" ||
    e2e_fail "SIG$signal: no clean end on stderr: $(cat "$E2E_DIR/sim.err")"
done

# Two simulators, one record: the second is refused and the first one's record stays whole.
sim_start --record "$RECORD"
printf '\140\140' > "$SIM_LINK"
e2e_wait_until "GO in the first simulator's record" lines_are 1
"$SIM" --log --record "$RECORD" > /dev/null 2> "$E2E_DIR/second.err" && status=0 || status=$?
[ "$status" = 1 ] || e2e_fail "the second simulator on the record ended with $status, not 1"
grep -qF "is the record of a stellpult-sim that is running" "$E2E_DIR/second.err" ||
  e2e_fail "the second simulator says $(cat "$E2E_DIR/second.err")"
printf '\141\141' > "$SIM_LINK"
e2e_wait_until "STOP in the first simulator's record" lines_are 2
sim_stop
[ "$(tr -d '\000' < "$RECORD" | wc -c)" = "$(wc -c < "$RECORD")" ] || e2e_fail "NUL bytes in the record"
head -n 1 "$RECORD" | grep -qF '"command": "go"' && tail -n 1 "$RECORD" | grep -qF '"command": "stop"' ||
  e2e_fail "the record is $(cat "$RECORD")"
echo "PASS: fault signals from outside end the simulator cleanly with --log; a record has one simulator"
