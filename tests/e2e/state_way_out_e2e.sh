#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The state file never holds up the desk: with its writer stuck (stopped, as a write on a frozen
# filesystem holds it) keys go out and F10 ends the desk at once, saying that the file may lack
# the last states; the writer, let go after its desk is gone, never replaces the file again. A
# write that fails (the file's folder removed) is said on the desk and, at the end, on standard
# error, and the desk goes on.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

STATE="$E2E_DIR/kept/desk.state"
ERR="$E2E_DIR/desk.err"
mkdir "$E2E_DIR/kept"
desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }
writer_pid() { pgrep -P "$1" -x stellpult-state; }
file_has() { grep -qxF "$1" "$STATE" 2> /dev/null; }
gone() { ! kill -0 "$1" 2> /dev/null; }
notice_says() { [[ "$(e2e_text 17 21 40)" == *"$1"* ]]; }
line_has() { [[ " $(e2e_line_bytes) " == *" $1 "* ]]; }

e2e_start_line
E2E_STDERR=$ERR e2e_start_desk --interface "$E2E_LINE" --state "$STATE"
e2e_wait_until "GO twice" e2e_line_bytes_are "96 96 96 96"
e2e_send_keys 1
e2e_wait_until "turnout 1 in the file" \
  file_has "element area=1 key=1 kind=turnout-down addresses=1 state=diverging"
desk=$(desk_pid)
writer=$(writer_pid "$desk") || e2e_fail "no state writer process beside the desk"
e2e_reap "$writer"
kill -s STOP "$writer"
before=$(sha256sum < "$STATE")

e2e_send_keys 1
e2e_wait_until "the command with the writer stuck" line_has "34 1"
pressed=${EPOCHREALTIME/./}
e2e_send_keys F10
e2e_wait_until "the desk to end with its state writer stuck" e2e_has_ended
took=$(((${EPOCHREALTIME/./} - pressed) / 1000))
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the desk ended with $(e2e_exit_status)"
# Generous: the way out's own bound is far shorter; a desk waiting on its writer never ends.
((took < 10000)) || e2e_fail "the way out took $took ms"
grep -qF "stellpult: the state file '$STATE' may lack the last states: its writer did not finish within the way out" \
  "$ERR" || e2e_fail "standard error does not say the file may lack states: $(cat "$ERR")"

# Let go once its desk is gone, the writer replaces nothing: a desk started meanwhile may have
# the file.
kill -s CONT "$writer"
e2e_wait_until "the writer to end once let go" gone "$writer"
[ "$(sha256sum < "$STATE")" = "$before" ] || e2e_fail "the writer replaced the file after its desk"
e2e_tmux kill-session -t desk

# The folder removed while the desk runs: said on the desk and at the end; the desk goes on.
rm -f "$ERR"
e2e_stop_line
e2e_start_line
E2E_STDERR=$ERR e2e_start_desk --interface "$E2E_LINE" --state "$STATE"
e2e_wait_until "the desk's notice" notice_says "Stellungen vom"
rm -rf "$E2E_DIR/kept"
e2e_send_keys 2
e2e_wait_until "the failure on the desk" notice_says "Die Stellungen werden nicht gespeichert"
e2e_send_keys 2
e2e_wait_until "the next command" line_has "34 2"
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the desk ended with $(e2e_exit_status)"
[ "$(grep -c "cannot write the state file" "$ERR")" = 1 ] &&
  grep -qF "stellpult: cannot write the state file '$STATE': No such file or directory" "$ERR" ||
  e2e_fail "standard error does not say the failed write once: $(cat "$ERR")"
echo "PASS: the way out waits for no state file; a writer whose desk is gone replaces nothing; a"
echo "      failed write is said once on the desk and on standard error"
