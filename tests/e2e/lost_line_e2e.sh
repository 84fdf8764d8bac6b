#!/usr/bin/env bash
# A USB adapter next to a layout is reset by interference now and then. The desk must not end
# and leave the trains running: it shows the emergency halt, waits for the device behind the
# same name, sends STOP first once it is back and then the command that was interrupted.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

adapter="$E2E_DIR/serial-by-id"
e2e_start_line_at "$adapter"
e2e_start_desk --interface "$adapter"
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

# Lost again; F10 between the attempts ends the desk.
e2e_stop_line
e2e_send_keys x
e2e_wait_until "the halt message when the line is lost again" e2e_text_is 20 33 " n o t h a l t "
e2e_send_keys F10
e2e_wait_until "the desk to end with F10 while the line is gone" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status), not 0"
echo "PASS: the line lost and back, with STOP first; F10 while it is gone"
