#!/usr/bin/env bash
# Figures for the desk's speed goals, measured on the real binary in tmux with a recorded
# pseudo-terminal as the interface:
#   - idle: processor time the desk uses while nobody types (the main loop must give up the
#     processor between events);
#   - F1 -> STOP: time from tmux having taken the key press to the STOP bytes arriving on the
#     line, over repeated F1/F2 presses (an upper bound: it includes the pane's delivery and the
#     polling of the recorded line).
# Usage: bench/desk_bench.sh [BUILD_DIR]   (default: build; built first if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target stellpult pty_recorder > /dev/null
source tests/e2e/lib.sh
e2e_init "$build/stellpult" "$build/pty_recorder"

now_ns() { date +%s%N; }
clock_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

e2e_start_line
e2e_start_desk --interface "$E2E_LINE"
e2e_wait_until "GO twice on the line" e2e_line_bytes_are "96 96 96 96"
pid=$(pgrep -P "$(e2e_tmux display-message -p -t desk '#{pane_pid}')" | head -n 1)

idle_seconds=5
before=$(clock_ticks "$pid")
sleep "$idle_seconds"
after=$(clock_ticks "$pid")
hz=$(getconf CLK_TCK)
idle_ms=$(( (after - before) * 1000 / hz ))
echo "idle: ${idle_ms} ms of processor time in ${idle_seconds} s ($(( idle_ms * 100 / (idle_seconds * 1000) ))% of one core)"

presses=20
latencies=()
expected="96 96 96 96"
for ((i = 0; i < presses; i++)); do
  expected="$expected 97 97"
  e2e_send_keys F1
  # Timed from the moment tmux has taken the key; the loop's own file reads add ~1 ms.
  start=$(now_ns)
  until [ "$(e2e_line_bytes)" = "$expected" ]; do :; done
  latencies+=($(( ($(now_ns) - start) / 1000 )))
  expected="$expected 96 96"
  e2e_send_keys F2
  e2e_wait_until "GO after F2" e2e_line_bytes_are "$expected"
done
sorted=$(printf '%s\n' "${latencies[@]}" | sort -n)
median=$(sed -n "$(( presses / 2 ))p" <<< "$sorted")
worst=$(tail -n 1 <<< "$sorted")
echo "F1 -> STOP on the line: median ${median} us, worst ${worst} us over ${presses} presses"
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
