# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the screenshot tools, which source it: a private tmux server and work directory,
# removed on exit, and the step from a pane captured with its colours to a PNG.
#
#   here, top              the tools directory and the top of the tree
#   screenshot_init NAME   sets work (a fresh directory) and socket (a tmux socket inside it)
#   tmux_ ARGS...          tmux on that socket, without the user's configuration
#   settle SESSION TEXT SECONDS
#                          polls until the pane of SESSION shows TEXT and has settled (two
#                          captures alike), within SECONDS; writes the capture, with its colours,
#                          to $work/SESSION.ansi
#   photograph ANSI PNG    renders the capture in the file ANSI, 80 x 25 cells, as PNG

here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
top=$(dirname "$here")

screenshot_init() {
  work=$(mktemp -d)
  socket="$work/tmux.sock"
  trap screenshot_cleanup EXIT
  export LANG="${LANG:-C.UTF-8}"
}

screenshot_cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}

tmux_() { tmux -S "$socket" -f /dev/null "$@"; }

settle() {
  local session=$1 text=$2 limit=$3 deadline previous="" current
  deadline=$((SECONDS + limit))
  while :; do
    # -N keeps the blanks at the ends of rows, which carry the background.
    current=$(tmux_ capture-pane -p -e -N -t "$session")
    if [[ "$current" == *"$text"* && "$current" == "$previous" ]]; then break; fi
    if ((SECONDS > deadline)); then
      echo "$session did not show '$text' within $limit s" >&2
      exit 1
    fi
    previous=$current
    sleep 0.3
  done
  printf '%s\n' "$current" > "$work/$session.ansi"
}

photograph() {
  local html="${1%.ansi}.html" sandbox=()
  python3 "$here/ansi_to_html.py" < "$1" > "$html"
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
  chromium --headless --disable-gpu "${sandbox[@]}" --disable-background-networking \
    --no-first-run --hide-scrollbars --window-size=984,599 --screenshot="$2" "file://$html" \
    2>/dev/null
}
