#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An idle desk notices by itself that its adapter has gone: no key is pressed, yet it halts,
# says on the desk that the interface cannot be reached, and looks for it again. The notice
# goes when the line is back; the halt stays until F2.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

blank40=$(printf '%40s' '')
notice_shown() {
  e2e_text_is 22 21 "  Das Interface ist nicht erreichbar.   " &&
    e2e_text_is 23 21 "      Der Stellpult wartet darauf.      "
}
notice_gone() { e2e_text_is 22 21 "$blank40" && e2e_text_is 23 21 "$blank40"; }

adapter="$E2E_DIR/serial-by-id"
e2e_start_line_at "$adapter"
e2e_start_desk --interface "$adapter"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
notice_gone || e2e_fail "the middle of the desk is not empty after start-up"
look_before=$(e2e_colours 22 21)

e2e_stop_line  # unplugged while the desk is idle; no key follows
e2e_wait_until "the halt message without a key" e2e_text_is 20 33 " n o t h a l t "
e2e_wait_until "the notice that the interface is gone" notice_shown
for cell in "22 21" "22 60" "23 21" "23 60"; do
  # shellcheck disable=SC2086
  [ "$(e2e_colours $cell)" = "0 7" ] || e2e_fail "notice cell $cell is $(e2e_colours $cell), not reverse video"
done
[ "$(e2e_colours 22 20)" = "$look_before" ] && [ "$(e2e_colours 22 61)" = "$look_before" ] ||
  e2e_fail "the notice reaches past columns 21 to 60"
e2e_text_is 25 1 "  96  96  96  96    " || e2e_fail "the monitor changed while the line was gone"
e2e_has_ended && e2e_fail "the desk ended when the line was lost"

e2e_start_line_at "$adapter"  # plugged in again
e2e_wait_until "STOP first on the line that is back" e2e_line_bytes_are "97 97"
e2e_wait_until "the notice gone once the line is back" notice_gone
[ "$(e2e_colours 22 21)" = "$look_before" ] || e2e_fail "the notice left its colours behind"
e2e_text_is 20 33 " n o t h a l t " || e2e_fail "the halt was lifted without F2"
e2e_send_keys F2
e2e_wait_until "GO after F2" e2e_line_bytes_are "97 97 96 96"

# Gone again while the desk is halted; F10 while it waits ends the desk, whose last picture
# still says why no STOP went out.
e2e_send_keys F1
e2e_wait_until "STOP at F1" e2e_line_bytes_are "97 97 96 96 97 97"
e2e_stop_line
e2e_wait_until "the notice while halted" notice_shown
e2e_send_keys F10
e2e_wait_until "the desk to end with F10 while the line is gone" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status), not 0"
e2e_tmux capture-pane -p -t desk | grep -q "Das Interface ist nicht erreichbar." ||
  e2e_fail "the last picture lost the notice"
e2e_terminal_restored || e2e_fail "the terminal was not restored"
echo "PASS: an idle desk sees its line go and come back, and says so"
