// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct Desk;

void EmergencyHalt(Desk& desk);    ///< F1
void ResumeOperation(Desk& desk);  ///< F2
/// F10, a quit signal or the terminal gone; never returns. Ends with status 0, or 57 when STOP
/// or the switch-off could not be sent (the reason is in Desk::wayOutNotes).
void QuitDesk(Desk& desk);

/// The desk is about to leave the layout unattended: STOP and, with a solenoid on, the
/// switch-off, each with one more attempt and all within a second, whatever the line does.
/// Notes in Desk::wayOutNotes what did not reach the line; returns whether everything did.
bool StopAndSwitchOffBeforeTheEnd(Desk& desk);
