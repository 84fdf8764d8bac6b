#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No state of the desk may act unseen: the cells it never writes look like the PC's cleared
# screen, reverse video stands in for the colours on a terminal without them, the size notice
# of a small terminal says when the halt is in force, a cursor that cannot be hidden stays out
# of the picture, and at the end a narrow terminal keeps the part of the picture that fits
# instead of a wrapped one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

go="96 96 96 96"
start() {
  e2e_start_line
  e2e_start_desk --interface "$E2E_LINE"
  e2e_wait_until "GO twice on the line" e2e_line_bytes_are "$go"
}
stop() {
  e2e_send_keys F10
  e2e_wait_until "the desk to end" e2e_has_ended
  e2e_tmux kill-session -t desk
  e2e_stop_line
}

# Colours: the empty middle area is light grey on black, not the terminal's own colours.
start
[ "$(e2e_colours 22 30)" = "7 0" ] || e2e_fail "an unwritten cell is $(e2e_colours 22 30), not 7 0"
[ "$(e2e_colours 1 1)" = "0 7" ] || e2e_fail "the frame is $(e2e_colours 1 1), not 0 7"
stop

# No colours: the desk in reverse video, the route highlight and the empty area not; the halt
# field reversed on the empty area.
E2E_ENV="TERM=vt100" start
e2e_reversed 1 1 || e2e_fail "the desk is not in reverse video on vt100"
e2e_reversed 22 30 && e2e_fail "the empty area is in reverse video on vt100"
e2e_reversed 4 32 || e2e_fail "route key 7 stands out before it is set"
e2e_send_keys 7
route_shown() { ! e2e_reversed 4 32; }
e2e_wait_until "route key 7 highlighted on vt100" route_shown
e2e_send_keys F1
e2e_wait_until "the halt message on vt100" e2e_text_is 20 33 " n o t h a l t "
e2e_reversed 20 40 || e2e_fail "the halt field is not in reverse video on vt100"
e2e_reversed 20 31 && e2e_fail "the area beside the halt field is in reverse video on vt100"
# vt100 cannot hide the cursor: it waits in the last cell of row 25, right of the monitor's
# slots, not where the last change was drawn (the halt field, the route key, the monitor).
cursor_parked() { [ "$(e2e_tmux display -p -t desk '#{cursor_y} #{cursor_x}')" = "24 79" ]; }
cursor_parked || e2e_fail "the cursor stands at $(e2e_tmux display -p -t desk '#{cursor_y} #{cursor_x}') (from 0), not in the last cell"
e2e_send_keys F2 1
e2e_wait_until "turnout 1 on vt100" e2e_text_is 5 23 "║"
cursor_parked || e2e_fail "after key 1 the cursor stands at $(e2e_tmux display -p -t desk '#{cursor_y} #{cursor_x}') (from 0)"
stop

# 80 x 24: the halt field may be cut off, so the notice says the halt first while it lasts.
E2E_ROWS=24 start
notice="Terminal 80 × 24 – das Stellpult braucht 80 × 25"
e2e_wait_until "the size notice" e2e_text_is 24 1 "$notice"
e2e_send_keys F1
e2e_wait_until "the halt in the size notice" e2e_text_is 24 1 " n o t h a l t  $notice"
e2e_send_keys F2
e2e_wait_until "the halt gone from the size notice" e2e_text_is 24 1 "$notice "
stop

# 60 columns: the last picture keeps what fits; each row stays one line.
E2E_COLS=60 start
e2e_send_keys F10
e2e_wait_until "the desk to end on 60 columns" e2e_has_ended
picture=$(e2e_tmux capture-pane -p -t desk)
# (The top rows have scrolled away by the time the pane has shown all 25.)
after=$(grep -A1 "│BHF│" <<< "$picture" | sed -n 2p)
[[ "$after" == "║   ├─┬─┤"* ]] || e2e_fail "the last picture is wrapped: '$after' follows the station row"
echo "PASS: unwritten cells, reverse video without colours, the halt in the size notice, the end on a narrow terminal"
