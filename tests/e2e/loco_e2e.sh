#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Driving a locomotive on the real desk, with a recorded line as the interface: selection,
# faster, slower, stop and reverse, light; what the locomotive panel shows and which bytes the
# command interface receives.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

LIGHT=$'\u2591'  # code 176
DARK=$'\u2593'   # code 178
LAMP=$'\u263B'   # code 2

# Dial positions 1 to 14 as "row col".
DIAL=("22 67" "21 66" "20 66" "19 67" "19 68" "18 69" "18 70"
  "18 71" "18 72" "19 73" "19 74" "20 75" "21 75" "22 74")

# The dial as 14 glyphs, position 1 first.
dial() {
  local cell
  for cell in "${DIAL[@]}"; do
    # shellcheck disable=SC2086
    e2e_text $cell 1
  done
}

# The dial as it shows STEP: positions 1 to STEP dark, the rest light.
dial_showing() {
  local step=$1 position
  for position in $(seq 1 14); do
    if [ "$position" -le "$step" ]; then printf '%s' "$DARK"; else printf '%s' "$LIGHT"; fi
  done
}

dial_is() { [ "$(dial)" = "$(dial_showing "$1")" ]; }

# Waits until the line has received BYTES after the start-up's GO commands.
expect_sent() {
  e2e_wait_until "line bytes: 96 96 96 96 $1" e2e_line_bytes_are "96 96 96 96 $1"
}

e2e_start_line
e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"

# Start-up selects locomotive 5 (key Q): standing, light off.
e2e_wait_until "address 5 in the LOK window" e2e_text_is 15 66 " 5  "
dial_is 0 || e2e_fail "the dial after start-up is '$(dial)'"
e2e_text_is 15 77 " " || e2e_fail "the light indicator is not blank after start-up"

# W selects 10, q (lower case) selects 5 again; the blank after 5 clears the 0 of 10.
e2e_send_keys W
e2e_wait_until "address 10" e2e_text_is 15 66 " 10 "
e2e_send_keys q
e2e_wait_until "address 5 again" e2e_text_is 15 66 " 5  "

sent=""
e2e_send_keys X
sent="1 5"
expect_sent "$sent"
e2e_wait_until "dial at step 1" dial_is 1
e2e_send_keys x X
sent="$sent 2 5 3 5"
expect_sent "$sent"
e2e_wait_until "dial at step 3" dial_is 3
e2e_send_keys Y
sent="$sent 2 5"
expect_sent "$sent"
e2e_wait_until "dial at step 2" dial_is 2
e2e_text_is 25 1 "  96  96  96  96   1   5   2   5   3   5   2   5    " ||
  e2e_fail "the monitor does not show the speed commands"

# V: light on; the step travels with it.
e2e_send_keys V
sent="$sent 18 5"
expect_sent "$sent"
e2e_wait_until "the light indicator on" e2e_text_is 15 77 "$LAMP"

# C: stop (with the light), then after the pause the direction change; the dial is cleared.
e2e_send_keys C
sent="$sent 16 5 31 5"
expect_sent "$sent"
e2e_wait_until "the dial cleared" dial_is 0

# V again: light off; the locomotive stands at step 0 (whether or not the tick has taken up
# the direction change yet).
e2e_send_keys v
sent="$sent 0 5"
expect_sent "$sent"
e2e_wait_until "the light indicator off" e2e_text_is 15 77 " "

# The other locomotive kept its own record: 10 is still standing with its light off.
e2e_send_keys w
e2e_wait_until "address 10" e2e_text_is 15 66 " 10 "
dial_is 0 || e2e_fail "locomotive 10 shows '$(dial)'"

e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
e2e_wait_until "STOP alone after F10" e2e_line_bytes_are "96 96 96 96 $sent 97 97"
echo "PASS: locomotive selection and driving"
