#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --state FILE, file by file, each with its outcome: a missing FILE is made at the first command,
# the desk's own is taken over, and another station's, another program's, one cut short, one too
# large, a FIFO and a folder are refused with status 2 before anything is drawn, each left as it
# was; a second desk on a FILE that a desk keeps is refused with status 68, naming the first;
# --check-layout and --print-layout refuse --state as a usage error.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"

LAYOUTS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../layouts" && pwd)"
STATE="$E2E_DIR/desk.state"
ERR="$E2E_DIR/desk.err"

notice_says() { [[ "$(e2e_text 17 21 40)$(e2e_text 18 21 40)" == *"$1"* ]]; }
run_desk() {
  e2e_tmux kill-session -t desk 2> /dev/null || true
  E2E_STDERR="$ERR" e2e_start_desk "$@"
}
end_desk() {
  e2e_send_keys F10
  e2e_wait_until "the desk to end" e2e_has_ended
}

# Missing: the desk starts, makes nothing without a command, and the file at the first one.
run_desk --state "$STATE"
e2e_wait_until "the new file's notice" notice_says "Noch keine Stellungen gemerkt"
end_desk
[ ! -e "$STATE" ] || e2e_fail "a state file was made without a command"
run_desk --state "$STATE"
e2e_wait_until "the desk" notice_says "Noch keine Stellungen gemerkt"
e2e_send_keys 1
e2e_wait_until "the state file" test -s "$STATE"
end_desk
# The desk's own: taken over.
run_desk --state "$STATE"
e2e_wait_until "the file's notice" notice_says "übernommen: 1   leer: 6"
[ "$(e2e_text 5 23 1)" = "║" ] || e2e_fail "turnout 1 is not drawn diverging"
# A second desk on the same FILE while the first runs: 68, the first named.
first=$(ps -o pid= --ppid "$(e2e_tmux display -p -t desk '#{pane_pid}')" | tr -d ' ')
e2e_tmux new-session -d -x 80 -y 25 -s second \
  "$(printf '%q ' "$E2E_DESK" --state "$STATE") 2> $(printf '%q' "$E2E_DIR/second.err"); echo \$? > $(printf '%q' "$E2E_DIR/second.status")"
e2e_wait_until "the second desk to end" test -s "$E2E_DIR/second.status"
status=$(cat "$E2E_DIR/second.status")
[ "$status" = 68 ] || e2e_fail "a second desk on the file: status $status, $(cat "$E2E_DIR/second.err")"
grep -qF "is in use by another desk (process $first)" "$E2E_DIR/second.err" ||
  e2e_fail "the second desk did not name the first: $(cat "$E2E_DIR/second.err")"
end_desk

# The refused, each with status 2 before anything is drawn, and left exactly as it was.
mkfifo "$E2E_DIR/fifo"
mkdir "$E2E_DIR/folder"
printf '[[area]]\nname = "Talheim"\n' > "$E2E_DIR/other-program"
head -c 200 "$STATE" > "$E2E_DIR/cut"
head -c 70000 /dev/zero | tr '\0' '#' > "$E2E_DIR/large"
cp "$STATE" "$E2E_DIR/lindenbrunn.state"
refused() {
  local file=$1 says=$2 status before=
  shift 2
  [ -f "$file" ] && before=$(sha256sum < "$file")
  run_desk --state "$file" "$@"
  e2e_wait_until "the desk to refuse $file" e2e_has_ended
  status=$(e2e_exit_status)
  [ "$status" = 2 ] || e2e_fail "$file: status $status, $(cat "$ERR")"
  grep -qF "$says" "$ERR" || e2e_fail "$file: said $(cat "$ERR")"
  grep -qF "$file" "$ERR" || e2e_fail "$file is not named: $(cat "$ERR")"
  [ -z "$before" ] || [ "$(sha256sum < "$file")" = "$before" ] || e2e_fail "$file was changed"
  [ ! -e "$file.lock" ] || e2e_fail "$file got a lock file beside it"
  [ -z "$(e2e_text 1 1 10 | tr -d ' ')" ] || e2e_fail "$file: the desk was drawn"
}
refused "$E2E_DIR/lindenbrunn.state" "the states of station 'Bahnhof Lindenbrunn', not of 'talheim.toml'" \
  --layout "$LAYOUTS/talheim.toml"
refused "$E2E_DIR/other-program" ":1:1: not a state file: this is not a state file of the desk"
refused "$E2E_DIR/cut" ":4:1: not a state file: the file ends before its last line"
refused "$E2E_DIR/large" "is larger than a state file can be (64 KiB)"
refused "$E2E_DIR/fifo" "is a FIFO"
refused "$E2E_DIR/folder" "is a folder"
# The state file's lock cannot be the trace: closed in the desk, it would end the claim.
run_desk --state "$STATE" --trace "$STATE.lock"
e2e_wait_until "the desk to refuse the trace" e2e_has_ended
[ "$(e2e_exit_status)" = 2 ] && grep -qF "it is the state file's lock" "$ERR" ||
  e2e_fail "a trace into the lock file: status $(e2e_exit_status), $(cat "$ERR")"
for clash in --check-layout --print-layout; do
  status=0
  if [ "$clash" = --check-layout ]; then
    "$E2E_DESK" --check-layout "$LAYOUTS/talheim.toml" --state "$STATE" > /dev/null 2> "$ERR" || status=$?
  else
    "$E2E_DESK" --print-layout --state "$STATE" > /dev/null 2> "$ERR" || status=$?
  fi
  [ "$status" = 2 ] && grep -qF "cannot be given together" "$ERR" ||
    e2e_fail "$clash with --state: status $status, $(cat "$ERR")"
done
echo "PASS: a missing state file is made at the first command and taken over next time; another"
echo "      station's, another program's, a cut, a large one, a FIFO and a folder are refused"
echo "      untouched (status 2); a second desk is refused naming the first (68)"
