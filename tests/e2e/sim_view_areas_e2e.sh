#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A station of two control areas (layouts/bergheim.toml) on the desk and on the simulator, both
# given the file: Page Down and Page Up page the desk's picture, an element of each area is
# driven, the simulator's record has the bytes with the element and its area, and its view shows
# the area switched last, cell for cell as the desk draws it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$E2E_LIB/sim_view_lib.sh"

FILE="$LAYOUTS/bergheim.toml"
RECORD="$E2E_DIR/record.jsonl"

# Rows 1 to 12 of desk and simulator, but for the route highlight's colours on the desk.
picture_cells() { e2e_tmux capture-pane -p -e -N -t "$1" | perl "$E2E_LIB/cells.pl" 1 12; }
pictures_agree() {
  picture_cells desk > "$E2E_DIR/desk.cells"
  picture_cells sim > "$E2E_DIR/sim.cells"
  [ -s "$E2E_DIR/desk.cells" ] &&
    [ -z "$(paste -d '|' "$E2E_DIR/desk.cells" "$E2E_DIR/sim.cells" |
      awk -F '|' '$1 != $2 && $1 !~ /^[0-9]+ [0-9]+ 2 0 /')" ]
}
sim_text_is() { # ROW COL TEXT
  local line
  line=$(e2e_tmux capture-pane -p -N -t sim | sed -n "$1p")
  [ "${line:$2-1:${#3}}" = "$3" ]
}
# The solenoid commands of the record, one "bytes element area" per line.
solenoids() {
  sed -n 's/.*"bytes": \[\([0-9, ]*\)\], "command": "solenoid".*"element": \([0-9]*\), "area": \([0-9]*\)}$/\1 \2 \3/p' \
    "$RECORD" 2> /dev/null | paste -s -d '/'
}
solenoids_are() { [ "$(solenoids)" = "$1" ]; }

e2e_tmux new-session -d -x 80 -y 25 -s sim \
  "$(printf '%q ' "$SIM" --link "$LINK" --layout "$FILE" --record "$RECORD")"
e2e_wait_until "the simulator's link" test -L "$LINK"
e2e_start_desk --interface "$LINK" --layout "$FILE"
e2e_wait_until "the first area on the desk" e2e_text_is 1 3 " Bergheim 1/2 "
e2e_wait_until "the first area in the simulator" sim_text_is 1 3 " Bergheim 1/2 "

# Turnout 1 of Bergheim towards the loop.
e2e_send_keys 1
e2e_wait_until "turnout 1 on the line" solenoids_are "33, 1 1 1"
e2e_wait_until "turnout 1 in the simulator" sim_text_is 6 14 "║"
e2e_wait_until "both pictures alike after turnout 1" pictures_agree

# Page Down: the fiddle yard; the simulator stays on the area switched last.
e2e_send_keys NPage
e2e_wait_until "the second area on the desk" e2e_text_is 1 3 " Schattenbahnhof 2/2 "
e2e_text_is 6 14 " " || e2e_fail "the fiddle yard shows Bergheim's turnout"
sim_text_is 1 3 " Bergheim 1/2 " || e2e_fail "the simulator left Bergheim with nothing switched"

# Signal 2 of the fiddle yard to stop: the simulator follows to its area.
e2e_send_keys 2
e2e_wait_until "signal 2 on the line" solenoids_are "33, 1 1 1/33, 23 2 2"
e2e_wait_until "the second area in the simulator" sim_text_is 1 3 " Schattenbahnhof 2/2 "
e2e_wait_until "signal 2 at stop in the simulator" sim_text_is 4 52 "R "
e2e_wait_until "both pictures alike after signal 2" pictures_agree

# Page Up, round: Bergheim as it was left.
e2e_send_keys PPage
e2e_wait_until "the first area again" e2e_text_is 1 3 " Bergheim 1/2 "
e2e_text_is 6 14 "║" || e2e_fail "Bergheim lost its turnout's state"
e2e_send_keys PPage
e2e_wait_until "Page Up from the first area shows the last" e2e_text_is 1 3 " Schattenbahnhof 2/2 "
e2e_text_is 4 52 "R " || e2e_fail "the fiddle yard lost its signal's state"

e2e_tmux capture-pane -p -t sim | grep -qF "Warnings  none" || e2e_fail "the simulator warned"
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status), not 0"
e2e_tmux send-keys -t sim q
e2e_wait_until "the simulator to end" test ! -e "$LINK"
solenoids_are "33, 1 1 1/33, 23 2 2" || e2e_fail "the record's solenoid commands: $(solenoids)"
echo "PASS: two control areas paged on the desk, an element of each driven, the simulator's"
echo "      record and view follow the areas"
