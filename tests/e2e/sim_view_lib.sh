# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the end-to-end tests of the simulator's live view (after lib.sh and e2e_init):
#
#   sim_view_station NAME   the desk and the simulator side by side on station NAME ("builtin"
#                           or a file in layouts/): after the start and after each of the keys
#                           0 to 9, rows 2 to 11 of both agree cell for cell, glyphs and colours
#                           (the route highlight aside, which only the desk knows); the
#                           simulator warns of nothing; both end.
#
# Each station is a script of its own, so that the stations run side by side.

SIM=${3:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM}
LAYOUTS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../layouts" && pwd)"
LINK="$E2E_DIR/interface"

cells() { e2e_tmux capture-pane -p -e -N -t "$1" | perl "$E2E_LIB/cells.pl" 2 11; }
# The cells of rows 2 to 11 where the two differ, skipping those the desk shows in the route
# highlight's colours (2 on 0).
differences() {
  cells desk > "$E2E_DIR/desk.cells"
  cells sim > "$E2E_DIR/sim.cells"
  paste -d '|' "$E2E_DIR/desk.cells" "$E2E_DIR/sim.cells" |
    awk -F '|' '$1 != $2 && $1 !~ /^[0-9]+ [0-9]+ 2 0 / { print "desk " $1 " / simulator " $2 }'
}
agree() { [ -z "$(differences)" ] && [ -s "$E2E_DIR/desk.cells" ]; }
show_both() {
  echo "--- simulator:" >&2
  e2e_tmux capture-pane -p -t sim >&2 || true
  differences | head -n 5 >&2
}

sim_view_station() {
  local station=$1 layout=() deadline key
  [ "$station" = builtin ] || layout=(--layout "$LAYOUTS/$station.toml")
  e2e_tmux new-session -d -x 80 -y 25 -s sim "$(printf '%q ' "$SIM" --link "$LINK" "${layout[@]}")"
  e2e_wait_until "the simulator's link ($station)" test -L "$LINK"
  e2e_start_desk --interface "$LINK" "${layout[@]}"
  e2e_wait_until "the desk and the view at start ($station)" agree
  for key in 0 1 2 3 4 5 6 7 8 9; do
    e2e_send_keys "$key"
    # The desk has drawn at once; the view agrees once the commands and the switch-off that
    # ends the energised highlight have arrived.
    deadline=$((SECONDS + E2E_TIMEOUT))
    until agree; do
      if ((SECONDS >= deadline)); then
        show_both
        e2e_fail "$station: the view differs from the desk after key $key"
      fi
      sleep 0.1
    done
  done
  e2e_tmux capture-pane -p -t sim | grep -qF "Warnings  none" || {
    show_both
    e2e_fail "$station: the simulator warned"
  }
  e2e_send_keys F10
  e2e_wait_until "the desk to end ($station)" e2e_has_ended
  e2e_tmux kill-session -t desk
  e2e_tmux send-keys -t sim q
  e2e_wait_until "the simulator to end ($station)" test ! -e "$LINK"
  e2e_tmux kill-session -t sim
}
