#pragma once

#include <string>

/// Puts the terminal back as it was before curses took it on the ways out that bypass the normal
/// shutdown: a fatal signal and std::terminate. A terminal left in raw mode, without a cursor
/// and on the alternate screen is the worst first impression the desk could make.
namespace terminal_guard {

/// Remembers the modes of the terminal on `fd` and installs the signal and terminate handlers.
/// Call before curses starts, so that curses does not put its own handlers in their place.
void Install(int fd);
/// From now on a way out restores the modes and writes `leaveSequence` (what ends curses'
/// screen: attributes off, cursor on, keypad off, alternate screen off) to the terminal.
void Arm(const std::string& leaveSequence);
/// True once after SIGINT, SIGTERM or SIGHUP arrived while armed: the desk should end as F10
/// ends it. A second such signal restores the terminal and ends the program at once.
bool TakeQuitRequest();
/// True while a quit request waits to be taken.
bool QuitRequested();
/// The normal shutdown has restored the terminal; the handlers stand down.
void Disarm();

}  // namespace terminal_guard
