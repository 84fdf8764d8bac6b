#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A record that cannot be written ends the simulator with an error on standard error and a
# non-zero status, link removed: on a full device, and on a file that reaches its size limit
# in the middle of a line, which is then cut back to its last whole line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1

expect_write_error() { # WHAT MESSAGE
  e2e_wait_until "the simulator to end when $1" sim_ended
  [ "$SIM_STATUS" = 1 ] || e2e_fail "$1: exit status $SIM_STATUS, not 1"
  grep -qxF "stellpult-sim: $2" "$E2E_DIR/sim.err" ||
    e2e_fail "$1: not said on standard error: $(cat "$E2E_DIR/sim.err")"
  [ ! -e "$SIM_LINK" ] || e2e_fail "$1: the device link is left behind"
}

sim_start --record /dev/full
printf '\140\140' > "$SIM_LINK"
expect_write_error "the device is full" "writing the record /dev/full: No space left on device"

# 1024 bytes are about nine and a half record lines.
RECORD="$E2E_DIR/record.jsonl"
printf '#!/bin/bash\nulimit -f 1\nexec %q "$@"\n' "$SIM" > "$E2E_DIR/limited"
chmod +x "$E2E_DIR/limited"
SIM="$E2E_DIR/limited" sim_start --record "$RECORD"
perl -e 'print "\x01\x05" x 20' > "$SIM_LINK"
expect_write_error "the file reaches its limit" "writing the record $RECORD: File too large"
size=$(stat -c %s "$RECORD")
((size > 0 && size <= 1024)) || e2e_fail "the record has $size bytes"
[ "$(tail -c 1 "$RECORD" | od -An -tx1 | tr -d ' ')" = 0a ] ||
  e2e_fail "the record ends in half a line: $(tail -c 80 "$RECORD")"
perl -MJSON::PP -ne 'decode_json($_)' "$RECORD" || e2e_fail "a record line is not whole"
echo "PASS: a record that cannot be written is an error, and never ends in half a line"
