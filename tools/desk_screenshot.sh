#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the desk with ./desk.sh in a private tmux server at 80x25, as a newcomer would, captures
# the pane with its colours and photographs the capture with headless Chromium.
# Usage: tools/desk_screenshot.sh [out.png]   (default docs/desk.png; needs tmux and chromium)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/screenshot_lib.sh"

out=$(realpath -m "${1:-$top/docs/desk.png}")
screenshot_init desk-screenshot
tmux_ new-session -d -x 80 -y 25 -s desk -c "$top" ./desk.sh
settle desk "Richtung Kronsdorf" 300  # desk.sh builds first

mkdir -p "$(dirname "$out")"
photograph "$work/desk.ansi" "$out"
echo "$out"
