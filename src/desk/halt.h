// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct Desk;

void EmergencyHalt(Desk& desk);    ///< F1
void ResumeOperation(Desk& desk);  ///< F2
/// F10, a quit signal or the terminal gone; never returns. Ends with status 0, or 57 when STOP
/// or the switch-off could not be sent (the reason is in Desk::wayOutNotes).
void QuitDesk(Desk& desk);

/// The halt of a line that stopped taking commands (`gone`: the device went away): the message
/// and the running flag as at F1, the keys waiting dropped, but no STOP, which the line's
/// recovery sends once the line answers. While the line is gone, an F2 lifts nothing, then or
/// later. Told again at every failed attempt; only the first halts.
void HaltForTheLine(Desk& desk, bool gone);
/// While the desk waits for its line no event is served: F10, a quit signal or the terminal
/// gone (also during start-up) end the desk here, and this never returns then.
void QuitIfAskedWhileTheLineIsAwaited(Desk& desk);
/// The line took its STOP: the halt stays until F2, which acts again.
void EndTheLinesHalt(Desk& desk);

/// The desk is about to leave the layout unattended: STOP and, with a solenoid on, the
/// switch-off, each with one more attempt and all within a second, whatever the line does.
/// Notes in Desk::wayOutNotes what did not reach the line; returns whether everything did.
bool StopAndSwitchOffBeforeTheEnd(Desk& desk);
