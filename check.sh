#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the desk and runs every test: once as shipped (GCC), once under the address and
# undefined-behaviour sanitizers (clang; each run replays the fuzz corpora and runs the soak),
# then each fuzzer for a bounded time. Warnings are errors here, in build directories of their own:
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

# Configures and builds one folder; run in the background, its exit status says how it ended.
build_in() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" -DSTELLPULT_WERROR=ON "$@" >"$dir/configure.log" 2>&1 || return 2
  cmake --build "$dir" -j"$jobs" >"$dir/build.log" 2>&1 || return 3
}

# Waits for a build started by build_in and says how it went.
built() {
  local name=$1 dir=$2 pid=$3 status=0
  wait "$pid" || status=$?
  echo "== $name ($dir)"
  if ((status == 2)); then
    cat "$dir/configure.log"
    verdict_failed "$name: cmake could not configure $dir"
  elif ((status != 0)); then
    grep -v '^\[ *[0-9]*%\]' "$dir/build.log" | head -60
    verdict_failed "$name: the build failed (all of it in $dir/build.log)"
  fi
  echo "built in $(elapsed "$builds_started") (the builds side by side)"
}

run_tests() {
  local name=$1 dir=$2 label=$3 stage=$SECONDS
  echo "== $name: tests"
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
# The three builds share no folder, and each leaves cores idle while its last files compile and
# link: side by side they take little more than the longest of them. The tests run one suite at
# a time, so that no end-to-end script runs beside a build.
# CMake keeps none of a folder's settings when it drops the cache for another compiler: a
# sanitizer build left by GCC (as it was before) starts afresh instead.
if [ -f build-sanitize/CMakeCache.txt ] &&
  ! grep -qE '^CMAKE_CXX_COMPILER:[A-Z]+=(.*/)?clang\+\+-14$' build-sanitize/CMakeCache.txt; then
  rm -rf build-sanitize
fi
builds_started=$SECONDS
# A failure ends the check at once; what still builds in the background goes with it.
trap 'kill $(jobs -p) 2>/dev/null' EXIT
# Line tables (-g1) are what a failure's backtrace and a sanitizer's report need; the full debug
# information would be a quarter of the compile time. The shipped build is GCC's, its warnings
# errors; the sanitizer build is clang's, which builds it in half GCC's time (the fuzz build is
# clang's too).
build_in build-check -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" &
shipped_build=$!
build_in build-sanitize -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DSTELLPULT_SANITIZE=ON &
sanitized_build=$!
mkdir -p build-fuzz
STELLPULT_FUZZ_BUILD_ONLY=1 scripts/run-fuzzers.sh >build-fuzz/prebuild.log 2>&1 &
fuzz_build=$!
built "shipped build" build-check "$shipped_build"
built "sanitizer build" build-sanitize "$sanitized_build"
# A failed fuzz build is said by the fuzz stage, which builds again.
wait "$fuzz_build" || true
run_tests "shipped build" build-check tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests "sanitizer build" build-sanitize sanitized
echo "== fuzzers (build-fuzz)"
fuzzing=$(scripts/run-fuzzers.sh 2>&1)
fuzz_status=$?
echo "$fuzzing"
((fuzz_status == 0)) || verdict_failed "a fuzzer failed (see above)"
passed+=("$(grep -c ': clean' <<<"$fuzzing") fuzzers")

summary=$(printf '%s, ' "${passed[@]}")
echo "check.sh: all passed in $(elapsed "$started"): ${summary%, }"
