#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Figures for the virtual command interface, measured on the real binary:
#   - idle: processor time the live view (in tmux) and --log use while the line is quiet;
#   - latency: from a command written to the device to its record line in the log, over
#     repeated writes (an upper bound: it includes this script's polling of the log);
#   - throughput: how long a burst of 20 000 commands takes to be decoded and logged.
# Usage: bench/sim_bench.sh [BUILD_DIR]   (default: build; built first if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target stellpult stellpult-sim pty_recorder > /dev/null
sim=$(realpath "$build/stellpult-sim")
source tests/e2e/lib.sh
e2e_init "$build/stellpult" "$build/pty_recorder"

now_ns() { date +%s%N; }
clock_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
idle_seconds=5
measure_idle() { # PID WHAT
  local before after ms
  before=$(clock_ticks "$1")
  sleep "$idle_seconds"
  after=$(clock_ticks "$1")
  ms=$(((after - before) * 1000 / hz))
  echo "idle, $2: ${ms} ms of processor time in ${idle_seconds} s"
}

# The live view in an 80 x 25 pane.
e2e_tmux new-session -d -x 80 -y 25 -s desk \
  "sh -c 'echo \$\$ > $E2E_DIR/view.pid; exec $sim --link $E2E_DIR/view'"
e2e_wait_until "the live view's link" test -L "$E2E_DIR/view"
measure_idle "$(cat "$E2E_DIR/view.pid")" "live view"

log="$E2E_DIR/log.jsonl"
"$sim" --log --link "$E2E_DIR/line" > "$log" 2> /dev/null &
pid=$!
trap 'kill $pid 2> /dev/null; e2e_cleanup' EXIT
e2e_wait_until "the log's link" test -L "$E2E_DIR/line"
exec 3> "$E2E_DIR/line"
measure_idle "$pid" "--log"

writes=50
latencies=()
for ((i = 1; i <= writes; i++)); do
  start=$(now_ns)
  printf '\001\005' >&3
  until [ "$(wc -l < "$log")" -ge "$i" ]; do :; done
  latencies+=($((($(now_ns) - start) / 1000)))
done
sorted=($(printf '%s\n' "${latencies[@]}" | sort -n))
echo "latency, write to record line: median ${sorted[writes / 2]} us, worst ${sorted[writes - 1]} us over $writes writes"

burst=20000
perl -e 'print "\x02\x05" x $ARGV[0]' "$burst" > "$E2E_DIR/burst"
start=$(now_ns)
cat "$E2E_DIR/burst" >&3
until [ "$(wc -l < "$log")" -ge $((writes + burst)) ]; do sleep 0.01; done
ms=$((($(now_ns) - start) / 1000000))
echo "throughput: $burst commands decoded and logged in ${ms} ms (the real line carries about 110 per second)"
