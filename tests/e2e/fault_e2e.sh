#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A desk that fails for real (a bad memory access, a stack overflow, abort, an exception nobody
# catches, one that the desk logic does not expect) must not leave the trains running: the line
# gets STOP and, with a solenoid on, the switch-off; the terminal is put back; the desk dies of
# its signal.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
FAULTY=${4:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM STELLPULT_FAULTY}
E2E_DESK=$FAULTY
# A sanitizer build reports the fault itself and exits with a status of its own.
sanitized=false
if grep -q __asan_init "$FAULTY"; then sanitized=true; fi

# fault, the exit status: the signal it dies of, or 70 (an internal error) for an exception that
# the desk ends on
for case in "segv 139" "stack 139" "abort 134" "terminate 134" "exception 70"; do
  set -- $case
  E2E_ENV="STELLPULT_TEST_FAULT=$1" e2e_start_line
  E2E_ENV="STELLPULT_TEST_FAULT=$1" e2e_start_desk --interface "$E2E_LINE"
  e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
  # The solenoid of turnout 1 is on when the fault comes; the tick may switch it off first.
  e2e_send_keys 1
  e2e_wait_until "$1: turnout 1 thrown" e2e_line_bytes_start "96 96 96 96 33 1"
  e2e_send_keys !
  e2e_wait_until "$1: the desk to end" e2e_has_ended
  e2e_wait_until "$1: the line to end with STOP and the switch-off" e2e_line_bytes_are_one_of \
    "96 96 96 96 33 1 97 97 32" "96 96 96 96 33 1 32 97 97"
  status=$(e2e_exit_status)
  if $sanitized && [ "$2" != 70 ]; then
    [ "$status" != 0 ] || e2e_fail "$1: exit status 0"
  else
    [ "$status" = "$2" ] || e2e_fail "$1: exit status $status, not $2"
  fi
  e2e_terminal_restored || e2e_fail "$1: the terminal is not restored"
  e2e_tmux kill-session -t desk
  e2e_stop_line
done
echo "PASS: a real fault gives the line STOP and the switch-off, restores the terminal and kills the desk"
