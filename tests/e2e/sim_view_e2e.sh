#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulator's live view shows the station as the desk draws it: the desk takes the keys 0
# to 9, the simulator the bytes it sends, and after each key rows 2 to 11 of both agree cell
# for cell, glyphs and colours (the route highlight aside, which only the desk knows), for the
# built-in station and for a layout file given to both.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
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

for station in builtin talheim; do
  layout=()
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
done
# What no desk sends: both drives of the three-way turnout 3 at R, and an accessory that no
# element has. The turnout's state cells show the fault, the warning names it, the accessory is
# listed.
sim_row() { e2e_tmux capture-pane -p -t sim | sed -n "$1p"; }
sim_row_has() { [[ "$(sim_row "$1")" == *"$2"* ]]; }
e2e_tmux new-session -d -x 80 -y 25 -s sim "$(printf '%q ' "$SIM" --link "$LINK")"
e2e_wait_until "the simulator's link" test -L "$LINK"
printf '\041\003\040\041\004\040\042\014\040' > "$LINK"
e2e_wait_until "the warning" sim_row_has 15 "impossible-position: element 3: accessory 3 R, accessory 4 R"
e2e_wait_until "the accessory without an element" sim_row_has 16 "without an element  12 G"
row6=$(sim_row 6) row7=$(sim_row 7)
[ "${row7:46:1}" = X ] && [ "${row6:48:1}" = X ] ||
  e2e_fail "no fault picture on the three-way turnout: $row6 / $row7"
echo "PASS: the simulator's diagram agrees with the desk's after every key, on both stations;"
echo "      an impossible position and a stray accessory stand out"
