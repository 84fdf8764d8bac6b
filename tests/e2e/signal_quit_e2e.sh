#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A desk that is told to end from outside (kill, a closed terminal or SSH connection, a
# CPU-time limit, any signal whose default would end it) ends as F10 does: the layout gets its
# STOP before the desk goes, and the terminal is as it was. A fault signal sent by kill is such
# a request too, not a fault. Job control and broken pipes from outside change nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }

start() {
  e2e_start_line
  e2e_start_desk --interface "$E2E_LINE"
  e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
}

finish() {
  e2e_tmux kill-session -t desk
  e2e_stop_line
}

for signal in TERM HUP INT QUIT USR1 USR2 ALRM VTALRM PROF XCPU TRAP SYS IO PWR STKFLT \
  RTMIN RTMIN+3 RTMAX SEGV BUS FPE ILL ABRT; do
  start
  kill -s "$signal" "$(desk_pid)"
  e2e_wait_until "STOP after SIG$signal" e2e_line_bytes_are "96 96 96 96 97 97"
  e2e_wait_until "the desk to end after SIG$signal" e2e_has_ended
  [ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status) after SIG$signal"
  e2e_terminal_restored || e2e_fail "the terminal is not restored after SIG$signal"
  finish
done

# None of these may stop the desk or end it: F1 still halts the layout.
start
pid=$(desk_pid)
for signal in TSTP TTIN TTOU PIPE XFSZ; do kill -s "$signal" "$pid"; done
e2e_send_keys F1
e2e_wait_until "STOP after F1" e2e_line_bytes_are "96 96 96 96 97 97"
[ "$(ps -o stat= -p "$pid" | cut -c1)" != T ] || e2e_fail "the desk was stopped"
e2e_send_keys F10
e2e_wait_until "the desk to end with F10" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status) after F10"
finish

prompt_shown() { e2e_tmux capture-pane -p -t desk | grep -q "Beliebige Taste zum Fortsetzen"; }

# At the error end's prompt a signal ends the desk at once, with the error's own status. The
# fault test build raises error 6 on the key "!".
E2E_DESK=${4:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM STELLPULT_FAULTY}
for signal in TERM HUP INT; do
  e2e_start_line
  E2E_ENV=STELLPULT_TEST_FAULT=error e2e_start_desk --interface "$E2E_LINE"
  e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
  e2e_send_keys !
  e2e_wait_until "the prompt of the error end" prompt_shown
  kill -s "$signal" "$(desk_pid)"
  e2e_wait_until "the desk to end after SIG$signal at the prompt" e2e_has_ended
  [ "$(e2e_exit_status)" = 6 ] || e2e_fail "exit status $(e2e_exit_status) after SIG$signal at the prompt"
  finish
done
echo "PASS: every signal that would end the desk ends it with a STOP; job control changes nothing"
