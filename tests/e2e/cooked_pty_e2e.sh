#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator killed with SIGKILL leaves its link behind, and the next terminal anyone opens (a
# new window, a tmux pane) gets its pseudo-terminal's number. The desk waiting for its lost line
# must leave that terminal alone: no setting changed, no STOP written into it, and it goes on
# waiting until a real line is back behind the name.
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

# The simulator is gone, its link stays and names the other terminal now. The name moves
# first: in the moment between, the desk could find another test's new pseudo-terminal behind
# the old number.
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

e2e_start_line_at "$link"  # the simulator started again
e2e_wait_until "STOP first on the line that is back" e2e_line_bytes_are "97 97"
e2e_send_keys F10
e2e_wait_until "the desk to end with F10" e2e_has_ended
