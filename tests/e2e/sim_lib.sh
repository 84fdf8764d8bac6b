# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for end-to-end tests of stellpult-sim on its own (after lib.sh and e2e_init):
#
#   sim_start ARGS...     runs stellpult-sim --log --link $SIM_LINK ARGS in the background,
#                         standard output to $SIM_OUT (default /dev/null), standard error to
#                         $E2E_DIR/sim.err; waits until it names its device (its link is then
#                         in place) or has ended; sets SIM_PID
#   sim_ended             true once the simulator has ended; its status is then in SIM_STATUS
#   sim_stop              SIGTERM, then waits for the end (fails the test after E2E_TIMEOUT)
#
# The simulator is killed on exit if it is still running.

SIM=${3:?usage: script STELLPULT PTY_RECORDER STELLPULT_SIM}
SIM_LINK="$E2E_DIR/interface"
SIM_PID=
SIM_STATUS=

sim_cleanup() {
  local status=$?
  set +e
  if [ -n "$SIM_PID" ]; then
    e2e_kill_if_running "$SIM_PID"
    wait "$SIM_PID" 2> /dev/null || true
  fi
  (exit "$status")
  e2e_cleanup
}
trap sim_cleanup EXIT

# Neither a link nor sim.err tells of the new simulator by being there: a killed one leaves its
# link, and the redirection empties the last one's sim.err only once the new process runs, so a
# wait that looked at once could read what the one before said. The file is emptied here, and
# the wait is for the simulator's own word, which it writes once its link is made.
sim_start() {
  : > "$E2E_DIR/sim.err"
  "$SIM" --log --link "$SIM_LINK" "$@" > "${SIM_OUT:-/dev/null}" 2> "$E2E_DIR/sim.err" &
  SIM_PID=$!
  SIM_STATUS=
  e2e_wait_until "the simulator's device" sim_started_or_ended
}

sim_started_or_ended() { grep -qF "stellpult-sim: interface device " "$E2E_DIR/sim.err" || sim_ended; }

sim_ended() {
  [ -n "$SIM_PID" ] || return 0
  kill -0 "$SIM_PID" 2> /dev/null && return 1
  SIM_STATUS=0
  wait "$SIM_PID" || SIM_STATUS=$?
  SIM_PID=
}

sim_stop() {
  kill -TERM "$SIM_PID" 2> /dev/null || true
  e2e_wait_until "the simulator to end on SIGTERM" sim_ended
}
