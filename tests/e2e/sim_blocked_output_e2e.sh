#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A log that nobody reads never stops the simulator: every command still reaches the record
# file, the dropped log lines are warned of, and SIGTERM ends it at once. A record or log onto
# the simulator's own device is refused.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1

RECORD="$E2E_DIR/record.jsonl"
count() { grep -cF -- "$1" "$RECORD" 2> /dev/null || true; }
count_is() { [ "$(count "$1")" = "$2" ]; }

# A pipe whose reader holds it open and never reads.
SIM_OUT="$E2E_DIR/log"
mkfifo "$SIM_OUT"
exec 3<> "$SIM_OUT"
sim_start --record "$RECORD"
[ -L "$SIM_LINK" ] || e2e_fail "the simulator did not start: $(cat "$E2E_DIR/sim.err")"
# Far more lines than the pipe and the log's queue hold.
perl -e 'print "\x01\x05" x 8000' > "$SIM_LINK"
e2e_wait_until "all 8000 commands in the record" count_is '"command": "speed"' 8000
grep -qF '"warning": "lines-dropped", "detail": "lines for the log are being dropped' "$RECORD" ||
  e2e_fail "no warning of the dropped log lines: $(grep -F warning "$RECORD" | head -n 3)"
E2E_TIMEOUT=3 sim_stop
[ "$SIM_STATUS" = 0 ] || e2e_fail "exit status $SIM_STATUS after SIGTERM: $(cat "$E2E_DIR/sim.err")"
[ ! -e "$SIM_LINK" ] || e2e_fail "the device link is left behind"
grep -qE '^stellpult-sim: [0-9]+ lines for the log not written' "$E2E_DIR/sim.err" ||
  e2e_fail "the end does not say how many log lines were lost: $(cat "$E2E_DIR/sim.err")"
exec 3<&-

# The record onto the device, by the link's name: refused before anything is written.
SIM_OUT=/dev/null
sim_start --record "$SIM_LINK"
e2e_wait_until "the simulator to refuse its own device" sim_ended
[ "$SIM_STATUS" = 2 ] || e2e_fail "exit status $SIM_STATUS for --record onto the device"
grep -qF "stellpult-sim: --record $SIM_LINK is the simulator's own device" "$E2E_DIR/sim.err" ||
  e2e_fail "no plain refusal: $(cat "$E2E_DIR/sim.err")"
[ ! -e "$SIM_LINK" ] || e2e_fail "the device link is left behind after the refusal"
echo "PASS: a blocked log costs log lines only; the record refuses the simulator's own device"
