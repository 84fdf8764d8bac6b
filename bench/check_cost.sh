#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what ./check.sh costs from a fresh clone of this tree's last commit: its processor time
# (user and system, the figure the goal is set in: at most 1080 s) and its wall time, one figure
# a line, then check.sh's own verdict. The clone is made in a scratch folder and removed
# afterwards. On a shared machine the processor time varies less than the wall time; to compare
# two commits, run their clones at the same time.
# Usage: bench/check_cost.sh [CPUS]   (CPUS for taskset, such as 0,1 for two cores)
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${1:-}
scratch=$(mktemp -d /tmp/check_cost.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
git clone -q . "$scratch/clone"
pinned=()
[ -z "$cpus" ] || pinned=(taskset -c "$cpus")
status=0
/usr/bin/time -f '%U %S %e' -o "$scratch/time" "${pinned[@]}" "$scratch/clone/check.sh" \
  >"$scratch/check.log" 2>&1 || status=$?
# A failed run puts its exit status on a line of its own before the figures.
read -r user system wall < <(tail -1 "$scratch/time")
echo "check.user: $user s"
echo "check.system: $system s"
echo "check.processor: $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.1f", u + s }') s"
echo "check.wall: $wall s"
tail -1 "$scratch/check.log"
exit "$status"
