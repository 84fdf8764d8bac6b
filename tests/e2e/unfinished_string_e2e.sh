#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal string left open (a colour query's reply cut short, or its introducer typed) takes
# every ordinary key until it ends. The desk says so in the middle of the desk, naming Esc, and
# F1 and F2 act as always; Esc discards the string, the notice goes and keys act again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

blank=$(printf '%40s' '')
notice_shown() { e2e_text_is 15 21 "           Esc verwirft sie.            "; }

e2e_start_line
e2e_start_desk --interface "$E2E_LINE"
sent="96 96 96 96"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "$sent"
before=$(e2e_tmux capture-pane -p -e -N -t desk)

e2e_send_keys -H 1b 5d 31 31 3b 72 67 62 3a 30 30  # ESC ] 11;rgb:00, and no end
e2e_wait_until "the notice of the unfinished string" notice_shown
e2e_text_is 14 21 "    Unvollständige Terminalmeldung:     " || e2e_fail "the notice's first line"
e2e_text_is 16 21 "  Bis dahin wirken nur F1, F2 und F10.  " || e2e_fail "the notice's last line"
[ "$(e2e_colours 15 30)" = "0 7" ] || e2e_fail "the notice is not black on light grey"

# Keys go into the string; Esc discards it, the notice goes and keys act again.
e2e_send_keys 1 x
e2e_send_keys Escape
e2e_wait_until "the notice gone" e2e_text_is 15 21 "$blank"
e2e_text_is 14 21 "$blank" || e2e_fail "the notice's first line stayed"
e2e_text_is 16 21 "$blank" || e2e_fail "the notice's last line stayed"
e2e_send_keys 1
e2e_wait_until "turnout 1 after Esc" e2e_line_bytes_start "$sent 33 1"
case "$(e2e_line_bytes)" in
  "$sent 33 1" | "$sent 33 1 32") ;;
  *) e2e_fail "a key typed into the string acted: $(e2e_line_bytes)" ;;
esac
e2e_wait_until "the solenoid switched off" e2e_line_bytes_are "$sent 33 1 32"
sent="$sent 33 1 32"

# F1 acts while the string is open (its escape sequence ends the string), F2 too.
e2e_send_keys -H 1b 5d 31 31 3b 72 67 62 3a 30 30
e2e_wait_until "the notice again" notice_shown
e2e_send_keys F1
e2e_wait_until "the halt message" e2e_text_is 20 33 " n o t h a l t "
e2e_wait_until "STOP" e2e_line_bytes_are "$sent 97 97"
e2e_wait_until "the notice gone with the string F1 ended" e2e_text_is 15 21 "$blank"
e2e_send_keys F2
e2e_wait_until "GO after F2" e2e_line_bytes_are "$sent 97 97 96 96"
e2e_wait_until "the halt message cleared" e2e_text_is 20 33 "               "

# The middle of the desk is as it was (the halt field and the monitor have moved on).
after=$(e2e_tmux capture-pane -p -e -N -t desk)
[ "$(sed -n 13,19p <<< "$before")" = "$(sed -n 13,19p <<< "$after")" ] ||
  e2e_fail "the notice left a trace on rows 13 to 19"

e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
echo "PASS: an unfinished terminal string is shown, F1 and F2 act, Esc discards it"
