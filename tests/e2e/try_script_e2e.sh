#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./try.sh refuses a faulty layout file before it starts anything, and leaves nothing behind:
# no work folder in TMPDIR, no tmux server. The script runs from a copy of the repository's top
# whose build steps are stand-ins, so that the test builds nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

top="$E2E_DIR/repo"
mkdir -p "$top/scripts" "$top/build" "$E2E_DIR/tmp"
cp "$E2E_LIB/../../try.sh" "$top/"
for step in ensure-packages.sh build-desk.sh; do printf '#!/bin/sh\nexit 0\n' > "$top/scripts/$step"; done
chmod +x "$top/scripts/"*.sh
ln -s "$E2E_DESK" "$top/build/stellpult"

"$E2E_DESK" --print-layout | sed 's/^Q = 5$/Q = 81/' > "$E2E_DIR/bad.toml"
status=0
(cd "$E2E_DIR" && TMPDIR="$E2E_DIR/tmp" TMUX= bash "$top/try.sh" --layout bad.toml) \
  > "$E2E_DIR/out" 2> "$E2E_DIR/err" || status=$?
[ "$status" = 2 ] || e2e_fail "exit status $status for a faulty layout, not 2: $(cat "$E2E_DIR/err")"
grep -q "^stellpult: bad.toml:[0-9]*:[0-9]*: Q 81 is out of range" "$E2E_DIR/err" ||
  e2e_fail "the layout's error is not said: $(cat "$E2E_DIR/err")"
left=$(ls -A "$E2E_DIR/tmp")
[ -z "$left" ] || e2e_fail "try.sh left behind: $left"
echo "PASS: try.sh refuses a faulty layout and leaves nothing behind"
