#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The virtual command interface with the real desk on its device: stellpult-sim --log decodes
# what the desk sends for Q X X V C 1 7 A F F1 F2 F10, and the trace shows the locomotive, the
# turnout, the route's solenoids with their switch-offs, the decoder, STOP and GO, no warning.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
SIM=${3:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM}

TRACE="$E2E_DIR/trace.jsonl"
LINK="$E2E_DIR/interface"
SIM_PID=
stop_sim() {
  [ -n "$SIM_PID" ] || return 0
  kill -TERM "$SIM_PID" 2> /dev/null || true
  wait "$SIM_PID" 2> /dev/null
}
# With errexit still on, the (exit) that hands the status on would end the trap before the
# clean-up and leave the tmux server behind.
trap 'status=$?; set +e; stop_sim; (exit $status); e2e_cleanup' EXIT

# Counts the trace lines that contain TEXT.
count() { grep -cF -- "$1" "$TRACE" 2> /dev/null || true; }
count_is() { [ "$(count "$1")" = "$2" ]; }
# True once a switch-off follows the last line that contains TEXT.
switched_off_after() {
  local after
  after=$(awk -v text="$1" 'index($0, text) { n = NR } END { print n + 0 }' "$TRACE")
  [ "$after" -gt 0 ] && tail -n +"$((after + 1))" "$TRACE" | grep -qF '"command": "switch-off"'
}
fail() {
  echo "--- trace:" >&2
  cat "$TRACE" >&2 || true
  e2e_fail "$@"
}

"$SIM" --log --link "$LINK" > "$TRACE" 2> "$E2E_DIR/sim.err" &
SIM_PID=$!
e2e_wait_until "the simulator's device link" test -L "$LINK"

e2e_start_desk --interface "$LINK"
e2e_wait_until "GO twice" count_is '"command": "go"' 2

e2e_send_keys Q X X V C
e2e_wait_until "the reversal of locomotive 5" count_is '"reverse": true' 1
e2e_send_keys 1
e2e_wait_until "the turnout's solenoid switched off" switched_off_after '"bytes": [33, 1]'
e2e_send_keys 7
e2e_wait_until "the route's last solenoid switched off" switched_off_after '"bytes": [34, 10]'
e2e_send_keys A F
e2e_wait_until "F1 of decoder 10" count_is '"command": "function"' 1
e2e_send_keys F1
e2e_wait_until "STOP" count_is '"command": "stop"' 1
e2e_send_keys F2
e2e_wait_until "GO after F2" count_is '"command": "go"' 3
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || fail "the desk's exit status is $(e2e_exit_status), not 0"
e2e_wait_until "STOP at the end" count_is '"command": "stop"' 2

stop_sim || fail "the simulator did not end cleanly on SIGTERM: $(cat "$E2E_DIR/sim.err")"
SIM_PID=
[ ! -e "$LINK" ] || fail "the simulator left its device link behind"

# The whole trace, read as JSON: the commands in order (switch-offs aside), each turnout's and
# route's last solenoid switched off within 1.2 s, nothing warned of.
perl -MJSON::PP -e '
  my (@commands, @switch_offs, @solenoids, @warnings);
  while (my $line = <STDIN>) {
    my $r = decode_json($line);
    if (exists $r->{warning}) { push @warnings, "$r->{warning}: $r->{detail}"; next }
    my $c = $r->{command};
    if ($c eq "switch-off") { push @switch_offs, $r->{t}; next }
    my $text = $c;
    $text .= " loco $r->{loco} step $r->{step} light " . ($r->{light} ? 1 : 0) .
             " reverse " . ($r->{reverse} ? 1 : 0) if $c eq "speed";
    $text .= " decoder $r->{decoder} " . join("", map { $r->{"f$_"} ? 1 : 0 } 1 .. 4)
      if $c eq "function";
    if ($c eq "solenoid") {
      $text .= " $r->{accessory} $r->{position}";
      push @solenoids, [$text, $r->{t}];
    }
    push @commands, $text;
  }
  my @expected = (
    "go", "go",
    "speed loco 5 step 1 light 0 reverse 0", "speed loco 5 step 2 light 0 reverse 0",
    "speed loco 5 step 2 light 1 reverse 0", "speed loco 5 step 0 light 1 reverse 0",
    "speed loco 5 step 15 light 1 reverse 1",
    "solenoid 1 R",
    "solenoid 1 G", "solenoid 6 R", "solenoid 7 R", "solenoid 4 G", "solenoid 3 R",
    "solenoid 5 G", "solenoid 9 G", "solenoid 10 G",
    "function decoder 10 1000",
    "stop", "go", "stop");
  my $ok = 1;
  if ("@commands" ne join(" ", @expected)) {
    print STDERR "commands:\n  ", join("\n  ", @commands), "\nexpected:\n  ",
      join("\n  ", @expected), "\n";
    $ok = 0;
  }
  for my $last ("solenoid 1 R", "solenoid 10 G") {
    my ($on) = map { $_->[1] } grep { $_->[0] eq $last } @solenoids;
    my ($off) = grep { defined $on && $_ >= $on } @switch_offs;
    next if defined $off && $off - $on <= 1.2;
    print STDERR "$last: no switch-off within 1.2 s (on at ", $on // "-", ", off at ",
      $off // "-", ")\n";
    $ok = 0;
  }
  if (@warnings) { print STDERR "warnings:\n  ", join("\n  ", @warnings), "\n"; $ok = 0 }
  exit($ok ? 0 : 1);
' < "$TRACE" || fail "the decoded trace is not what the keys sent"
echo "PASS: the virtual command interface decodes what the desk sends"
