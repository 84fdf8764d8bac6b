// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

/// Puts the terminal back as it was before curses took it on the ways out that bypass the normal
/// shutdown: a fault and std::terminate. A terminal left in raw mode, without a cursor and on
/// the alternate screen is the worst first impression the desk could make. A real fault (and
/// abort) first gives the line its last words (line_last_words), then the terminal is restored
/// and the program dies of the signal. A fault signal sent by another process is no fault: it
/// asks the desk to end, as SIGTERM does (quit_signals).
namespace terminal_guard {

/// Remembers the modes of the terminal on `fd` and installs the quit signals, the fault and
/// terminate handlers. Call before curses starts, so that curses does not put its own handlers
/// in their place. `fd` -1: there is no terminal to restore (the simulator's --log), only the
/// fault signals sent from outside to take as quit requests.
void Install(int fd);
/// From now on a way out restores the modes and writes `leaveSequence` (what ends curses'
/// screen: attributes off, cursor on, keypad off, alternate screen off) to the terminal.
void Arm(const std::string& leaveSequence);
/// True once after a quit signal arrived while armed: the desk should end as F10 ends it.
bool TakeQuitRequest();
/// True while a quit request waits to be taken.
bool QuitRequested();
/// The normal shutdown has restored the terminal; the terminal restore stands down (the line's
/// last words stay ready until the program ends).
void Disarm();

}  // namespace terminal_guard
