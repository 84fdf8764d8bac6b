#!/usr/bin/env bash
# A USB adapter next to a layout is reset by interference now and then. The desk must not end
# and leave the trains running: it shows the emergency halt, waits for the device behind the
# same name, sends STOP first once it is back and then the command that was interrupted.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

adapter="$E2E_DIR/serial-by-id"
e2e_start_line_at "$adapter"
E2E_STDERR="$E2E_DIR/desk.err" e2e_start_desk --interface "$adapter"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"

e2e_stop_line  # the other side closes: the adapter is gone
e2e_send_keys x
e2e_wait_until "the halt message once the line is lost" e2e_text_is 20 33 " n o t h a l t "
e2e_has_ended && e2e_fail "the desk ended when the line was lost"

e2e_start_line_at "$adapter"  # plugged in again
e2e_wait_until "STOP, then the interrupted speed command" e2e_line_bytes_are "97 97 1 5"
e2e_text_is 20 33 " n o t h a l t " || e2e_fail "the halt was lifted without F2"
e2e_send_keys x
e2e_send_keys F2
e2e_wait_until "GO after F2" e2e_line_bytes_are "97 97 1 5 96 96"
e2e_send_keys x
e2e_wait_until "the desk acts again" e2e_line_bytes_are "97 97 1 5 96 96 2 5"

# Lost again; F10 between the attempts ends the desk, saying that the STOP did not get through.
e2e_stop_line
e2e_send_keys x
e2e_wait_until "the halt message when the line is lost again" e2e_text_is 20 33 " n o t h a l t "
e2e_send_keys F10
e2e_wait_until "the desk to end with F10 while the line is gone" e2e_has_ended
[ "$(e2e_exit_status)" = 57 ] || e2e_fail "exit status $(e2e_exit_status), not 57"
grep -q "^stellpult: STOP not delivered: " "$E2E_DIR/desk.err" ||
  e2e_fail "stderr does not say the STOP was not delivered: $(cat "$E2E_DIR/desk.err")"
e2e_tmux kill-session -t desk

# The quit's own STOP is the first write to find the line gone (a window closed on a desk whose
# adapter was pulled): no second signal will come, so the desk must end by itself, at once.
desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }
e2e_start_line_at "$adapter"
E2E_STDERR="$E2E_DIR/quit.err" e2e_start_desk --interface "$adapter"
e2e_wait_until "GO twice on the new line" e2e_line_bytes_are "96 96 96 96"
pid=$(desk_pid)
e2e_reap "$pid"
e2e_stop_line
kill -s TERM "$pid"
# A generous bound on the one second the desk allows itself; without it, it would wait for ever.
E2E_TIMEOUT=3 e2e_wait_until "the desk to end by itself after SIGTERM on a lost line" e2e_has_ended
[ "$(e2e_exit_status)" = 57 ] || e2e_fail "exit status $(e2e_exit_status) after SIGTERM, not 57"
grep -q "^stellpult: STOP not delivered: " "$E2E_DIR/quit.err" ||
  e2e_fail "stderr does not say the STOP was not delivered: $(cat "$E2E_DIR/quit.err")"
echo "PASS: the line lost and back, with STOP first; F10 and SIGTERM while it is gone end the desk and say the STOP was not delivered"
