#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Emergency halt, resume and quit on the real desk, with a recorded line as the interface:
# what the operator sees on the desk and what the command interface receives.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

e2e_start_line
e2e_start_desk --interface "$E2E_LINE"

# Start-up sends GO twice; the monitor shows it in four slots.
e2e_wait_until "GO twice on the monitor" e2e_text_is 25 1 "  96  96  96  96"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
for col in $(seq 33 47); do
  [ "$(e2e_colours 20 "$col")" = "0 7" ] || e2e_fail "halt bar cell 20,$col is $(e2e_colours 20 "$col"), not black on light grey"
done
[ "$(e2e_text 20 33 15)" = "               " ] || e2e_fail "the halt bar is not blank after start-up"

e2e_send_keys F1
e2e_wait_until "the halt message" e2e_text_is 20 33 " n o t h a l t "
e2e_wait_until "STOP on the line" e2e_line_bytes_are "96 96 96 96 97 97"
e2e_text_is 25 1 "  96  96  96  96  97  97" || e2e_fail "STOP is not on the monitor"

e2e_send_keys F2
e2e_wait_until "the halt message cleared" e2e_text_is 20 33 "               "
e2e_wait_until "GO on the line" e2e_line_bytes_are "96 96 96 96 97 97 96 96"

e2e_send_keys F10
e2e_wait_until "STOP before the end" e2e_line_bytes_are "96 96 96 96 97 97 96 96 97 97"
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status), not 0"
echo "PASS: halt, resume and quit"
