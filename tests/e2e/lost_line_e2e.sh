#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A USB adapter next to a layout is reset by interference now and then. The desk must not end
# and leave the trains running. It notices by itself, with no key pressed, shows the emergency
# halt and a notice that the interface cannot be reached, waits for the device behind the same
# name and sends STOP first once it is back; the notice goes, the halt stays until F2, and keys
# typed meanwhile do not act.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

blank40=$(printf '%40s' '')
notice_shown() {
  e2e_text_is 22 21 "  Das Interface ist nicht erreichbar.   " &&
    e2e_text_is 23 21 "      Das Stellpult wartet darauf.      "
}
notice_gone() { e2e_text_is 22 21 "$blank40" && e2e_text_is 23 21 "$blank40"; }

adapter="$E2E_DIR/serial-by-id"
e2e_start_line_at "$adapter"
E2E_STDERR="$E2E_DIR/desk.err" e2e_start_desk --interface "$adapter"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
notice_gone || e2e_fail "the middle of the desk is not empty after start-up"
look_before=$(e2e_colours 22 21)

e2e_unplug "$adapter"  # the other side closes while the desk is idle: the adapter is gone
e2e_wait_until "the halt message without a key" e2e_text_is 20 33 " n o t h a l t "
e2e_wait_until "the notice that the interface is gone" notice_shown
for cell in "22 21" "22 60" "23 21" "23 60"; do
  # shellcheck disable=SC2086
  [ "$(e2e_colours $cell)" = "0 7" ] || e2e_fail "notice cell $cell is $(e2e_colours $cell), not reverse video"
done
[ "$(e2e_colours 21 21)" = "$look_before" ] && [ "$(e2e_colours 24 60)" = "$look_before" ] ||
  e2e_fail "the notice reaches past rows 22 and 23"
e2e_text_is 25 1 "  96  96  96  96    " || e2e_fail "the monitor changed while the line was gone"
e2e_has_ended && e2e_fail "the desk ended when the line was lost"
e2e_send_keys x  # typed during the halt: dropped
e2e_send_keys F2  # pressed while the line is gone: lifts nothing, now or later
e2e_send_keys x   # so this one is typed during the halt too

e2e_start_line_at "$adapter"  # plugged in again
e2e_wait_until "STOP first on the line that is back" e2e_line_bytes_are "97 97"
e2e_wait_until "the notice gone once the line is back" notice_gone
[ "$(e2e_colours 22 21)" = "$look_before" ] || e2e_fail "the notice left its colours behind"
e2e_text_is 20 33 " n o t h a l t " || e2e_fail "the halt was lifted without F2"
e2e_send_keys x
e2e_send_keys F2
e2e_wait_until "GO after F2" e2e_line_bytes_are "97 97 96 96"
e2e_send_keys x
e2e_wait_until "the desk acts again" e2e_line_bytes_are "97 97 96 96 1 5"

# Gone again while the desk is halted; F10 between the attempts ends it, and its last picture
# and standard error still say why no STOP went out.
e2e_send_keys F1
e2e_wait_until "STOP at F1" e2e_line_bytes_are "97 97 96 96 1 5 97 97"
e2e_unplug "$adapter"
e2e_wait_until "the notice while halted" notice_shown
e2e_send_keys F10
e2e_wait_until "the desk to end with F10 while the line is gone" e2e_has_ended
[ "$(e2e_exit_status)" = 57 ] || e2e_fail "exit status $(e2e_exit_status), not 57"
grep -q "^stellpult: STOP not delivered: " "$E2E_DIR/desk.err" ||
  e2e_fail "stderr does not say the STOP was not delivered: $(cat "$E2E_DIR/desk.err")"
e2e_tmux capture-pane -p -t desk | grep -q "Das Interface ist nicht erreichbar." ||
  e2e_fail "the last picture lost the notice"
e2e_terminal_restored || e2e_fail "the terminal was not restored"
e2e_tmux kill-session -t desk

# The quit's own STOP is the first write to find the line gone (a window closed on a desk whose
# adapter was pulled a moment before): no second signal will come, so the desk must end by
# itself, at once.
desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }
e2e_start_line_at "$adapter"
E2E_STDERR="$E2E_DIR/quit.err" e2e_start_desk --interface "$adapter"
e2e_wait_until "GO twice on the new line" e2e_line_bytes_are "96 96 96 96"
pid=$(desk_pid)
e2e_reap "$pid"
e2e_unplug "$adapter"
kill -s TERM "$pid"
# A generous bound on the one second the desk allows itself; without it, it would wait for ever.
E2E_TIMEOUT=3 e2e_wait_until "the desk to end by itself after SIGTERM on a lost line" e2e_has_ended
[ "$(e2e_exit_status)" = 57 ] || e2e_fail "exit status $(e2e_exit_status) after SIGTERM, not 57"
grep -q "^stellpult: STOP not delivered: " "$E2E_DIR/quit.err" ||
  e2e_fail "stderr does not say the STOP was not delivered: $(cat "$E2E_DIR/quit.err")"
echo "PASS: the line lost and back, seen without a key and said on the desk; F10 and SIGTERM while it is gone end the desk and say the STOP was not delivered"
