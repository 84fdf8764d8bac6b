#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The interface stops taking bytes while a speed command waits for it, and the operator gives up
# with F10. The desk ends within a second with status 57 and says on standard error that STOP was
# not delivered; its last picture, which stays on the terminal, must not show the speed command
# or the STOP as sent: their slots on the monitor are marked "!", the start-up's GOs, which went
# out, are not, and the row under the halt message says "STOP nicht gesendet.".
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
command -v python3 > /dev/null || {
  echo "SKIP: python3 is not installed; it holds the line's output stopped"
  exit 77
}

e2e_start_line
E2E_STDERR="$E2E_DIR/desk.err" e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"

# Output stopped on the line, as flow control holds it: what the desk hands over stays queued.
python3 -c '
import os, sys, termios, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
termios.tcflow(fd, termios.TCOOFF)
print("stopped", flush=True)
time.sleep(600)
' "$E2E_LINE" > "$E2E_DIR/stopper.out" &
e2e_reap $!
e2e_wait_until "the line's output stopped" grep -q stopped "$E2E_DIR/stopper.out"

e2e_send_keys x  # the speed command for locomotive Q: 1 5, which now waits for the line
e2e_wait_until "the speed command on the monitor" e2e_text_is 25 17 "   1   5"
e2e_send_keys F10
e2e_wait_until "the desk to end with F10 on the stalled line" e2e_has_ended
[ "$(e2e_exit_status)" = 57 ] || e2e_fail "exit status $(e2e_exit_status), not 57"
grep -q "^stellpult: STOP not delivered: " "$E2E_DIR/desk.err" ||
  e2e_fail "stderr does not say the STOP was not delivered: $(cat "$E2E_DIR/desk.err")"
[ "$(e2e_line_bytes)" = "96 96 96 96" ] || e2e_fail "the line got $(e2e_line_bytes)"

# The last picture as the terminal keeps it, which may have moved up a row for what tmux writes
# under a pane whose program has ended.
row_of() { e2e_tmux capture-pane -p -N -t desk | grep -n -F -- "$1" | head -n 1 | cut -d: -f1; }
monitor=$(row_of "  96  96  96  96")
[ -n "$monitor" ] || e2e_fail "the last picture has no monitor"
# The mark stands right before the number: the last picture is plain text, without the desk's
# colours.
e2e_text_is "$monitor" 1 "  96  96  96  96  !1  !5 !97 !97    " ||
  e2e_fail "the monitor does not mark what never went out: '$(e2e_text "$monitor" 1 40)'"
halt=$(row_of " n o t h a l t ")
[ -n "$halt" ] || e2e_fail "the halt message is gone"
e2e_text_is $((halt + 1)) 21 "          STOP nicht gesendet.          " ||
  e2e_fail "the row under the halt does not say the STOP was not sent: '$(e2e_text $((halt + 1)) 21 40)'"
e2e_terminal_restored || e2e_fail "the terminal was not restored"
echo "PASS: F10 on a stalled line: status 57, and the last picture marks the speed command and the STOP as never sent"
