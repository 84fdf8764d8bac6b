#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# How long after its command reached the line a changed state is in the --state file (the goal:
# at most half a second). The desk runs in a pseudo-terminal of its own, a second pseudo-terminal
# pair is its interface; each solenoid command is time-stamped as it arrives there, and the file
# is watched for the rename that replaces it. One figure a line, "name: value unit".
#
# Usage: bench/state_file_bench.py [DESK] [PRESSES]   (default: build/stellpult, 40)
import os
import pty
import select
import signal
import statistics
import sys
import tempfile
import termios
import time
import tty

desk = sys.argv[1] if len(sys.argv) > 1 else "build/stellpult"
presses = int(sys.argv[2]) if len(sys.argv) > 2 else 40
work = tempfile.mkdtemp(prefix="stellpult-state-bench.")
state = os.path.join(work, "bench.state")

line_master, line_slave = pty.openpty()
tty.setraw(line_slave)
line_name = os.ttyname(line_slave)
pid, terminal = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm"
    os.execv(desk, [desk, "--interface", line_name, "--state", state])
os.set_blocking(line_master, False)
termios.tcsetwinsize(terminal, (25, 80))


def drain(fd):
    try:
        return os.read(fd, 65536)
    except (BlockingIOError, OSError):
        return b""


def inode():
    try:
        return os.stat(state).st_ino
    except FileNotFoundError:
        return None


def await_command(deadline):
    """The moment a solenoid command (33 or 34, then its address) arrives on the line."""
    seen = b""
    while time.monotonic() < deadline:
        drain(terminal)
        ready, _, _ = select.select([line_master], [], [], 0.01)
        if ready:
            now = time.monotonic()
            seen += drain(line_master)
            if b"\x21" in seen or b"\x22" in seen:
                return now
    raise SystemExit("no solenoid command on the line")


def await_rename(before, deadline):
    while time.monotonic() < deadline:
        if inode() != before:
            return time.monotonic()
        time.sleep(0.0002)
    raise SystemExit("the state file was not replaced")


delays = []
try:
    time.sleep(1.0)  # start-up: GO twice
    drain(line_master)
    for _ in range(presses):
        before = inode()
        os.write(terminal, b"1")
        sent = await_command(time.monotonic() + 5)
        renamed = await_rename(before, time.monotonic() + 5)
        delays.append(renamed - sent)
        time.sleep(0.3)  # the pulse and its switch-off
        drain(line_master)
finally:
    os.write(terminal, b"\x1b[21~")  # F10
    time.sleep(0.5)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    for name in os.listdir(work):
        os.unlink(os.path.join(work, name))
    os.rmdir(work)

delays.sort()
print(f"state file replaced after its command, median: {statistics.median(delays) * 1e3:.2f} ms")
print(f"state file replaced after its command, p99: {delays[int(0.99 * (len(delays) - 1))] * 1e3:.2f} ms")
print(f"state file replaced after its command, max: {delays[-1] * 1e3:.2f} ms (goal: 500 ms)")
