#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs the desk and the simulator's view as ./try.sh shows them, after the keys
# X X V 1 7 A F: both run in a private tmux server at 80x25, the desk wired to the simulator.
# Usage: tools/try_screenshot.sh [out-directory]   (default docs/; needs tmux and chromium)
# Writes try-desk.png and try-sim.png.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/screenshot_lib.sh"

out=$(realpath -m "${1:-$top/docs}")
screenshot_init try-screenshot
"$top/scripts/build-desk.sh" stellpult stellpult-sim
tmux_ new-session -d -x 80 -y 25 -s sim "$top/build/stellpult-sim" --link "$work/interface"
for _ in $(seq 100); do [ -L "$work/interface" ] && break; sleep 0.05; done
tmux_ new-session -d -x 80 -y 25 -s desk "$top/build/stellpult" --interface "$work/interface"

settle desk "Richtung Kronsdorf" 30
tmux_ send-keys -t desk X X V 1 7 A F
settle sim "decoder 10 F1+" 30
settle desk "Richtung Kronsdorf" 30

mkdir -p "$out"
for name in desk sim; do
  photograph "$work/$name.ansi" "$out/try-$name.png"
  echo "$out/try-$name.png"
done
