#!/usr/bin/env bash
# Two desks on one device would each undo the other's emergency halt. The second desk is
# refused before it sends anything, and says why.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

e2e_start_line
e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice from the first desk" e2e_line_bytes_are "96 96 96 96"

printf '%q --interface %q 2> %q\necho $? > %q\n' "$E2E_DESK" "$E2E_LINE" "$E2E_DIR/second.err" \
  "$E2E_DIR/second.status" > "$E2E_DIR/second.sh"
e2e_tmux new-session -d -x 80 -y 25 -s second "sh $E2E_DIR/second.sh"
# Refused before its terminal is set up: it ends by itself, with no desk and no key prompt.
e2e_wait_until "the second desk to end" test -s "$E2E_DIR/second.status"
if e2e_tmux capture-pane -p -t second | grep -qE "Beliebige Taste|Bahnhof"; then
  e2e_fail "the second desk drew its desk or its key prompt"
fi
[ "$(cat "$E2E_DIR/second.status")" = 68 ] ||
  e2e_fail "the second desk ended with $(cat "$E2E_DIR/second.status"), not 68"
grep -q "in use" "$E2E_DIR/second.err" ||
  e2e_fail "the second desk's stderr does not say the device is in use: $(cat "$E2E_DIR/second.err")"
[ "$(e2e_line_bytes)" = "96 96 96 96" ] || e2e_fail "the second desk sent something"

# The first desk still has the line.
e2e_send_keys F1
e2e_wait_until "STOP from the first desk" e2e_line_bytes_are "96 96 96 96 97 97"
e2e_send_keys F2
e2e_wait_until "its reopen at F2 works" e2e_line_bytes_are "96 96 96 96 97 97 96 96"
e2e_send_keys F10
e2e_wait_until "the first desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the first desk ended with $(e2e_exit_status)"
echo "PASS: a second desk on the same device is refused"
