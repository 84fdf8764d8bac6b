#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real desk under random keys while its interface misbehaves: the reader of the line stalls
# until the desk's write times out, then reads again; later the line drops away (an adapter
# reset) and comes back behind the same name, twice. Whatever happened, only whole commands of
# the command set reach the line, F10 ends the desk with STOP, and the terminal is restored.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
# The desk of the test build, as shipped but for a handshake time-out of 3 s instead of 10: a
# stalled line is waited out three times sooner.
E2E_DESK=${4:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM STELLPULT_FAULTY}
E2E_ENV=STELLPULT_TEST_CTS_MS=3000
E2E_TIMEOUT=60

RANDOM=${CHAOS_SEED:-10}
keys=(x X y Y c v V 0 1 2 3 4 5 6 7 8 9 : a s d f g h j q w e r t z u i o p b n m Space Enter
  Escape Up Down Left Right Home End PPage NPage F3 F4 F5 F9 F11 F12 BSpace Tab)

# Types `count` keys picked at random; now and then an emergency halt and its resume, unless
# `plain` is given.
random_keys() {
  local count=$1 plain=${2:-}
  for ((i = 0; i < count; i++)); do
    case $((RANDOM % 40)) in
      0) [ -n "$plain" ] || e2e_send_keys F1 ;;
      1) [ -n "$plain" ] || e2e_send_keys F2 ;;
      *) e2e_send_keys "${keys[RANDOM % ${#keys[@]}]}" ;;
    esac
  done
}

# Every byte on the line, over every line the desk had, belongs to a whole command of the
# command set, in order.
line_is_whole_commands() {
  echo "$earlier_lines $(e2e_line_bytes)" | perl -ne '
    my @b = split; my $i = 0;
    my %decoder = map { $_ => 1 } (10, 20, 30);
    my %accessory = map { $_ => 1 } (1 .. 10);
    while ($i < @b) {
      my $f = $b[$i];
      if ($f == 32) { $i++; next }
      die "a lone first byte $f at the end\n" if $i + 1 >= @b;
      my $s = $b[$i + 1];
      my $ok = ($f == 96 || $f == 97) ? $s == $f
             : $f <= 31 ? ($s >= 1 && $s <= 80)
             : ($f >= 64 && $f <= 79) ? $decoder{$s}
             : ($f == 33 || $f == 34) ? $accessory{$s}
             : 0;
      die "no command: $f $s at byte $i\n" unless $ok;
      $i += 2;
    }'
}

recorder_signal() { kill -s "$1" "$E2E_RECORDER_PID"; }
halted() { e2e_text_is 20 33 " n o t h a l t "; }
line_count() { [ -f "$E2E_DIR/line" ] && wc -l < "$E2E_DIR/line" || echo 0; }
# A predicate counts afresh on every try; a count taken once, when the wait starts, may come
# before the recorder has read anything and never change.
line_grew_past() { [ "$(line_count)" -gt "$1" ]; }
resumed() { e2e_text_is 20 33 "               "; }
# Nothing new on the line for longer than a tick period (a tick's switch-off, a momentum step or
# a route may still be under way), followed as the line goes: quiet_count and quiet_since keep
# the last count and when it changed across the tries of one wait (unset them before it).
line_quiet() {
  local count now=${EPOCHREALTIME/./}
  count=$(line_count)
  if [ "$count" != "${quiet_count:-}" ]; then
    quiet_count=$count
    quiet_since=$now
    return 1
  fi
  ((now - quiet_since >= 1100000))
}

earlier_lines=""
adapter="$E2E_DIR/serial-by-id"
e2e_start_line_at "$adapter"
e2e_start_desk --interface "$adapter"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"

random_keys 150
e2e_send_keys F2
e2e_wait_until "the desk to resume" e2e_text_is 20 33 "               "

# The interface stops reading. Once the pseudo-terminal's buffer is full, a write waits for it
# and times out; the desk shows the halt and repeats the write.
# The keys go in bursts that the desk's typeahead buffer holds (it drops what a paste has more).
recorder_signal USR1
deadline=$((SECONDS + E2E_TIMEOUT))
until halted; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for: the halt after the handshake time-out"
  for _ in 1 2 3 4 5 6 7 8 9 10; do e2e_send_keys -l "xxxxxxxxxxxxxxx"; done
done
# Keys typed during the halt are dropped. (An F2 among them and the F2 below would be taken as
# one occurrence, the desk remembers one at most, so none is typed here.)
random_keys 20 plain
before=$(line_count)
recorder_signal USR2
e2e_wait_until "the repeated write to reach the line" line_grew_past "$before"

e2e_send_keys F2
e2e_wait_until "the desk to resume after the stall" resumed
random_keys 150

# The adapter drops away while the desk is quiet and comes back behind the same name: the halt
# is shown, STOP is the first thing on the new line, and F2 lets the desk act again.
for round in 1 2; do
  e2e_send_keys F2
  e2e_wait_until "the desk to resume before the line drops ($round)" resumed
  quiet_count=
  e2e_wait_until "a quiet line before it drops ($round)" line_quiet
  earlier_lines="$earlier_lines $(e2e_line_bytes)"
  e2e_unplug "$adapter"
  random_keys 30 plain
  e2e_send_keys x
  e2e_wait_until "the halt once the line is gone ($round)" halted
  e2e_has_ended && e2e_fail "the desk ended when the line was lost ($round)"
  e2e_start_line_at "$adapter"
  stop_first() { e2e_line_bytes | grep -qE '^([0-9]+ )?97 97'; }
  e2e_wait_until "STOP first on the line that came back ($round)" stop_first
  e2e_send_keys F2
  e2e_wait_until "the desk to resume after the line came back ($round)" resumed
  random_keys 100
done

e2e_send_keys F2 F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status), not 0"
# STOP, and after it at most the switch-off of a solenoid left energised.
stop_at_the_end() { e2e_line_bytes | grep -qE '97 97( 32)?$'; }
e2e_wait_until "everything the desk wrote to arrive" stop_at_the_end
line_is_whole_commands || e2e_fail "the line carries something that is no whole command"
e2e_terminal_restored || e2e_fail "the terminal is not restored: $(cat "$E2E_DIR/stty")"
echo "PASS: random keys, a stalling line and a line lost twice; all bytes whole commands"
