#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Panel elements, routes and function decoders on the real desk, with a recorded line as the
# interface: the state cells and the route key highlight the operator sees, and the bytes the
# command interface receives.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

GO="96 96 96 96"

# The line without the switch-off byte 32, which the tick sends at moments of its own; no
# other byte of this run has the value 32.
position_bytes() { e2e_line_bytes | tr ' ' '\n' | grep -vx 32 | paste -s -d ' '; }
position_bytes_are() { [ "$(position_bytes)" = "$1" ]; }
# True once a switch-off has followed the last "34 10" on the line.
switched_off_after_last_34_10() {
  local bytes after
  bytes=$(e2e_line_bytes)
  after=${bytes##*34 10}
  [ "$after" != "$bytes" ] && [[ " $after " == *" 32 "* ]]
}
colours_are() { [ "$(e2e_colours "$1" "$2")" = "$3" ]; }
expect_text() { # ROW COL TEXT WHAT
  [ "$(e2e_text "$1" "$2" "${#3}")" = "$3" ] || e2e_fail "$4: row $1 column $2 shows '$(e2e_text "$1" "$2" "${#3}")', not '$3'"
}
expect_colours() { # ROW COL "FG BG" WHAT
  [ "$(e2e_colours "$1" "$2")" = "$3" ] || e2e_fail "$4: cell $1,$2 is '$(e2e_colours "$1" "$2")', not '$3'"
}

e2e_start_line
e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "$GO"

# Key 1: turnout 1 diverging.
e2e_send_keys 1
expected="$GO 33 1"
e2e_wait_until "key 1's command" position_bytes_are "$expected"
expect_text 4 25 " " "turnout 1 diverging"
expect_text 5 23 "║" "turnout 1 diverging"

# Key 0: the two-address signal to stop.
e2e_send_keys 0
expected="$expected 33 9"
e2e_wait_until "key 0's command" position_bytes_are "$expected"
expect_text 7 68 "R " "signal 0 at stop"

# Key 7: route 1, then its key highlighted green on black.
e2e_send_keys 7
expected="$expected 34 1 33 6 33 7 34 4 33 3 34 5 34 9 34 10"
e2e_wait_until "route 1's commands" position_bytes_are "$expected"
e2e_wait_until "route key 7 highlighted" colours_are 4 32 "2 0"
expect_text 4 32 "7" "route key 7"
expect_text 4 25 "═" "turnout 1 straight in route 1"
expect_text 7 68 "GG" "signal 0 clear with the second lamp"

# Key 9: route 3 (no turnout in it); afterwards only its key is highlighted.
e2e_send_keys 9
expected="$expected 33 5 33 6 34 3 33 4 34 7 34 9 34 10"
e2e_wait_until "route 3's commands" position_bytes_are "$expected"
e2e_wait_until "route key 9 highlighted" colours_are 10 32 "2 0"
expect_text 10 32 "9" "route key 9"
expect_colours 4 32 "0 7" "route key 7 after route 3"
expect_colours 7 32 "0 7" "route key 8 after route 3"
expect_text 4 38 "R " "signal 4 at stop"
expect_text 7 38 "R " "signal 5 at stop"
expect_text 10 38 "GG" "signal 6 clear"
expect_text 6 49 " " "three-way turnout to its lower branch"
expect_text 7 47 " " "three-way turnout to its lower branch"
expect_text 8 49 "║" "three-way turnout to its lower branch"
e2e_wait_until "the last solenoid switched off" switched_off_after_last_34_10

# Decoders: A selects decoder 1 (address 10), F switches its F1 on; S and D only select.
e2e_send_keys A F
expected="$expected 72 10"
e2e_wait_until "F1 of decoder 10" position_bytes_are "$expected"
expect_text 18 8 "☺" "the F1 indicator of decoder 1"
e2e_send_keys S
e2e_wait_until "decoder 2 selected" e2e_text_is 15 15 " 20 "
expect_text 18 8 " " "the F1 indicator of decoder 2"
e2e_send_keys D H
expected="$expected 66 30"
e2e_wait_until "F3 of decoder 30" position_bytes_are "$expected"
expect_text 15 15 " 30 " "decoder 3's address"
expect_text 21 8 "☺" "the F3 indicator of decoder 3"

e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status), not 0"
position_bytes_are "$expected 97 97" || e2e_fail "the line after F10 is '$(position_bytes)'"
echo "PASS: panel elements, routes and function decoders"
