#!/usr/bin/env bash
# Builds the desk and the virtual command interface and starts both, wired to each other, in a
# tmux session of their own: press keys on the desk and watch the simulated layout act. The
# session ends with the desk (F10). Arguments go to stellpult-sim (see stellpult-sim --help);
# --layout FILE goes to both, so that desk and simulator drive the station of that file.
set -euo pipefail
invoked_from=$PWD
cd "$(dirname "$0")"
scripts/ensure-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target stellpult stellpult-sim >/dev/null

socket="stellpult-try-$$"
work=$(mktemp -d "${TMPDIR:-/tmp}/stellpult-try.XXXXXX")
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
link="$work/interface"
columns=$(tput cols 2>/dev/null || echo 80)
lines=$(tput lines 2>/dev/null || echo 25)

# Each program needs 80 x 25 cells: side by side, one above the other, or in two windows.
if ((columns >= 161)); then
  layout=side-by-side
elif ((lines >= 51)); then
  layout=stacked
else
  layout=windows
fi
# A status line takes a row, which only a terminal with one to spare can give.
status=off
rows_needed=26
[ "$layout" = stacked ] && rows_needed=52
((lines >= rows_needed)) && status=on
cat > "$work/tmux.conf" <<CONF
set -g status $status
set -g escape-time 25
set -g default-terminal tmux-256color
CONF

station=()
sim_args=()
# A layout file named relative to where try.sh was started.
station_file() { (cd "$invoked_from" && realpath -m -- "$1"); }
while (($#)); do
  case $1 in
    --layout) station=(--layout "$(station_file "${2:?--layout needs a file}")"); shift 2 ;;
    --layout=*) station=(--layout "$(station_file "${1#--layout=}")"); shift ;;
    *) sim_args+=("$1"); shift ;;
  esac
done
# A faulty layout is said here; in the session the desk would end before it could be read.
if ((${#station[@]})); then
  build/stellpult --check-layout "${station[1]}" >/dev/null || exit 2
fi

sim=$(printf '%q ' "$PWD/build/stellpult-sim" --link "$link" "${station[@]}" "${sim_args[@]}")
desk=$(printf '%q ' "$PWD/build/stellpult" --interface "$link" "${station[@]}")
run() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }

# The window as it will be once attached, so tmux need not shrink a pane below 25 rows then.
window_lines=$lines
[ "$status" = on ] && window_lines=$((lines - 1))
run new-session -d -s try -n sim -x "$columns" -y "$window_lines" "$sim"
for _ in $(seq 100); do [ -L "$link" ] && break; sleep 0.05; done
[ -L "$link" ] || { echo "stellpult-sim did not start" >&2; exit 1; }
# Ending the desk ends the session; the simulator then ends on its hang-up.
desk_then_end="$desk; tmux -L $socket kill-session -t try"
case $layout in
  side-by-side) run split-window -h -b -t try:sim -l 80 "$desk_then_end" ;;
  stacked) run split-window -v -b -t try:sim -l 25 "$desk_then_end" ;;
  windows)
    run new-window -t try -n desk "$desk_then_end"
    echo "Your terminal is smaller than two desks: the simulator is in the window behind the"
    echo "desk; Ctrl-b n switches between them. (161 columns show both side by side.)"
    sleep 2
    ;;
esac
TMUX= run attach -t try
