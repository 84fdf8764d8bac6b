#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulator's live view shows the built-in station as the desk draws it: the desk takes the
# keys 0 to 9, the simulator the bytes it sends, and after each key rows 2 to 11 of both agree
# cell for cell (sim_view_lib.sh). What no desk sends stands out in the view.
# sim_view_talheim_e2e.sh does the same for a layout file given to both.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$E2E_LIB/sim_view_lib.sh"

sim_view_station builtin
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
echo "PASS: the simulator's diagram agrees with the desk's after every key of the built-in"
echo "      station; an impossible position and a stray accessory stand out"
