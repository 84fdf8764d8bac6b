#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Replacing a stale device link of an earlier run touches no other name beside it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1

ln -s /dev/pts/999999 "$SIM_LINK"
for name in "$SIM_LINK.new" "$SIM_LINK.tmp"; do echo "someone's notes" > "$name"; done
replaced() { [[ "$(readlink "$SIM_LINK")" == /dev/pts/* && "$(readlink "$SIM_LINK")" != */999999 ]]; }
sim_start
e2e_wait_until "the stale link replaced" replaced
sim_stop
[ ! -e "$SIM_LINK" ] || e2e_fail "the device link is left behind"
for name in "$SIM_LINK.new" "$SIM_LINK.tmp"; do
  [ "$(cat "$name" 2> /dev/null)" = "someone's notes" ] || e2e_fail "$name was touched"
done
[ "$(find "$E2E_DIR" -name 'interface*' | wc -l)" = 2 ] ||
  e2e_fail "names left beside the link: $(ls "$E2E_DIR")"
echo "PASS: a stale device link is replaced without touching any other file"
