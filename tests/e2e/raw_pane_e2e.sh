#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal someone works in can have every mode of a line: an ssh or tmux client running in a
# pane sets its terminal raw. The desk must tell it by the session that has it, at start-up and
# when its lost line's name comes to lead there: the pane is left exactly as it was (modes
# unchanged, nothing written into it), and the desk goes on waiting until a new simulator is
# behind the name, which gets STOP first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1  # kills the simulator on exit

# A pane whose program puts its terminal in raw mode, as a client does, and notes the modes
# before the desk can see the terminal and once it is told that the run is over.
e2e_tmux new-session -d -s pane -x 80 -y 25 \
  "stty raw -echo && tty > '$E2E_DIR/tty.tmp' && stty -g > '$E2E_DIR/before' &&
   mv '$E2E_DIR/tty.tmp' '$E2E_DIR/tty'
   while [ ! -e '$E2E_DIR/done' ]; do sleep 0.05; done; stty -g > '$E2E_DIR/after'; exec sleep 60"
e2e_wait_until "the raw pane" test -s "$E2E_DIR/tty"
pane=$(cat "$E2E_DIR/tty")
pane_untouched() {
  e2e_tmux capture-pane -p -t pane | grep -q '[a`]' &&
    e2e_fail "$1: the desk wrote into the pane: $(e2e_tmux capture-pane -p -t pane)"
  return 0
}

# At start-up: refused before anything is drawn.
link="$E2E_DIR/interface"
ln -s "$pane" "$link"
E2E_STDERR="$E2E_DIR/refused.err" e2e_start_desk --interface "$link"
e2e_wait_until "the desk refused by itself" e2e_has_ended
[ "$(e2e_exit_status)" = 68 ] || e2e_fail "start-up: exit status $(e2e_exit_status), not 68"
grep -qF "stellpult: $link: a terminal in use, not the line" "$E2E_DIR/refused.err" ||
  e2e_fail "start-up: stderr says $(cat "$E2E_DIR/refused.err")"
e2e_tmux capture-pane -p -t desk | grep -q 'Bahnhof' && e2e_fail "start-up: the desk was drawn"
pane_untouched "start-up"
e2e_tmux kill-session -t desk

# On a lost line whose name comes to lead to the pane.
rm -f "$link"
e2e_start_line_at "$link"
e2e_start_desk --interface "$link"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
# Relinked first, as a reused number would lead there: a desk trying the old name meanwhile could
# find the next pseudo-terminal given that number, often another test's running beside this one.
ln -sfn "$pane" "$link"
e2e_stop_line
e2e_wait_until "the halt once the line is lost" e2e_text_is 20 33 " n o t h a l t "
sleep 1.5  # three reopen attempts on the pane
e2e_text_is 22 23 "Das Interface ist nicht erreichbar." ||
  e2e_fail "the desk took the pane for its line that is back"
e2e_has_ended && e2e_fail "the desk ended instead of waiting for its line"
pane_untouched "lost line"

# A new simulator behind the name: the line is back, STOP first.
"$SIM" --log --link "$E2E_DIR/sim-link" > "$E2E_DIR/record" 2> "$E2E_DIR/sim.err" &
SIM_PID=$!
e2e_wait_until "the simulator's link" test -L "$E2E_DIR/sim-link"
ln -sfn "$(readlink "$E2E_DIR/sim-link")" "$link"
first_is_stop() { head -n 1 "$E2E_DIR/record" | grep -qF '"command": "stop"'; }
e2e_wait_until "STOP first to the new simulator" first_is_stop
e2e_wait_until "the notice gone once the line is back" e2e_text_is 22 23 "                                   "
e2e_send_keys F10
e2e_wait_until "the desk to end with F10" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "F10: exit status $(e2e_exit_status)"

touch "$E2E_DIR/done"
e2e_wait_until "the pane's modes afterwards" test -s "$E2E_DIR/after"
cmp -s "$E2E_DIR/before" "$E2E_DIR/after" || e2e_fail "the desk changed the pane's modes"
pane_untouched "the end"
kill -TERM "$SIM_PID"
wait "$SIM_PID" || e2e_fail "the simulator ended with $?"
SIM_PID=
echo "PASS: a raw pane is left untouched at start-up and on a lost line; the new simulator gets STOP"
