#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The emergency halt and the way out must work whatever TERM says: tmux sends its own key
# sequences, which terminfo for vt100 or linux does not list. An escape sequence the desk does
# not know must do nothing at all, and Ctrl+C ends the desk as F10 does.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

go="96 96 96 96"
for term in vt100 linux xterm-mono; do
  e2e_start_line
  E2E_ENV="TERM=$term" e2e_start_desk --interface "$E2E_LINE"
  e2e_wait_until "GO twice on the line with TERM=$term" e2e_line_bytes_are "$go"

  e2e_send_keys F1
  e2e_wait_until "the halt message after F1 with TERM=$term" e2e_text_is 20 33 " n o t h a l t "
  e2e_wait_until "STOP after F1 with TERM=$term" e2e_line_bytes_are "$go 97 97"
  e2e_send_keys F2
  e2e_wait_until "GO after F2 with TERM=$term" e2e_line_bytes_are "$go 97 97 96 96"

  # The Linux console's F1, sent as raw bytes.
  e2e_send_keys -l $'\e[[A'
  e2e_wait_until "STOP after the console's F1 with TERM=$term" e2e_line_bytes_are "$go 97 97 96 96 97 97"
  e2e_send_keys F2
  e2e_wait_until "GO after F2 with TERM=$term" e2e_line_bytes_are "$go 97 97 96 96 97 97 96 96"
  before="$go 97 97 96 96 97 97 96 96"

  # Unknown sequences with digits inside (each would throw turnouts if its bytes acted), an Alt
  # key, then key 1 as a marker: only the marker's command may follow.
  e2e_send_keys -l $'\e[99~'
  e2e_send_keys -l $'\e[2;9;1u'
  e2e_send_keys M-3
  e2e_send_keys 1
  e2e_wait_until "turnout 1 alone after the unknown sequences with TERM=$term" \
    e2e_line_bytes_start "$before 33 1"
  case "$(e2e_line_bytes)" in
    "$before 33 1" | "$before 33 1 32") ;;
    *) e2e_fail "an unknown sequence acted with TERM=$term" ;;
  esac

  if [ "$term" = xterm-mono ]; then
    e2e_send_keys C-c
    way_out="Ctrl+C"
  else
    e2e_send_keys F10
    way_out="F10"
  fi
  e2e_wait_until "the desk to end after $way_out with TERM=$term" e2e_has_ended
  e2e_wait_until "STOP (and the switch-off) after $way_out with TERM=$term" \
    e2e_line_bytes_are_one_of "$before 33 1 97 97 32" "$before 33 1 32 97 97"
  [ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status) after $way_out"
  e2e_tmux kill-session -t desk
  e2e_stop_line
done
echo "PASS: F1, F2, F10 and Ctrl+C whatever TERM says; unknown sequences do nothing"
