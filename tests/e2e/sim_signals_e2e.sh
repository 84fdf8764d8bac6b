#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM, SIGINT and SIGHUP end the simulator's live view cleanly: the terminal is as it was
# before, the device link is gone and the record is complete, a first byte the line cut off
# included.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
SIM=${3:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM}

LINK="$E2E_DIR/interface"
RECORD="$E2E_DIR/record.jsonl"
lines_are() { [ "$(wc -l < "$RECORD" 2> /dev/null || echo 0)" -eq "$1" ]; }
view_shows() { e2e_text 13 2 13 | grep -qF "stellpult-sim"; }

for signal in TERM INT HUP; do
  rm -f "$RECORD" "$E2E_DIR/pid" "$E2E_DIR/status"
  cat > "$E2E_DIR/run.sh" << RUN
stty -g > $E2E_DIR/before
sh -c 'echo \$\$ > $E2E_DIR/pid; exec "\$@"' sim $(printf '%q' "$SIM") --link $LINK --record $RECORD
echo \$? > $E2E_DIR/status
stty -g > $E2E_DIR/after
RUN
  e2e_tmux new-session -d -x 80 -y 25 -s desk "sh $E2E_DIR/run.sh"
  e2e_wait_until "the live view" view_shows
  e2e_wait_until "the device link" test -L "$LINK"
  printf '\140\140\041\001\005' > "$LINK"
  e2e_wait_until "two commands in the record" lines_are 2
  kill -"$signal" "$(cat "$E2E_DIR/pid")"
  e2e_wait_until "the simulator to end on SIG$signal" e2e_has_ended
  [ "$(e2e_exit_status)" = 0 ] || e2e_fail "SIG$signal: exit status $(e2e_exit_status)"
  e2e_wait_until "the terminal modes read back" test -s "$E2E_DIR/after"
  cmp -s "$E2E_DIR/before" "$E2E_DIR/after" || e2e_fail "SIG$signal: terminal modes not restored"
  [ ! -e "$LINK" ] || e2e_fail "SIG$signal: the device link is left behind"
  tail -n 2 "$RECORD" | head -n 1 | grep -qF '"bytes": [5], "command": "unknown", "incomplete": true}' &&
    tail -n 1 "$RECORD" | grep -qF '"warning": "unknown-byte", "detail": "5 without its second byte' ||
    e2e_fail "SIG$signal: the record does not end with the cut-off byte: $(cat "$RECORD")"
  e2e_tmux kill-session -t desk
  rm -f "$E2E_DIR/before" "$E2E_DIR/after"
done
echo "PASS: the simulator ends cleanly on SIGTERM, SIGINT and SIGHUP"
