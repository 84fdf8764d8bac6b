#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the given targets (default: stellpult) into build/ for ./desk.sh, ./try.sh and the
# screenshot tools. The folder is configured once, when it is made, so that a later run never
# switches it to another build type (a full rebuild each time); the tests are left out, they
# have build folders of their own in ./check.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(stellpult)

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
if [ -x "$build/stellpult" ]; then
  echo "Building ${targets[*]} ..." >&2
else
  echo "Building ${targets[*]} for the first time, this takes a minute ..." >&2
fi
# The compiler's output only when it has something to say: a warning or an error.
if ! cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >"$build/last-build.log" 2>&1; then
  grep -v '^\[ *[0-9]*%\]' "$build/last-build.log" >&2 || true
  echo "The build failed; the whole log is in $build/last-build.log" >&2
  exit 1
fi
grep -iq 'warning' "$build/last-build.log" && grep -v '^\[ *[0-9]*%\]' "$build/last-build.log" >&2
exit 0
