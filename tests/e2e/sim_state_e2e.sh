#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --state FILE against the simulator, which keeps the positions it was sent: a desk that is
# ended and started again with the same FILE, against the still-running simulator, draws rows 2
# to 11 as the simulator shows them, element by element, having sent only GO twice; after
# kill -9 in the middle of a route the elements whose commands had reached the line are drawn
# as the simulator has them, and the desk started again at once gets FILE.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$E2E_LIB/sim_view_lib.sh"

STATE="$E2E_DIR/lindenbrunn.state"

# Rows 2 to 11 without colours: a desk killed with its solenoid on leaves the simulator showing
# it energised, which the colours tell and the states do not.
glyphs() { cells "$1" | awk '{ print $1, $2, $5 }'; }
glyph_differences() {
  glyphs desk > "$E2E_DIR/desk.glyphs"
  glyphs sim > "$E2E_DIR/sim.glyphs"
  diff "$E2E_DIR/desk.glyphs" "$E2E_DIR/sim.glyphs" | grep '^[<>]' || true
}
glyphs_agree() { [ -z "$(glyph_differences)" ] && [ -s "$E2E_DIR/desk.glyphs" ]; }
notice_says() { [[ "$(e2e_text 17 21 40)$(e2e_text 18 21 40)" == *"$1"* ]]; }
file_has() { grep -qxF "$1" "$STATE" 2> /dev/null; }
desk_pid() { ps -o pid= --ppid "$(e2e_tmux display -p -t desk '#{pane_pid}')" | tr -d ' '; }
start_again() {
  e2e_tmux kill-session -t desk 2> /dev/null || true
  E2E_STDERR="$E2E_DIR/desk.err" e2e_start_desk --interface "$LINK" --state "$STATE"
  e2e_wait_until "the restarted desk's notice" notice_says "Stellungen vom"
}
only_go_twice() { [ "$(e2e_text 25 1 20)" = "  96  96  96  96    " ]; }

e2e_tmux new-session -d -x 80 -y 25 -s sim "$(printf '%q ' "$SIM" --link "$LINK")"
e2e_wait_until "the simulator's link" test -L "$LINK"

# A new FILE: nothing written until the first command.
e2e_start_desk --interface "$LINK" --state "$STATE"
e2e_wait_until "the new file's notice" notice_says "Noch keine Stellungen gemerkt"
[ ! -e "$STATE" ] || e2e_fail "the state file was made before any command"
for key in 1 0 0 3 4 2 2; do
  e2e_send_keys "$key"
  e2e_wait_until "the simulator to agree after key $key" agree
done
e2e_wait_until "the file to hold turnout 2 straight" \
  file_has "element area=1 key=2 kind=turnout-up addresses=2 state=straight"
e2e_send_keys F10
e2e_wait_until "the desk to end on F10" e2e_has_ended

# Started again: the picture the simulator shows, and nothing sent but GO twice.
start_again
e2e_wait_until "the restarted desk to agree with the simulator" agree
only_go_twice || e2e_fail "the restarted desk sent more than GO twice: $(e2e_text 25 1 40)"
notice_says "übernommen: 5   leer: 2" || e2e_fail "the notice: $(e2e_text 18 21 40)"
# It steps on from what it remembered: turnout 1 diverging goes straight.
e2e_send_keys 1
e2e_wait_until "turnout 1 straight on both" agree
[ "$(e2e_text 4 25 1)" = "═" ] || e2e_fail "turnout 1 did not step on from diverging"

# Read at any moment while route 8 runs, the file is a whole one: its first line and its last.
whole() {
  local text
  text=$(cat "$STATE")
  [[ "$text" == "# Stellpult state file:"* ]] && [[ "$(tail -n 1 <<< "$text")" =~ ^end\ crc32=[0-9a-f]{8}$ ]]
}
e2e_send_keys 8
deadline=$((SECONDS + E2E_TIMEOUT))
reads=0
until file_has "element area=1 key=0 kind=signal-two-address addresses=9,10 state=clear"; do
  ((SECONDS < deadline)) || e2e_fail "timed out waiting for route 8's last step in the file"
  whole || e2e_fail "the state file read while route 8 ran is not whole: $(cat "$STATE")"
  reads=$((reads + 1))
done
e2e_wait_until "route 8 on both" agree

# kill -9 in the middle of route 7, once signal 5's stop, its second step, is in the file: its
# next command is a pulse and a step's pause (0.35 s) away, so a tight look kills before it.
pid=$(desk_pid)
e2e_send_keys 7
deadline=$((SECONDS + E2E_TIMEOUT))
until file_has "element area=1 key=5 kind=signal addresses=6 state=stop"; do
  ((SECONDS < deadline)) || e2e_fail "timed out waiting for route 7's second step in the file"
  sleep 0.005
done
kill -KILL "$pid"
e2e_wait_until "the killed desk's pane" e2e_has_ended
start_again
e2e_wait_until "the desk after kill -9 to agree with the simulator" glyphs_agree
only_go_twice || e2e_fail "the desk after kill -9 sent more than GO twice: $(e2e_text 25 1 40)"
# Route 7's first two steps reached the line; its fourth, three-way turnout 3 to the upper
# branch, did not: both show 3 straight, as route 8 left it.
[ "$(e2e_text 7 38 2)" = "R " ] || e2e_fail "signal 5 is not at stop: $(e2e_text 7 30 20)"
[ "$(e2e_text 7 47 1)" = "═" ] || e2e_fail "three-way turnout 3 is not straight: $(e2e_text 7 40 20)"
if [ -s "$E2E_DIR/desk.err" ]; then e2e_fail "the desk said: $(cat "$E2E_DIR/desk.err")"; fi
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
e2e_tmux send-keys -t sim q
e2e_wait_until "the simulator to end" test ! -e "$LINK"
echo "PASS: a desk started again with its --state file, after F10 and after kill -9 in the middle"
echo "      of a route, draws what the simulator shows, sending only GO twice; the file was whole"
echo "      at each of $reads reads while a route ran"
