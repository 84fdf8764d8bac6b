// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Every signal whose default would end the program, faults aside (terminal_guard tells a
/// real fault from one sent by `kill`), as a request to end cleanly: the desk ends as F10 ends
/// it, with STOP on the line, and the simulator closes its record. Each one makes the
/// descriptor below readable, so a wait that polls it wakes at once and never misses a signal
/// that came between its check and its wait. Job control from outside (TSTP, TTIN, TTOU) is
/// ignored, since a stopped desk would leave the trains running with nobody at the keys, and so
/// are PIPE and XFSZ: the write then fails and is handled where it happens.
namespace quit_signals {

/// Installs the handlers; calling it again changes nothing. A quit signal the caller chose to
/// ignore (nohup, a background job) stays ignored.
void Install();
/// Readable once a quit signal has arrived; -1 before Install.
int Descriptor();
bool Requested();
/// Marks a quit request as the handler of `signal` does; async-signal-safe, for the fault
/// handler that finds its signal sent from outside.
void RequestFromHandler(int signal);

}  // namespace quit_signals
