#!/usr/bin/env bash
# Starts the desk with ./desk.sh in a private tmux server at 80x25, as a newcomer would, captures
# the pane with its colours and photographs the capture with headless Chromium.
# Usage: tools/desk_screenshot.sh [out.png]   (default docs/desk.png; needs tmux and chromium)
set -euo pipefail

here=$(dirname "$(realpath "$0")")
top=$(dirname "$here")
out=$(realpath -m "${1:-$top/docs/desk.png}")
work=$(mktemp -d)
socket="desk-screenshot-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export LANG="${LANG:-C.UTF-8}"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$top" ./desk.sh

# Poll until the desk is drawn and the screen has settled (two captures alike).
capture() { tmux -L "$socket" capture-pane -p -e -t 0; }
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

python3 "$here/ansi_to_html.py" < "$work/desk.ansi" > "$work/desk.html"
mkdir -p "$(dirname "$out")"
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium --headless --disable-gpu "${sandbox[@]}" --disable-background-networking --no-first-run \
  --hide-scrollbars --window-size=984,599 --screenshot="$out" "file://$work/desk.html" \
  2>/dev/null
echo "$out"
