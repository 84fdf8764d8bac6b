#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the desk and runs every test: once as shipped, once under the address and
# undefined-behaviour sanitizers (each run replays the fuzz corpora and runs the soak), then
# each fuzzer for a bounded time. Warnings are errors here, in build directories of their own:
# ./desk.sh keeps using `build` as it is. The output is a few lines per stage; the full logs
# stay in the build directories, and a failure shows what failed and why. The last line is
# the verdict.
set -uo pipefail
cd "$(dirname "$0")"
started=$SECONDS
jobs=$(nproc)
passed=()

elapsed() {
  local seconds=$((SECONDS - $1))
  if ((seconds >= 60)); then echo "$((seconds / 60)) min $((seconds % 60)) s"; else echo "$seconds s"; fi
}

verdict_failed() {
  echo "check.sh: FAILED after $(elapsed "$started"): $1"
  exit 1
}

# ctest pads its lines to the longest test name; the dots go, the names and results stay.
readable() { sed -E 's/ \.{3,} *(\**)/ \1/; s/^ +Start +[0-9]+: .*$//' | grep -v '^$'; }

run_suite() {
  local name=$1 dir=$2 label=$3 stage=$SECONDS
  shift 3
  echo "== $name ($dir)"
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" -DSTELLPULT_WERROR=ON "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    verdict_failed "$name: cmake could not configure $dir"
  fi
  if ! cmake --build "$dir" -j"$jobs" >"$dir/build.log" 2>&1; then
    grep -v '^\[ *[0-9]*%\]' "$dir/build.log" | head -60
    verdict_failed "$name: the build failed (all of it in $dir/build.log)"
  fi
  echo "built in $(elapsed "$stage")"
  stage=$SECONDS
  (cd "$dir" && ctest --output-on-failure -j"$jobs") >"$dir/ctest.log" 2>&1
  local status=$?
  local summary
  summary=$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" || true)
  if ((status != 0)); then
    grep -vE ' Passed +[0-9.]+ sec$|^Test project ' "$dir/ctest.log" | readable
    verdict_failed "$name: ${summary:-ctest failed} (all of it in $dir/ctest.log)"
  fi
  echo "$summary"
  echo "tests ran in $(elapsed "$stage")"
  passed+=("$(grep -oE 'out of [0-9]+' <<<"$summary" | grep -oE '[0-9]+') $label")
}

scripts/ensure-packages.sh --tests || verdict_failed "the Debian packages the tests need are missing"
run_suite "shipped build" build-check tests -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "sanitizer build" build-sanitize sanitized -DCMAKE_BUILD_TYPE=Debug -DSTELLPULT_SANITIZE=ON
echo "== fuzzers (build-fuzz)"
fuzzing=$(scripts/run-fuzzers.sh 2>&1)
fuzz_status=$?
echo "$fuzzing"
((fuzz_status == 0)) || verdict_failed "a fuzzer failed (see above)"
passed+=("$(grep -c ': clean' <<<"$fuzzing") fuzzers")

summary=$(printf '%s, ' "${passed[@]}")
echo "check.sh: all passed in $(elapsed "$started"): ${summary%, }"
