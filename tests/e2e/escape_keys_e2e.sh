#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing typed or sent by the terminal may swallow the emergency halt or the way out: an Escape
# just before F1 or F10 is a key of its own, F1 with a modifier halts, F2 and F10 with one do
# not act, and terminal replies, strings and mouse reports do nothing at all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

e2e_start_line
e2e_start_desk --interface "$E2E_LINE"
sent="96 96 96 96"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "$sent"

# Each way of pressing F1 halts (STOP), and F2 lifts the halt again (GO).
for keys in "Escape F1" "S-F1" "C-F1" "M-F1"; do
  # shellcheck disable=SC2086
  e2e_send_keys $keys
  e2e_wait_until "the halt message after $keys" e2e_text_is 20 33 " n o t h a l t "
  e2e_wait_until "STOP after $keys" e2e_line_bytes_are "$sent 97 97"
  e2e_send_keys F2
  e2e_wait_until "GO after F2" e2e_line_bytes_are "$sent 97 97 96 96"
  e2e_wait_until "the halt message cleared" e2e_text_is 20 33 "               "
  sent="$sent 97 97 96 96"
done

# A modified F2 or F10 does nothing; then replies and strings full of digits, each of which would
# throw a turnout if its bytes acted, and key 1 as a marker: only its command may follow.
e2e_send_keys S-F10 C-F10 M-F2
e2e_send_keys -H 1b 23 38                                   # ESC # 8
e2e_send_keys -H 1b 5d 31 31 3b 72 67 62 3a 30 30 2f 33 33 2f 34 34 1b 5c  # OSC 11 colour reply
e2e_send_keys -H 1b 5d 35 32 3b 63 3b 4d 54 49 7a 07        # OSC 52 clipboard, BEL
e2e_send_keys -H 1b 50 31 24 72 30 3b 31 6d 1b 5c           # DCS reply
e2e_send_keys -H c2 9b 32 3b 39 52                          # cursor report, C1 CSI in UTF-8
e2e_send_keys -H 1b 5b 4d 20 35 36                          # X10 mouse report
e2e_send_keys 1
e2e_wait_until "turnout 1 alone after the replies" e2e_line_bytes_start "$sent 33 1"
case "$(e2e_line_bytes)" in
  "$sent 33 1" | "$sent 33 1 32") ;;
  *) e2e_fail "a modified F2 or F10, a reply or a string acted" ;;
esac
e2e_wait_until "the solenoid switched off" e2e_line_bytes_are "$sent 33 1 32"
sent="$sent 33 1 32"
e2e_has_ended && e2e_fail "the desk ended on a modified F10"

# Escape, then F10 at once: the desk ends, with STOP first.
e2e_send_keys Escape F10
e2e_wait_until "the desk to end after Escape and F10" e2e_has_ended
e2e_wait_until "STOP alone after Escape and F10" e2e_line_bytes_are "$sent 97 97"
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status) after F10"
echo "PASS: Escape before F1 and F10, modified F1, F2 and F10, replies and strings"
