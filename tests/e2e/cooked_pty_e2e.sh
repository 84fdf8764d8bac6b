#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator killed with SIGKILL leaves its link behind, and the next terminal anyone opens (a
# new window, a tmux pane) gets its pseudo-terminal's number. The desk waiting for its lost line
# must leave that terminal alone: no setting changed, no STOP written into it, and it goes on
# waiting until a real line is back behind the name. That a terminal is somebody's is told by
# the session that has it, not by its modes: a bridge's pseudo-terminal left cooked (socat
# without raw) is a line, and the desk sets it up and drives it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

link="$E2E_DIR/sim-link"
e2e_start_line_at "$link"
e2e_start_desk --interface "$link"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"

# A terminal someone works in: cooked, with its modes noted before the desk can see it.
e2e_tmux new-session -d -s other -x 80 -y 25 \
  "tty > '$E2E_DIR/tty.tmp' && stty -g > '$E2E_DIR/before' && mv '$E2E_DIR/tty.tmp' '$E2E_DIR/tty'
   while [ ! -e '$E2E_DIR/done' ]; do sleep 0.05; done; stty -g > '$E2E_DIR/after'; exec sleep 60"
e2e_wait_until "the other terminal" test -s "$E2E_DIR/tty"

# The link names the other terminal, and the simulator is gone: relinked first, so that the
# desk never tries the old number, which another test beside this one may have taken.
ln -sfn "$(cat "$E2E_DIR/tty")" "$link"
e2e_stop_line
e2e_wait_until "the halt once the line is lost" e2e_text_is 20 33 " n o t h a l t "
sleep 1.5  # three reopen attempts on the other terminal
touch "$E2E_DIR/done"
e2e_wait_until "the other terminal's modes afterwards" test -s "$E2E_DIR/after"
cmp -s "$E2E_DIR/before" "$E2E_DIR/after" || e2e_fail "the desk changed the other terminal's modes"
e2e_tmux capture-pane -p -t other | grep -q '[a`]' &&
  e2e_fail "the desk wrote into the other terminal: $(e2e_tmux capture-pane -p -t other)"
e2e_has_ended && e2e_fail "the desk ended instead of waiting for its line"

E2E_LINE_COOKED=1 e2e_start_line_at "$link"  # a bridge behind the name now, cooked
e2e_wait_until "STOP first on the line that is back" e2e_line_bytes_are "97 97"
e2e_send_keys F2
e2e_wait_until "GO after F2, on the line as it was sent" e2e_line_bytes_are "97 97 96 96"
e2e_send_keys F10
e2e_wait_until "the desk to end with F10" e2e_has_ended
e2e_wait_until "STOP at the end" e2e_line_bytes_are "97 97 96 96 97 97"
