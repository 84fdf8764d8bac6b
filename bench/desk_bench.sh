#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Timing figures of the real desk, measured from outside: the desk runs in a pseudo-terminal of
# its own (not in tmux, whose delivery adds milliseconds), a second pseudo-terminal pair is its
# interface, and every byte on the line is time-stamped as it arrives. A program that only copies
# a key to its line runs beside it as the baseline. One figure a line, "name: value unit".
#
# Usage: bench/desk_bench.sh [BUILD_DIR [DESK]]   (default: build, and the desk built there)
#   IDLE_SECONDS (30) and TICKS (60) in the environment shorten or lengthen the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target stellpult desk_timing copy_key > /dev/null
desk=${2:-$build/stellpult}
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, Linux $(uname -r)"
exec "$build/desk_timing" "$desk" "$build/copy_key" "${IDLE_SECONDS:-30}" "${TICKS:-60}"
