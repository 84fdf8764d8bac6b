#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GNU screen with TERM=xterm inside it, as a .bashrc may set: screen erases to its own default
# colours, where xterm's description says an erase keeps the background colour. The desk must
# not rely on it: every cell of its picture keeps the desk's colours, at the start and after a
# key, with no hole in the terminal's own colours.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
if ! command -v screen > /dev/null; then
  echo "SKIP: GNU screen is not installed (Debian package screen)"
  exit 77
fi

# A screen of its own: its sockets in the work folder, no start-up message, and the session
# ends when its window goes (instead of detaching and driving on unattended).
export SCREENDIR="$E2E_DIR/screens"
mkdir -m 700 "$SCREENDIR"
printf 'startup_message off\nautodetach off\n' > "$E2E_DIR/screenrc"
SESSION=e2e-desk
quit_screen() {
  local status=$?
  set +e # a failed test's status must not end the handler before the cleanup
  screen -S "$SESSION" -X quit > /dev/null 2>&1
  (exit "$status") # e2e_cleanup ends the script with the status it finds
  e2e_cleanup
}
trap quit_screen EXIT

e2e_start_line
e2e_tmux new-session -d -x 80 -y 25 -s desk \
  "$(printf '%q ' screen -c "$E2E_DIR/screenrc" -S "$SESSION" \
    env TERM=xterm "$E2E_DESK" --interface "$E2E_LINE")"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
e2e_wait_until "the desk inside screen" e2e_text_is 2 5 "Bahnhof Lindenbrunn"

# Rows 1 to 25: the cells with the terminal's own background, one "ROW COLUMN" per line.
holes() {
  e2e_tmux capture-pane -p -e -N -t desk | perl "$E2E_LIB/cells.pl" 1 25 |
    awk '$4 == "-" { print $1, $2 }'
}
no_holes() { [ -z "$(holes)" ]; }
e2e_wait_until "the whole picture in the desk's colours" no_holes
[ "$(e2e_colours 2 40)" = "0 7" ] || e2e_fail "the blank after the station's name is $(e2e_colours 2 40), not 0 7"
[ "$(e2e_colours 22 30)" = "7 0" ] || e2e_fail "an unwritten cell is $(e2e_colours 22 30), not 7 0"

e2e_send_keys 1 7
route_set() { [ "$(e2e_colours 4 32)" = "2 0" ]; }
e2e_wait_until "route 7 highlighted" route_set
no_holes || e2e_fail "holes in the picture after keys 1 and 7: $(holes | head -5 | paste -s -d ',')"

e2e_send_keys F10
screen_gone() { ! screen -ls 2> /dev/null | grep -qF ".$SESSION"; }
e2e_wait_until "the desk and its screen to end" screen_gone
[[ "$(e2e_line_bytes)" == *"97 97"* ]] || e2e_fail "no STOP on the line: $(e2e_line_bytes)"
echo "PASS: inside GNU screen with TERM=xterm, every cell keeps the desk's colours"
