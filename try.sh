#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the desk and the virtual command interface and starts both, wired to each other, in
# tmux: press keys on the desk and watch the simulated layout act. Both end with the desk (F10).
# Arguments go to stellpult-sim (see stellpult-sim --help), but --layout FILE goes to both, so
# that desk and simulator drive the station of that file; relative paths mean the caller's folder. Inside tmux the two open as a new window of the tmux already running, whose
# prefix key then works as always; elsewhere they get a tmux of their own.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/ensure-packages.sh"
"$top/scripts/build-desk.sh" stellpult stellpult-sim

station=()
sim_args=()
while (($#)); do
  case $1 in
    --layout) station=(--layout "${2:?--layout needs a file}"); shift 2 ;;
    --layout=*) station=(--layout "${1#--layout=}"); shift ;;
    *) sim_args+=("$1"); shift ;;
  esac
done
# A faulty layout is said here; in tmux the desk would end before it could be read.
if ((${#station[@]})); then
  "$top/build/stellpult" --check-layout "${station[1]}" >/dev/null || exit 2
fi
# Made only now, so that a refusal above leaves nothing behind; the trap below removes it.
work=$(mktemp -d "${TMPDIR:-/tmp}/stellpult-try.XXXXXX")
link="$work/interface"
socket="$work/tmux.sock"
sim=$(printf '%q ' "$top/build/stellpult-sim" --link "$link" "${station[@]}" "${sim_args[@]}")
desk=$(printf '%q ' "$top/build/stellpult" --interface "$link" "${station[@]}")

if [ -n "${TMUX:-}" ]; then
  run() { tmux "$@"; }
  session=$(tmux display-message -p '#{session_id}')
  # The new windows get the size of this one.
  columns=$(tmux display-message -p '#{window_width}')
  lines=$(tmux display-message -p '#{window_height}')
  case $(tmux display-message -p '#{status}') in
    off) status_rows=0 ;;
    on) status_rows=1 ;;
    *) status_rows=$(tmux display-message -p '#{status}') ;;
  esac
else
  run() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
  session=try
  columns=$(tput cols 2>/dev/null || echo 80)
  lines=$(tput lines 2>/dev/null || echo 25)
fi
# A tmux of our own goes with the work folder; the one already running stays.
trap '[ -n "${TMUX:-}" ] || run kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# Each program needs 80 x 25 cells: side by side, one above the other, or in two windows.
if ((columns >= 161)); then
  layout=side-by-side
  rows_needed=25
elif ((lines >= 51)); then
  layout=stacked
  rows_needed=51
else
  layout=windows
  rows_needed=25
fi
# A status line takes a row: with 80 x 24 left, the desk would drop every ordinary key.
restore_status=
if [ -n "${TMUX:-}" ] && ((lines < rows_needed && lines + status_rows >= rows_needed)); then
  echo "This tmux session's status line is off while the desk runs: it needs 25 rows."
  previous=$(tmux show-options -qv -t "$session" status)
  if [ -n "$previous" ]; then
    restore_status="tmux set-option -t '$session' status $previous"
  else
    restore_status="tmux set-option -u -t '$session' status"
  fi
  tmux set-option -t "$session" status off
  lines=$((lines + status_rows))
elif [ -z "${TMUX:-}" ]; then
  # Our own tmux shows a status line only where a row is to spare.
  status=off
  ((lines - 1 >= rows_needed)) && status=on
  cat >"$work/tmux.conf" <<CONF
set -g status $status
set -g escape-time 25
set -g default-terminal tmux-256color
CONF
fi
((lines >= 25)) || echo "Only $lines rows: the desk needs 25 and drops ordinary keys until it has them." >&2

# The panes start in the caller's folder, so that relative paths among the arguments hold.
if [ -n "${TMUX:-}" ]; then
  sim_window=$(run new-window -t "$session:" -P -F '#{window_id}' -c "$PWD" -n sim "$sim")
else
  window_lines=$lines
  [ "$status" = on ] && window_lines=$((lines - 1))
  # The window as it will be once attached, so tmux need not shrink a pane below 25 rows then.
  run new-session -d -s "$session" -n sim -x "$columns" -y "$window_lines" -c "$PWD" "$sim"
  sim_window=try:sim
fi
for _ in $(seq 100); do [ -L "$link" ] && break; sleep 0.05; done
[ -L "$link" ] || {
  echo "stellpult-sim did not start" >&2
  run kill-window -t "$sim_window" 2>/dev/null || true
  exit 1
}

# Ending the desk ends what try.sh opened; the simulator then ends on its hang-up.
if [ -n "${TMUX:-}" ]; then
  end_all="tmux kill-window -t $sim_window"
else
  end_all="tmux -S $(printf '%q' "$socket") kill-session -t try"
fi
[ -n "$restore_status" ] && end_all="$restore_status; $end_all"
case $layout in
  side-by-side) run split-window -h -b -t "$sim_window" -l 80 -c "$PWD" "$desk; $end_all" ;;
  stacked) run split-window -v -b -t "$sim_window" -l 25 -c "$PWD" "$desk; $end_all" ;;
  windows)
    run new-window -t "$session:" -n desk -c "$PWD" "$desk; $end_all"
    echo "The terminal is too small for two desks: the simulator is in the window behind"
    echo "the desk (the prefix key, Ctrl-b, then n switches; 161 columns show both)."
    [ -n "${TMUX:-}" ] || sleep 2
    ;;
esac

if [ -n "${TMUX:-}" ]; then
  # The simulator's link and the work folder must outlive this script: wait for the desk.
  while tmux list-windows -a -F '#{window_id}' 2>/dev/null | grep -qx "$sim_window"; do sleep 1; done
else
  TMUX= run attach -t try
fi
