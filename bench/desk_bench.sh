#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Timing figures of the real desk, measured from outside: the desk runs in a pseudo-terminal of
# its own (not in tmux, whose delivery adds milliseconds), a second pseudo-terminal pair is its
# interface, and every byte on the line is time-stamped as it arrives. A program that only copies
# a key to its line runs beside it as the baseline. One figure a line, "name: value unit".
#
# Two runs: all figures on the machine as it is, then F1 -> STOP once more with a busy loop on
# every core (the figures after "load: busy").
#
# Usage: bench/desk_bench.sh [BUILD_DIR [DESK]]   (default: build, and the desk built there)
#   IDLE_SECONDS (30), TICKS (60) and F1_SAMPLES (100) in the environment shorten or lengthen
#   the run; LOAD=quiet or LOAD=busy runs only one of the two.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target stellpult desk_timing copy_key session_probe_timing \
  > /dev/null
desk=${2:-$build/stellpult}
load=${LOAD:-both}
cores=$(nproc)

busy=()
stop_load() {
  [ ${#busy[@]} -gt 0 ] || return 0
  kill "${busy[@]}" 2> /dev/null || true
  wait "${busy[@]}" 2> /dev/null || true
  busy=()
}
trap stop_load EXIT

machine_load() { cut -d ' ' -f 1-3 /proc/loadavg; }

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $cores cores, Linux $(uname -r)"
timing() { "$build/desk_timing" "$desk" "$build/copy_key" "${IDLE_SECONDS:-30}" "${TICKS:-60}" \
  "${F1_SAMPLES:-100}" "$@"; }
if [ "$load" != busy ]; then
  echo "load: quiet (load average before: $(machine_load))"
  timing
  # The desk's figures count its own process; the process that asks once a second whether a
  # session has taken its pseudo-terminal line is timed here.
  "$build/session_probe_timing"
fi
if [ "$load" != quiet ]; then
  for ((i = 0; i < cores; i++)); do
    (while :; do :; done) &
    busy+=($!)
  done
  echo "load: busy, $cores busy loops (load average before: $(machine_load))"
  timing f1-only
  stop_load
fi
