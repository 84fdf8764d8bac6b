# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for end-to-end tests that drive the real desk in tmux at 80 x 25.
#
# A test script sources this file and calls e2e_init with its own arguments: the stellpult
# binary and the pty_recorder tool (CMake passes both). Every wait polls with a deadline;
# nothing sleeps for a fixed time. Rows and columns count from 1, as on the desk.
#
#   e2e_init "$@"                  fresh tmux server and work directory, removed on exit
#                                  (a third argument, stellpult-sim, is for the scripts that
#                                  use it)
#   e2e_start_line                 a recorded pseudo-terminal as the interface; sets E2E_LINE;
#                                  with E2E_LINE_COOKED=1 it is left cooked, as a bridge's is
#   e2e_stop_line                  ends the recorder and forgets its bytes
#   e2e_unplug LINK                as e2e_stop_line, and LINK goes as well, as a by-id name does
#                                  when its adapter is pulled (a desk that opens it again must
#                                  not find another test's pseudo-terminal behind the old name)
#   e2e_start_line_at LINK         as e2e_start_line, with LINK pointing at the pseudo-terminal
#   e2e_start_desk ARGS...         runs the desk with ARGS in an 80 x 25 pane; E2E_ENV (e.g.
#                                  "TERM=vt100") goes into its environment, E2E_ROWS and
#                                  E2E_COLS set the pane's size, E2E_STDERR names a file for its
#                                  stderr
#   e2e_wait_until WHAT CMD...     polls CMD until it succeeds; fails the test with WHAT
#   e2e_send_keys KEY...           tmux key names: F1, Enter, q ...
#   e2e_text ROW COL LEN           the glyphs of LEN cells
#   e2e_colours ROW COL            "FG BG" of one cell as desk colour numbers (0-15), or "-"
#                                  for the terminal's own colour
#   e2e_reversed ROW COL           true when the cell is shown in reverse video
#   e2e_line_bytes                 the bytes recorded on the line, as "96 96 97 97"; what a desk
#                                  wrote just before it ended may still be on its way, so its
#                                  last bytes are waited for (e2e_line_bytes_are ...)
#   e2e_exit_status                the desk's exit status, once it has ended (else empty)
#   e2e_terminal_restored          true when the desk left the terminal as it found it: line
#                                  editing and echo on, the normal screen shown
#   e2e_reap PID                   PID is killed at the end of the test if it still runs (a
#                                  desk that outlived its terminal)
#
# A script whose requirement is missing exits 77, which CTest counts as skipped.

set -euo pipefail
export LC_ALL=C.UTF-8

# Generous, for a loaded machine and the sanitizer build: a test that passes never waits it out.
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
E2E_LIB=$(dirname "${BASH_SOURCE[0]}")

e2e_init() {
  E2E_DESK=${1:?usage: script STELLPULT PTY_RECORDER}
  E2E_RECORDER=${2:?usage: script STELLPULT PTY_RECORDER}
  if ! command -v tmux > /dev/null; then
    echo "SKIP: tmux is not installed (Debian package tmux); the end-to-end tests need it"
    exit 77
  fi
  # A desk that dies of a signal, as some scripts make it, leaves no core file in the folder
  # the tests run in.
  ulimit -c 0
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/stellpult-e2e.XXXXXX")
  E2E_SOCKET="$E2E_DIR/tmux.sock"
  E2E_RECORDER_PID=
  E2E_LINE=
  E2E_REAPED=()
  trap e2e_cleanup EXIT
  # No status line (it would take a row from the pane); keep the pane after the desk ends.
  cat > "$E2E_DIR/tmux.conf" << 'CONF'
set -g default-terminal tmux-256color
set -g status off
set -g remain-on-exit on
CONF
}

e2e_cleanup() {
  local status=$?
  # The desks must be gone before their line is: a desk that outlives it tries the name again,
  # and by then the pseudo-terminal's number may belong to another test running beside this one.
  local panes
  panes=$(e2e_pane_processes)
  tmux -S "$E2E_SOCKET" kill-server 2> /dev/null || true
  local pid
  for pid in "${E2E_REAPED[@]}"; do e2e_kill_if_running "$pid"; done
  # shellcheck disable=SC2086
  e2e_wait_for_exit $panes
  if [ -n "$E2E_RECORDER_PID" ]; then
    kill "$E2E_RECORDER_PID" 2> /dev/null || true
    wait "$E2E_RECORDER_PID" 2> /dev/null || true
  fi
  rm -rf "$E2E_DIR"
  exit "$status"
}

# PIDS and every process below them.
e2e_process_tree() {
  local pid
  for pid in "$@"; do
    echo "$pid"
    # shellcheck disable=SC2046
    e2e_process_tree $(pgrep -P "$pid")
  done
}

# Every process in the panes, down to the desks started from their shells.
e2e_pane_processes() {
  # shellcheck disable=SC2046
  e2e_process_tree $(tmux -S "$E2E_SOCKET" list-panes -a -F '#{pane_pid}' 2> /dev/null)
}

# Waits a generous while for PIDS to end (a desk ends on the hang-up of its terminal), then
# kills what is left.
e2e_wait_for_exit() {
  local deadline=$((SECONDS + 10)) pid
  for pid in "$@"; do
    while kill -0 "$pid" 2> /dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
    e2e_kill_if_running "$pid"
  done
}

# These are no children of the script, so nothing holds their numbers once they have ended: with
# the tests side by side the kernel soon hands a number out again, and a blind kill would end
# another test's desk.
e2e_kill_if_running() {
  if kill -0 "$1" 2> /dev/null; then kill -s KILL "$1" 2> /dev/null || true; fi
}

e2e_tmux() { tmux -S "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" "$@"; }

e2e_fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  e2e_tmux capture-pane -p -t desk >&2 2> /dev/null || true
  echo "--- line bytes: $(e2e_line_bytes)" >&2
  exit 1
}

# e2e_wait_until WHAT CMD...: runs CMD until it succeeds, at most E2E_TIMEOUT seconds. Counted
# in microseconds: whole seconds would cut a short bound by up to one second.
e2e_wait_until() {
  local what=$1
  shift
  local deadline=$((${EPOCHREALTIME/./} + E2E_TIMEOUT * 1000000))
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || e2e_fail "timed out waiting for: $what"
    sleep 0.05
  done
}

e2e_start_line() {
  local modes=()
  [ -z "${E2E_LINE_COOKED:-}" ] || modes=(--cooked)
  "$E2E_RECORDER" "$E2E_DIR/line" "${modes[@]}" > "$E2E_DIR/recorder.out" &
  E2E_RECORDER_PID=$!
  e2e_wait_until "the recorder's pseudo-terminal" test -s "$E2E_DIR/recorder.out"
  E2E_LINE=$(head -n 1 "$E2E_DIR/recorder.out")
}

# A device name that outlives the line, like /dev/serial/by-id/...: a new line behind the same
# name stands for the adapter plugged in again.
e2e_start_line_at() {
  e2e_start_line
  ln -sfn "$E2E_LINE" "$1"
}

# Ends the recorder and forgets what it recorded, so a script can start a fresh line.
e2e_stop_line() {
  [ -n "$E2E_RECORDER_PID" ] || return 0
  kill "$E2E_RECORDER_PID" 2> /dev/null || true
  wait "$E2E_RECORDER_PID" 2> /dev/null || true
  E2E_RECORDER_PID=
  rm -f "$E2E_DIR/line" "$E2E_DIR/recorder.out"
}

# The name goes first: were the line gone before it, a desk trying the name again could find the
# next pseudo-terminal given that number, often another test's running beside this one.
e2e_unplug() {
  rm -f "$1"
  e2e_stop_line
}

e2e_start_desk() {
  local command
  rm -f "$E2E_DIR/status"
  command=$(printf '%q ' "$E2E_DESK" "$@")
  [ -z "${E2E_ENV:-}" ] || command="env $E2E_ENV $command"
  [ -z "${E2E_STDERR:-}" ] || command="$command 2> $(printf '%q' "$E2E_STDERR")"
  # The terminal settings the desk leaves behind are kept, so a test can check they are restored.
  printf '%s\nstatus=$?\nstty -a > %q 2>&1\necho $status > %q\n' "$command" \
    "$E2E_DIR/stty" "$E2E_DIR/status" > "$E2E_DIR/run.sh"
  e2e_tmux new-session -d -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" -s desk "sh $E2E_DIR/run.sh"
}

e2e_reap() { E2E_REAPED+=("$1"); }

e2e_send_keys() { e2e_tmux send-keys -t desk "$@"; }

# The glyphs of LEN cells from ROW, COL; cells past the end of what tmux reports are blanks.
e2e_text() {
  local row=$1 col=$2 len=$3 line
  line=$(e2e_tmux capture-pane -p -N -t desk | sed -n "${row}p")
  line="$line$(printf '%*s' 80 '')"
  printf '%s' "${line:col-1:len}"
}

# Colours of one cell, read from the escape sequences tmux reports for the pane. The state
# carries over from line to line, as tmux writes only the changes.
e2e_colours() {
  e2e_tmux capture-pane -p -e -N -t desk | perl "$E2E_LIB/cells.pl" "$1" "$1" |
    awk -v column="$2" '$2 == column { print $3, $4; found = 1 } END { if (!found) print "- -" }'
}

# True when one cell is shown in reverse video.
e2e_reversed() {
  e2e_tmux capture-pane -p -e -N -t desk | perl "$E2E_LIB/cells.pl" "$1" "$1" video |
    awk -v column="$2" '$2 == column && $3 == "reverse" { found = 1 } END { exit !found }'
}

e2e_line_bytes() {
  [ -n "${E2E_DIR:-}" ] && [ -f "$E2E_DIR/line" ] || return 0
  paste -s -d ' ' "$E2E_DIR/line"
}

e2e_exit_status() { cat "$E2E_DIR/status" 2> /dev/null || true; }

e2e_terminal_restored() {
  local on='(^|[[:space:]])%s([[:space:]]|;|$)'
  # shellcheck disable=SC2059
  grep -qE "$(printf "$on" icanon)" "$E2E_DIR/stty" &&
    grep -qE "$(printf "$on" echo)" "$E2E_DIR/stty" &&
    [ "$(e2e_tmux display-message -p -t desk '#{alternate_on}')" = 0 ]
}

# Predicates for e2e_wait_until.
e2e_text_is() { [ "$(e2e_text "$1" "$2" "${#3}")" = "$3" ]; }
e2e_line_bytes_are() { [ "$(e2e_line_bytes)" = "$1" ]; }
e2e_has_ended() { [ -s "$E2E_DIR/status" ]; }
e2e_line_bytes_start() { [[ "$(e2e_line_bytes)" == "$1"* ]]; }
e2e_line_bytes_are_one_of() {
  local bytes want
  bytes=$(e2e_line_bytes)
  for want in "$@"; do [ "$bytes" = "$want" ] && return 0; done
  return 1
}
