#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A simulator killed with SIGKILL leaves its link, and the kernel hands its pseudo-terminal
# number to the next program that asks for one. That program's terminal is not the line: the
# desk, retrying the unchanged link every half second, must write nothing into it and change
# none of its settings, however long it waits, and say why on its notice. The simulator started
# again renews the link, and the desk's first command on the new line is STOP.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
e2e_init "$@"
source "$(dirname "${BASH_SOURCE[0]}")/sim_lib.sh" || exit 1
command -v python3 > /dev/null || { echo "SKIP: no python3 to take the number"; exit 77; }

SIM_OUT="$E2E_DIR/record.jsonl"
count_is() { [ "$(grep -cF "$1" "$SIM_OUT" 2> /dev/null)" = "$2" ]; }
sim_start
E2E_STDERR="$E2E_DIR/desk.err" e2e_start_desk --interface "$SIM_LINK" --trace "$E2E_DIR/trace"
e2e_wait_until "GO twice on the simulator" count_is '"command": "go"' 2

# The stranger: asks for pseudo-terminals until it has the killed simulator's number, then
# notes its settings, everything that reaches it for three seconds, and its settings again.
cat > "$E2E_DIR/stranger.py" << 'PY'
import os, sys, termios, time
wanted, report = sys.argv[1], sys.argv[2]
held = []
deadline = time.monotonic() + 10
while time.monotonic() < deadline:
    master, follower = os.openpty()
    if os.ttyname(follower) == wanted:
        break
    held.append((master, follower))
    if len(held) > 32:
        for fds in held:
            os.close(fds[0]); os.close(fds[1])
        held = []
        time.sleep(0.01)
else:
    open(report, "w").write("not taken\n")
    sys.exit(0)
for fds in held:
    os.close(fds[0]); os.close(fds[1])
os.set_blocking(master, False)
open(report + ".taken", "w").write("taken\n")
before = termios.tcgetattr(follower)
received = b""
end = time.monotonic() + 3
while time.monotonic() < end:
    try:
        received += os.read(master, 256)
    except BlockingIOError:
        time.sleep(0.01)
after = termios.tcgetattr(follower)
open(report, "w").write("bytes=%d same=%d\n" % (len(received), before == after))
time.sleep(60)
PY

old=$(readlink "$SIM_LINK")
kill -KILL "$SIM_PID"
e2e_wait_until "the simulator killed" sim_ended
python3 "$E2E_DIR/stranger.py" "$old" "$E2E_DIR/stranger" &
e2e_reap $!
e2e_wait_until "the halt once the line is lost" e2e_text_is 20 33 " n o t h a l t "
e2e_wait_until "the stranger's report" test -s "$E2E_DIR/stranger"
if grep -qx "not taken" "$E2E_DIR/stranger"; then
  echo "SKIP: another program took $old first"
  exit 77
fi
grep -qx "bytes=0 same=1" "$E2E_DIR/stranger" ||
  e2e_fail "the desk touched the stranger's terminal at $old: $(cat "$E2E_DIR/stranger")"
e2e_text_is 24 23 "Am Link liegt ein fremdes Terminal." ||
  e2e_fail "the notice does not say why: $(e2e_text 24 21 40)"
e2e_has_ended && e2e_fail "the desk ended instead of waiting for its line"
grep -F '"event": "line-refused"' "$E2E_DIR/trace" | grep -qF "its link has not been renewed" ||
  e2e_fail "the trace does not say why: $(grep -F line- "$E2E_DIR/trace")"

# Started again, the simulator renews the link: STOP first on the new line, the notice goes.
rm -f "$SIM_OUT"
sim_start
first_is_stop() { head -n 1 "$SIM_OUT" 2> /dev/null | grep -qF '"command": "stop"'; }
e2e_wait_until "STOP first on the new simulator" first_is_stop
e2e_wait_until "the notice gone" e2e_text_is 24 21 "$(printf '%40s' '')"
e2e_send_keys F10
e2e_wait_until "the desk to end" e2e_has_ended
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "exit status $(e2e_exit_status), not 0"
echo "PASS: a stranger with the killed simulator's number gets nothing; the renewed link gets STOP first"
