#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal that goes away (a closed window, a dropped SSH connection) leaves nobody at the
# keys. Also with SIGHUP ignored, as under nohup, the desk ends as F10 does, STOP first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

desk_pid() { pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1; }
printf '#!/bin/sh\ntrap "" HUP\nexec %q "$@"\n' "$E2E_DESK" > "$E2E_DIR/nohup.sh"
chmod +x "$E2E_DIR/nohup.sh"

e2e_start_line
E2E_DESK="$E2E_DIR/nohup.sh"
e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
e2e_send_keys x
e2e_wait_until "speed step 1" e2e_line_bytes_are "96 96 96 96 1 5"
pid=$(desk_pid)
e2e_reap "$pid"
e2e_tmux kill-session -t desk  # the terminal is gone
e2e_wait_until "STOP once the terminal is gone" e2e_line_bytes_are "96 96 96 96 1 5 97 97"
e2e_wait_until "the desk to end" eval '! kill -0 "$pid" 2> /dev/null'
echo "PASS: a terminal that goes away ends the desk with a STOP, SIGHUP ignored"
