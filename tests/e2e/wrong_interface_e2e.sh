#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A wrong --interface is said in one plain line before anything is drawn: no desk, no German
# error line, no key prompt, nothing on any line. The desk's own terminal as its interface is a
# usage error: the commands would be written onto its own screen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

e2e_start_line
touch "$E2E_DIR/regular-file"
ln -s "$E2E_DIR/unplugged" "$E2E_DIR/by-id-link"

# refused WHAT STATUS REASON DEVICE [PREFIX...]: runs the desk on DEVICE (a shell word, so that
# $(tty) names the pane's own terminal) under PREFIX and expects it to end by itself with
# STATUS and the one line "stellpult: DEVICE: REASON..." on stderr.
refused() {
  local what=$1 status=$2 reason=$3 device=$4 before
  shift 4
  before=$(e2e_line_bytes)
  rm -f "$E2E_DIR/status" "$E2E_DIR/err"
  {
    printf 'device=%s\n' "$device"
    printf '%s ' "$@"
    printf '%q --interface "$device" 2> %q\n' "$E2E_DESK" "$E2E_DIR/err"
    printf 'echo $? > %q\nprintf "%%s" "$device" > %q\n' "$E2E_DIR/status" "$E2E_DIR/device"
  } > "$E2E_DIR/refused.sh"
  e2e_tmux new-session -d -x 80 -y 25 -s refused "sh $E2E_DIR/refused.sh"
  # No key is sent: a prompt would keep the desk waiting here.
  e2e_wait_until "the desk to end by itself: $what" test -s "$E2E_DIR/status"
  local screen
  screen=$(e2e_tmux capture-pane -p -t refused)
  e2e_tmux kill-session -t refused
  [ "$(cat "$E2E_DIR/status")" = "$status" ] ||
    e2e_fail "$what: exit status $(cat "$E2E_DIR/status"), not $status"
  [ "$(wc -l < "$E2E_DIR/err")" = 1 ] || e2e_fail "$what: not one line on stderr: $(cat "$E2E_DIR/err")"
  local shown
  shown=${E2E_SHOWN:-$(cat "$E2E_DIR/device")}
  grep -qF "stellpult: $shown" "$E2E_DIR/err" && grep -qF ": $reason" "$E2E_DIR/err" ||
    e2e_fail "$what: stderr says $(cat "$E2E_DIR/err")"
  if grep -qE 'Bahnhof|Beliebige Taste|Fehler|Zeile' <<< "$screen"; then
    e2e_fail "$what: the desk or its error end was drawn: $screen"
  fi
  [ "$(e2e_line_bytes)" = "$before" ] || e2e_fail "$what: something was sent on the line"
}

refused "a missing device" 68 "no such device" "$E2E_DIR/ttyUSB7"
refused "an unplugged adapter's link" 68 "no such device" "$E2E_DIR/by-id-link"
refused "a directory" 25 "a directory, not a serial line" "$E2E_DIR"
refused "a regular file" 25 "a regular file, not a serial line" "$E2E_DIR/regular-file"
refused "/dev/null" 25 "not a serial line" /dev/null

# A device the user may not open. Root may open any, so the desk runs as nobody for this.
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv > /dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups \
    test -x "$E2E_DESK" 2> /dev/null; then
    refused "no permission" 68 "permission denied: add your user to the group dialout (sudo adduser \$USER dialout)" \
      "$E2E_LINE" setpriv --reuid=nobody --regid=nogroup --clear-groups
  else
    echo "note: the permission case needs setpriv and a desk binary that nobody may run"
  fi
else
  chmod 0000 "$E2E_LINE"
  refused "no permission" 68 "permission denied: add your user to the group" "$E2E_LINE"
  chmod 0620 "$E2E_LINE"
fi

# The desk's own terminal, by each of its names.
refused "/dev/tty" 2 "the desk's own terminal" /dev/tty
refused "the terminal on standard input" 2 "the desk's own terminal" '$(tty)'
refused "/dev/stdin" 2 "the desk's own terminal" /dev/stdin
refused "/dev/stdout" 2 "the desk's own terminal" /dev/stdout

# Control characters in the name reach stderr escaped, never raw: the line ends where it ends,
# and the terminal showing it is neither cleared nor retitled.
E2E_SHOWN="$E2E_DIR/x" refused "a name with control characters" 68 "no such device" \
  "'$E2E_DIR/x$(printf '\n\033[2J\033]2;PWNED\007')'"
if grep -q "$(printf '[\001-\010\016-\037\177]')" "$E2E_DIR/err"; then
  e2e_fail "control characters reached stderr raw: $(cat -v "$E2E_DIR/err")"
fi

# In use by another desk, which keeps its line and its lock.
e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice from the first desk" e2e_line_bytes_are "96 96 96 96"
refused "a device another desk has" 68 "in use by another program (another desk?)" "$E2E_LINE"
e2e_send_keys F1
e2e_wait_until "STOP from the first desk" e2e_line_bytes_are "96 96 96 96 97 97"
e2e_send_keys F10
e2e_wait_until "the first desk to end" e2e_has_ended
echo "PASS: a wrong interface is said plainly before anything is drawn"
