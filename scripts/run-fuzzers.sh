#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and libFuzzer and runs each for a bounded time, starting
# from its committed corpus. New inputs go to the build directory, not to the corpus; a crash
# leaves its input there and fails the run.
# Usage: scripts/run-fuzzers.sh [seconds for the desk fuzzer, default 40]
set -euo pipefail
cd "$(dirname "$0")/.."
desk_seconds=${1:-40}
parser_seconds=$(((desk_seconds + 2) / 3))
dir=build-fuzz

# Line tables (-g1) are all a crash report needs.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DSTELLPULT_FUZZ=ON -DBUILD_TESTING=OFF \
  -DSTELLPULT_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target desk_fuzzer serial_config_fuzzer command_decoder_fuzzer key_decoder_fuzzer \
  layout_fuzzer state_file_fuzzer \
  >"$dir/build.log" || { tail -40 "$dir/build.log" >&2; exit 1; }
# ./check.sh builds the fuzzers beside its other builds and runs them later.
[ -z "${STELLPULT_FUZZ_BUILD_ONLY:-}" ] || exit 0

fuzz() {
  local name=$1 seconds=$2
  local work="$dir/corpus-work/$name" artifacts="$dir/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  if "$dir/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="fuzz/$name.dict" -artifact_prefix="$artifacts" -print_final_stats=1 \
    "$work" "fuzz/corpus/$name" >"$dir/$name.log" 2>&1; then
    echo "fuzz $name: clean, $(grep -o 'number_of_executed_units: *[0-9]*' "$dir/$name.log" |
      grep -o '[0-9]*$') inputs in ${seconds}s"
  else
    echo "fuzz $name: FAILED, see $dir/$name.log and $artifacts" >&2
    tail -40 "$dir/$name.log" >&2
    return 1
  fi
}

# With six cores or more every fuzzer has one of its own; on fewer, the desk runs on one and
# the parsers one after the other beside it, so that each still gets a whole core.
parsers=(serial_config command_decoder key_decoder layout state_file)
fuzz desk "$desk_seconds" &
pids=($!)
status=0
if (($(nproc) >= 6)); then
  for name in "${parsers[@]}"; do
    fuzz "$name" "$parser_seconds" &
    pids+=($!)
  done
else
  for name in "${parsers[@]}"; do fuzz "$name" "$parser_seconds" || status=1; done
fi
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
