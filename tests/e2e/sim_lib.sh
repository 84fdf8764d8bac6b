# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for end-to-end tests of stellpult-sim on its own (after lib.sh and e2e_init):
#
#   sim_start ARGS...     runs stellpult-sim --log --link $SIM_LINK ARGS in the background,
#                         standard output to $SIM_OUT (default /dev/null), standard error to
#                         $E2E_DIR/sim.err; waits for the link; sets SIM_PID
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
    kill -KILL "$SIM_PID" 2> /dev/null || true
    wait "$SIM_PID" 2> /dev/null || true
  fi
  (exit "$status")
  e2e_cleanup
}
trap sim_cleanup EXIT

sim_start() {
  "$SIM" --log --link "$SIM_LINK" "$@" > "${SIM_OUT:-/dev/null}" 2> "$E2E_DIR/sim.err" &
  SIM_PID=$!
  SIM_STATUS=
  e2e_wait_until "the simulator's device link" sim_link_or_end
}

sim_link_or_end() { [ -L "$SIM_LINK" ] || sim_ended; }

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
