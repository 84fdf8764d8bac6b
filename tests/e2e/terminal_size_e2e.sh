#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At 80 x 24, the default of many terminals, the command monitor on row 25 is missing: the
# desk says so on the last row, drops ordinary keys (none may act unseen) and keeps F1 working.
# Once the terminal grows, the whole desk is there with what changed meanwhile. Below 24 rows
# the lost-line notice in the middle of the desk is cut off: the notice says the line is lost.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

notice="Terminal 80 × 24 – das Stellpult braucht 80 × 25"
e2e_start_line
E2E_ROWS=24 e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
e2e_wait_until "the size notice on row 24" e2e_text_is 24 1 "$notice"
e2e_tmux capture-pane -p -e -t desk | sed -n 24p | grep -q $'\e\\[7m' ||
  e2e_fail "the notice is not in reverse video"

e2e_send_keys x 1
e2e_send_keys F1
e2e_wait_until "STOP after F1 on the small terminal" e2e_line_bytes_are "96 96 96 96 97 97"
e2e_wait_until "the halt message" e2e_text_is 20 33 " n o t h a l t "
e2e_send_keys F2
e2e_wait_until "GO after F2" e2e_line_bytes_are "96 96 96 96 97 97 96 96"

e2e_tmux resize-window -t desk -x 80 -y 25
e2e_wait_until "the command monitor on row 25" e2e_text_is 25 1 "  96  96  96  96  97  97  96  96"
e2e_wait_until "the desk's bottom row in place of the notice" e2e_text_is 24 1 "╚═══"
e2e_send_keys x
e2e_wait_until "speed step 1 once the whole desk shows" e2e_line_bytes_are "96 96 96 96 97 97 96 96 1 5"

e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
e2e_tmux kill-session -t desk
e2e_stop_line

# A lost line at 80 x 23: the row above the size notice says so, the size notice the halt.
adapter="$E2E_DIR/adapter"
e2e_start_line_at "$adapter"
E2E_ROWS=23 e2e_start_desk --interface "$adapter"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
e2e_wait_until "the size notice on row 23" e2e_text_is 23 1 "Terminal 80 × 23 –"
e2e_unplug "$adapter"
e2e_wait_until "the lost line above the size notice" e2e_text_is 22 1 \
  "Das Interface ist nicht erreichbar. Das Stellpult wartet darauf."
e2e_wait_until "the halt in the size notice" e2e_text_is 23 1 \
  " n o t h a l t  Terminal 80 × 23 – das Stellpult braucht 80 × 25"
e2e_start_line_at "$adapter"
e2e_wait_until "STOP first on the line that is back" e2e_line_bytes_are "97 97"
e2e_wait_until "the desk's row 22 once the line is back" e2e_text_is 22 1 "║"
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
e2e_tmux kill-session -t desk
e2e_unplug "$adapter"

# A terminal that reports 32768 rows or columns or more, at the start and after a resize: curses
# must never see such a size, the desk runs on and F1 still halts the layout.
desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }
printf '#!/bin/sh\nstty rows 40000 cols 100\nexec %q "$@"\n' "$E2E_DESK" > "$E2E_DIR/huge.sh"
chmod +x "$E2E_DIR/huge.sh"
e2e_start_line
real_desk=$E2E_DESK
E2E_DESK="$E2E_DIR/huge.sh"
e2e_start_desk --interface "$E2E_LINE"
E2E_DESK=$real_desk
e2e_wait_until "GO twice on a terminal of 40000 rows" e2e_line_bytes_are "96 96 96 96"
stty -F "$(e2e_tmux display-message -p -t desk '#{pane_tty}')" rows 40000 cols 40000
kill -s WINCH "$(desk_pid)"
e2e_send_keys F1
e2e_wait_until "STOP after F1 on a terminal of 40000 x 40000" e2e_line_bytes_are "96 96 96 96 97 97"
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status) on the huge terminal"
echo "PASS: a terminal of 80 x 24 gets a notice and drops ordinary keys until it grows; a huge one is taken at a size curses can handle"
