// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Whether a session has a pseudo-terminal as its controlling terminal: a shell, a terminal
/// window, a tmux pane, an ssh or tmux client in one. Such a terminal is somebody's, in whatever
/// mode its program set it; a pseudo-terminal that no session has (the simulator's, a bridge
/// such as socat's) is a line.
enum class TerminalSession {
  kNone,     ///< no session has it
  kHeld,     ///< it is the controlling terminal of a session
  kUnknown,  ///< it could not be told (no process could be started for the question)
};

/// Asks the kernel about the pseudo-terminal follower open on `fd` (read and write): a child
/// process of a session of its own tries to take it as its controlling terminal, which the
/// kernel refuses for one that another session has. Nothing is set or written on a terminal
/// that a session has; one that none has is the child's for a moment and free again when it has
/// ended. Needs no privilege, and sees the sessions of every user (also those that /proc hides).
/// Only for pseudo-terminals: on a real serial line the child's end would hang the line up.
/// `errorNumber` is set to the reason of kUnknown.
TerminalSession FindTerminalSession(int fd, int& errorNumber);
