#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of a big station against the built-in one: the desk started in turn with the built-in
# station and with a layout file of nine full control areas (bench/big_station.py), RUNS times
# each, from the fork to the first GO on the line; then how long --check-layout takes on that
# file. One figure a line, "name: value unit". Goal: the nine areas within 2 ms of the built-in
# station (start_to_go.layout_minus_built_in).
#
# Usage: bench/layout_start_bench.sh [BUILD_DIR [DESK]]   (default: build, and the desk built there)
#   RUNS (30) and AREAS (9) in the environment change the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target stellpult desk_timing copy_key > /dev/null
desk=${2:-$build/stellpult}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
layout=$work/big-station.toml
bench/big_station.py "${AREAS:-9}" > "$layout"
"$desk" --check-layout "$layout" > /dev/null

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "layout: ${AREAS:-9} areas, $(wc -c < "$layout") bytes"
"$build/desk_timing" "$desk" "$build/copy_key" 0 0 1 starts "$layout" "${RUNS:-30}"

# --check-layout reads, checks and draws the whole file and writes its report: the part of the
# start-up that grows with the file, timed alone.
checks=()
for ((i = 0; i < ${RUNS:-30}; i++)); do
  start=$(date +%s%N)
  "$desk" --check-layout "$layout" > /dev/null
  checks+=($(($(date +%s%N) - start)))
done
printf '%s\n' "${checks[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  printf "check_layout.median: %.3f ms\n", v[int((NR + 1) / 2)] / 1e6 }'
