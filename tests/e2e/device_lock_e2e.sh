#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two desks on one device would each undo the other's emergency halt. The second desk is
# refused before it sends anything, and says why; on its way out it leaves the first desk's
# hold on the device as it was, and the first desk keeps the device through every F2. A desk
# killed outright can leave the device locked: the next one says what clears it. Root is not
# kept out by the exclusive mode, so the desks run as an unprivileged user where that matters.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

user=nobody
if [ "$(id -u)" != 0 ] || ! command -v runuser > /dev/null || ! id "$user" > /dev/null 2>&1 ||
  ! runuser -u "$user" -- "$E2E_DESK" --version > /dev/null 2>&1; then
  echo "SKIP: needs root, runuser and a user $user who can run $E2E_DESK"
  exit 77
fi
chmod 755 "$E2E_DIR"

# as_user COMMAND...: COMMAND as the unprivileged user.
as_user() { runuser -u "$user" -- "$@"; }
# Opening the device as another program would, without any lock: refused while a desk has it.
others_kept_out() { ! as_user sh -c 'exec 3<> "$1"' sh "$E2E_LINE" 2> /dev/null; }

# second_desk NAME [runuser -u USER --]: runs a desk in session NAME; its status and stderr in
# $E2E_DIR/NAME.status and NAME.err.
second_desk() {
  local name=$1
  shift
  rm -f "$E2E_DIR/$name.status" "$E2E_DIR/$name.err"
  printf '%s--interface %q 2> %q\necho $? > %q\n' "$(printf '%q ' "$@" "$E2E_DESK")" \
    "$E2E_LINE" "$E2E_DIR/$name.err" "$E2E_DIR/$name.status" > "$E2E_DIR/$name.sh"
  e2e_tmux new-session -d -x 80 -y 25 -s "$name" "sh $E2E_DIR/$name.sh"
}
# Refused before its terminal is set up: it ends by itself, with no desk and no key prompt.
refused() {
  local name=$1
  e2e_wait_until "the $name desk to end" test -s "$E2E_DIR/$name.status"
  if e2e_tmux capture-pane -p -t "$name" | grep -qE "Beliebige Taste|Bahnhof"; then
    e2e_fail "the $name desk drew its desk or its key prompt"
  fi
  [ "$(cat "$E2E_DIR/$name.status")" = 68 ] ||
    e2e_fail "the $name desk ended with $(cat "$E2E_DIR/$name.status"), not 68"
  e2e_tmux kill-session -t "$name"
}

e2e_start_line
chown "$user" "$E2E_LINE"
real_desk=$E2E_DESK
E2E_DESK=runuser
e2e_start_desk -u "$user" -- "$real_desk" --interface "$E2E_LINE"
E2E_DESK=$real_desk
e2e_wait_until "GO twice from the first desk" e2e_line_bytes_are "96 96 96 96"
others_kept_out || e2e_fail "another program opened the device beside the first desk"

# A second desk run by root gets past the exclusive mode but not the lock.
second_desk root
refused root
grep -q "in use" "$E2E_DIR/root.err" ||
  e2e_fail "the second desk's stderr does not say the device is in use: $(cat "$E2E_DIR/root.err")"
others_kept_out || e2e_fail "the refused desk opened the device to others on its way out"
[ "$(e2e_line_bytes)" = "96 96 96 96" ] || e2e_fail "the second desk sent something"

# The first desk still has the line, and keeps it through F2's reset: nobody gets in meanwhile.
e2e_send_keys F1
e2e_wait_until "STOP from the first desk" e2e_line_bytes_are "96 96 96 96 97 97"
as_user sh -c 'while [ ! -e "$2" ]; do (exec 3<> "$1") 2> /dev/null && echo in; done' sh \
  "$E2E_LINE" "$E2E_DIR/presses.done" > "$E2E_DIR/got-in" &
prober=$!
expected="96 96 96 96 97 97"
for _ in $(seq 20); do
  e2e_send_keys F2
  expected="$expected 96 96"
  e2e_wait_until "GO after F2" e2e_line_bytes_are "$expected"
done
touch "$E2E_DIR/presses.done"
wait "$prober" || true
[ ! -s "$E2E_DIR/got-in" ] || e2e_fail "another program opened the device during F2's reset"

# Killed outright while the other side keeps the device open: the exclusive mode stays, and the
# next desk says what clears it.
# The pane runs sh, which runs runuser, which runs the desk.
desk_pid() {
  local pid
  pid=$(e2e_tmux display-message -p -t desk '#{pane_pid}')
  while [ -n "$pid" ] && [ "$(ps -o comm= -p "$pid")" != stellpult ]; do
    pid=$(pgrep -P "$pid" | head -n 1)
  done
  echo "$pid"
}
pid=$(desk_pid)
[ -n "$pid" ] || e2e_fail "the first desk's process is not found"
kill -s KILL "$pid"
e2e_wait_until "the first desk to be gone" e2e_has_ended
e2e_tmux kill-session -t desk
second_desk next runuser -u "$user" --
refused next
grep -q "killed" "$E2E_DIR/next.err" && grep -q "restarting the simulator or replugging" \
  "$E2E_DIR/next.err" || e2e_fail "the refusal does not say what clears the lock: $(cat "$E2E_DIR/next.err")"
echo "PASS: a second desk is refused and leaves the first one's hold; F2 keeps the device; a killed desk's lock is explained"
