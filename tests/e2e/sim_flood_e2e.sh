#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A byte flood on the simulator's device: it is decoded as it arrives with bounded memory,
# reported as more than the line could carry (with the rate), and SIGTERM in the middle of it
# ends the simulator at once, link removed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1

FLOOD_PID=
WARNINGS="$E2E_DIR/rate.jsonl"
stop_flood() {
  [ -n "$FLOOD_PID" ] || return 0
  kill "$FLOOD_PID" 2> /dev/null || true
  wait "$FLOOD_PID" 2> /dev/null || true
  FLOOD_PID=
}
trap 'status=$?; set +e; stop_flood; (exit $status); sim_cleanup' EXIT

# Only the rate warnings are kept: the flood decodes to some hundred megabytes a second.
SIM_OUT="$E2E_DIR/log"
mkfifo "$SIM_OUT"
grep --line-buffered -F '"warning": "line-rate-too-high"' < "$SIM_OUT" > "$WARNINGS" &
# A sanitizer build keeps freed memory back for a while; a small quarantine keeps the peak
# about what the simulator itself holds.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$SIM_PID/status"; }
sim_start
[ -L "$SIM_LINK" ] || e2e_fail "the simulator did not start: $(cat "$E2E_DIR/sim.err")"
start_kib=$(peak_kib)
# GO after GO: commands that warn of nothing, so the one warning is the rate's.
tr '\000' '\140' < /dev/zero > "$SIM_LINK" 2> /dev/null &
FLOOD_PID=$!

e2e_wait_until "the rate warning" test -s "$WARNINGS"
grep -qE '"detail": "[0-9]+ bytes/s, more than the 218 bytes/s of a 2400-baud line"' "$WARNINGS" ||
  e2e_fail "the warning does not give the rate: $(head -n 1 "$WARNINGS")"
growth_kib=$(($(peak_kib) - start_kib))
((growth_kib < 65536)) || e2e_fail "the simulator's memory grew by $growth_kib KiB in the flood"

E2E_TIMEOUT=3 sim_stop
stop_flood
[ "$SIM_STATUS" = 0 ] || e2e_fail "exit status $SIM_STATUS after SIGTERM: $(cat "$E2E_DIR/sim.err")"
[ ! -e "$SIM_LINK" ] || e2e_fail "the device link is left behind"
echo "PASS: a byte flood is decoded in bounded memory, reported, and SIGTERM ends it at once"
