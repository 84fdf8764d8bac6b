#!/usr/bin/env bash
# Starts the desk with ./desk.sh in a private tmux server at 80x25, as a newcomer would, captures
# the pane with its colours and photographs the capture with headless Chromium.
# Usage: tools/desk_screenshot.sh [out.png]   (default docs/desk.png; needs tmux and chromium)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/screenshot_lib.sh"

out=$(realpath -m "${1:-$top/docs/desk.png}")
screenshot_init desk-screenshot
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$top" ./desk.sh

# Poll until the desk is drawn and the screen has settled (two captures alike).
capture() { tmux -S "$socket" capture-pane -p -e -t 0; }
deadline=$((SECONDS + 300))  # desk.sh builds first
previous=""
while :; do
  current=$(capture)
  if [[ "$current" == *"Richtung Kronsdorf"* && "$current" == "$previous" ]]; then break; fi
  if ((SECONDS > deadline)); then
    echo "the desk did not come up within 300 s" >&2
    exit 1
  fi
  previous=$current
  sleep 0.3
done
printf '%s\n' "$current" > "$work/desk.ansi"

mkdir -p "$(dirname "$out")"
photograph "$work/desk.ansi" "$out"
echo "$out"
