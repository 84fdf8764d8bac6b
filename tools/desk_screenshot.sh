#!/usr/bin/env bash
# Starts the desk in a private tmux server at 80x25, captures the pane with its colours and
# photographs the capture with headless Chromium.
# Usage: tools/desk_screenshot.sh path/to/stellpult [out.png]   (needs tmux and chromium)
set -euo pipefail

binary=$(realpath "$1")
out=$(realpath -m "${2:-docs/desk.png}")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
socket="desk-screenshot-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export LANG="${LANG:-C.UTF-8}"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "$binary"

# Poll until the desk is drawn and the screen has settled (two captures alike).
capture() { tmux -L "$socket" capture-pane -p -e -t 0; }
deadline=$((SECONDS + 20))
previous=""
while :; do
  current=$(capture)
  if [[ "$current" == *"Richtung Kronsdorf"* && "$current" == "$previous" ]]; then break; fi
  if ((SECONDS > deadline)); then
    echo "the desk did not come up within 20 s" >&2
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
