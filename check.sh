#!/usr/bin/env bash
# Builds the desk and runs every test: once as shipped, once under the address and
# undefined-behaviour sanitizers (each run replays the fuzz corpora and runs the soak), then
# each fuzzer for a bounded time. Warnings are errors here, in build directories of their own:
# ./desk.sh keeps using `build` as it is.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh --tests
jobs=$(nproc)

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DSTELLPULT_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

run_suite build-check -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSTELLPULT_SANITIZE=ON
scripts/run-fuzzers.sh
