#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The trace on a disk that is full: the desk drives on and the line gets every command as
# without a trace; once there is room again the trace says how many lines it lost, and stays
# one whole JSON object per line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
if ! command -v jq > /dev/null; then
  echo "SKIP: jq is not installed (Debian package jq; scripts/ensure-packages.sh --tests)"
  exit 77
fi

DISK="$E2E_DIR/disk"
mkdir "$DISK"
# One page of room: a few lines fill it.
if ! mount -t tmpfs -o size=4k,mode=0700 tmpfs "$DISK" 2> /dev/null; then
  echo "SKIP: cannot mount a small tmpfs here (needs root)"
  exit 77
fi
# errexit off first: a failing (exit) in the trap would skip the cleanup.
trap 'status=$?; set +e; umount "$DISK" 2> /dev/null; (exit $status); e2e_cleanup' EXIT
TRACE="$DISK/trace.jsonl"
fail() {
  echo "--- trace:" >&2
  cat "$TRACE" >&2 || true
  e2e_fail "$@"
}
dd if=/dev/zero of="$DISK/filler" bs=1024 2> /dev/null || true

e2e_start_line
e2e_start_desk --interface "$E2E_LINE" --trace "$TRACE"
e2e_wait_until "GO twice" e2e_line_bytes_are "96 96 96 96"
e2e_send_keys X X
e2e_wait_until "two speed commands on a full disk" e2e_line_bytes_are "96 96 96 96 1 5 2 5"
[ ! -s "$TRACE" ] || fail "the trace was written on a full disk"

rm "$DISK/filler"
e2e_send_keys Y
e2e_wait_until "a speed command once there is room" \
  e2e_line_bytes_are "96 96 96 96 1 5 2 5 1 5"
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || fail "the desk ended with $(e2e_exit_status)"
e2e_wait_until "STOP after F10" e2e_line_bytes_are "96 96 96 96 1 5 2 5 1 5 97 97"

jq -e . "$TRACE" > /dev/null || fail "the trace is not whole JSON objects, one per line"
# start, GO, GO, resume and the two commands of X were lost.
lost=$(jq -s -c '[.[] | select(.event == "trace-lost") | .lines]' "$TRACE")
[ "$lost" = "[6]" ] || fail "trace-lost: $lost"
[ "$(jq -s -r 'map(.event // .cause) | join(" ")' "$TRACE")" = \
  "trace-lost key Y quit halt end" ] || fail "what the trace kept"
echo "PASS: a full disk costs trace lines and nothing else"
