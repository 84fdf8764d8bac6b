#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a terminal to read keys from and draw on, keys would act blind: the desk does not
# start, says why in one line on stderr, exits with 2 and sends nothing on the line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

e2e_start_line

# $1: what; $2: a shell command line that runs the desk (DESK and LINE are set for it).
refused() {
  local what=$1 command=$2
  rm -f "$E2E_DIR/status" "$E2E_DIR/err" "$E2E_DIR/out"
  printf 'DESK=%q LINE=%q\n%s 2> %q\necho $? > %q\n' "$E2E_DESK" "$E2E_LINE" "$command" \
    "$E2E_DIR/err" "$E2E_DIR/status" > "$E2E_DIR/refused.sh"
  e2e_tmux new-session -d -x 80 -y 25 -s refused "sh $E2E_DIR/refused.sh"
  e2e_wait_until "the desk to end: $what" test -s "$E2E_DIR/status"
  e2e_tmux kill-session -t refused
  [ "$(cat "$E2E_DIR/status")" = 2 ] || e2e_fail "$what: exit status $(cat "$E2E_DIR/status"), not 2"
  [ "$(wc -l < "$E2E_DIR/err")" = 1 ] || e2e_fail "$what: not one line on stderr: $(cat "$E2E_DIR/err")"
  grep -q "^stellpult: .*: .*" "$E2E_DIR/err" || e2e_fail "$what: stderr says $(cat "$E2E_DIR/err")"
  [ -z "$(e2e_line_bytes)" ] || e2e_fail "$what: something was sent on the line"
}

refused "input from /dev/null" '"$DESK" --interface "$LINE" < /dev/null'
grep -q "standard input is not a terminal" "$E2E_DIR/err" || e2e_fail "stderr does not name the input"
refused "output to a file" '"$DESK" --interface "$LINE" > '"$E2E_DIR/out"
[ ! -s "$E2E_DIR/out" ] || e2e_fail "escape codes went into the file"
refused "TERM=dumb" 'TERM=dumb "$DESK" --interface "$LINE"'
grep -q "TERM=dumb" "$E2E_DIR/err" || e2e_fail "stderr does not name TERM"
refused "an unknown TERM" 'TERM=stellpult-unknown "$DESK" --interface "$LINE"'

# Outside tmux too, as from a script or a service.
status=0
"$E2E_DESK" --interface "$E2E_LINE" < /dev/null > /dev/null 2> "$E2E_DIR/err" || status=$?
[ "$status" = 2 ] || e2e_fail "without any terminal: exit status $status, not 2"
[ -z "$(e2e_line_bytes)" ] || e2e_fail "without any terminal: something was sent on the line"
echo "PASS: no desk without a terminal that can show it"
