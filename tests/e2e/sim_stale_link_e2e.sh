#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator killed with SIGKILL leaves its link behind, and its new pseudo-terminal usually
# takes the old number: started again on the same --link it must start, while a second
# simulator on a running one's link is refused and leaves it alone. Replacing a stale link
# touches no other name beside it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1

# An earlier run's link to a pseudo-terminal that is gone, beside other people's files.
ln -s /dev/pts/999999 "$SIM_LINK"
for name in "$SIM_LINK.new" "$SIM_LINK.tmp"; do echo "someone's notes" > "$name"; done
SIM_OUT="$E2E_DIR/record.jsonl"
got_go() { grep -qF '"command": "go"' "$SIM_OUT" 2> /dev/null; }
replaced() { [[ "$(readlink "$SIM_LINK")" == /dev/pts/* && "$(readlink "$SIM_LINK")" != */999999 ]]; }
sim_start
replaced || e2e_fail "the stale link is not replaced: $(readlink "$SIM_LINK"); $(cat "$E2E_DIR/sim.err")"

# Killed outright, and started again on the same link.
for round in 1 2 3; do
  old=$(readlink "$SIM_LINK")
  kill -KILL "$SIM_PID"
  e2e_wait_until "the simulator killed" sim_ended
  [ "$(readlink "$SIM_LINK")" = "$old" ] || e2e_fail "round $round: the killed simulator's link changed"
  rm -f "$SIM_OUT"  # the killed one's record says GO too
  sim_start  # the old link is there already: the simulator's word on its device is waited for
  sim_ended && e2e_fail "round $round: the simulator did not start again: $(cat "$E2E_DIR/sim.err")"
  grep -qxF "stellpult-sim: interface device $(readlink "$SIM_LINK"), linked as $SIM_LINK" \
    "$E2E_DIR/sim.err" ||
    e2e_fail "round $round: the link does not lead to the new device: $(cat "$E2E_DIR/sim.err")"
  printf '\140\140' > "$SIM_LINK"  # the line behind the name is the new simulator's
  e2e_wait_until "round $round: GO in the new simulator's record" got_go
done

# A second simulator on the running one's link is refused and leaves it as it is.
live=$(readlink "$SIM_LINK")
"$SIM" --log --link "$SIM_LINK" > /dev/null 2> "$E2E_DIR/second.err" && status=0 || status=$?
[ "$status" = 1 ] || e2e_fail "the second simulator ended with $status, not 1"
grep -qF "$SIM_LINK is the link of a stellpult-sim that is running (process $SIM_PID); not replaced" \
  "$E2E_DIR/second.err" || e2e_fail "the second simulator says $(cat "$E2E_DIR/second.err")"
[ "$(readlink "$SIM_LINK")" = "$live" ] || e2e_fail "the second simulator changed the link"

sim_stop
[ "$SIM_STATUS" = 0 ] || e2e_fail "the simulator ended with $SIM_STATUS"
[ ! -e "$SIM_LINK" ] && [ ! -e "$SIM_LINK.lock" ] || e2e_fail "the device link or its lock is left behind"
for name in "$SIM_LINK.new" "$SIM_LINK.tmp"; do
  [ "$(cat "$name" 2> /dev/null)" = "someone's notes" ] || e2e_fail "$name was touched"
done
[ "$(find "$E2E_DIR" -name 'interface*' | wc -l)" = 2 ] ||
  e2e_fail "names left beside the link: $(ls "$E2E_DIR")"
echo "PASS: a killed simulator starts again on its link; a running one's link is kept; nothing else is touched"
