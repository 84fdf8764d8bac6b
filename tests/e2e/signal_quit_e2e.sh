#!/usr/bin/env bash
# A desk that is told to end from outside (kill, a closed terminal or SSH connection) ends as
# F10 does: the layout gets its STOP before the desk goes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }

for signal in TERM HUP; do
  e2e_start_line
  e2e_start_desk --interface "$E2E_LINE"
  e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
  kill -s "$signal" "$(desk_pid)"
  e2e_wait_until "STOP after SIG$signal" e2e_line_bytes_are "96 96 96 96 97 97"
  e2e_wait_until "the desk to end after SIG$signal" e2e_has_ended
  [ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status) after SIG$signal"
  e2e_tmux kill-session -t desk
  e2e_stop_line
done
echo "PASS: SIGTERM and SIGHUP end the desk with a STOP"
