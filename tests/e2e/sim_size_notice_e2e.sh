#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulator's live view in a terminal below 80 x 25 says so in English on its last row, and
# the notice goes when the terminal grows to 80 x 25.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
SIM=${3:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM}

last_row() { e2e_tmux capture-pane -p -t desk | sed -n "$1p"; }
notice_on_row() { [[ "$(last_row "$1")" == "$2"* ]]; }
no_notice() { ! e2e_tmux capture-pane -p -t desk | grep -qF "needs 80 × 25"; }

e2e_tmux new-session -d -x 60 -y 25 -s desk "$(printf '%q' "$SIM")"
e2e_wait_until "the English size notice" notice_on_row 25 "Terminal 60 × 25 – stellpult-sim needs 80 × 25"
e2e_tmux resize-window -t desk -x 80 -y 25
e2e_wait_until "the notice to go at 80 x 25" no_notice
e2e_tmux resize-window -t desk -x 80 -y 20
e2e_wait_until "the notice at 80 x 20" notice_on_row 20 "Terminal 80 × 20 – stellpult-sim needs 80 × 25"
echo "PASS: the simulator's size notice is English and follows a resize"
