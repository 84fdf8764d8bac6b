// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Desk;

/// Start-up steps 1 to 14: screen, tables, desk picture, interface reset, selections, events.
void StartUp(Desk& desk);
/// One pass of the main loop: service point, keyboard poll, dispatch. Returns false when no key
/// was waiting.
bool MainLoopPass(Desk& desk);
/// Start-up, then the main loop until F10 or an error end; returns the exit status.
int RunDesk(Desk& desk);
