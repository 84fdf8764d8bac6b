// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct LinkDesk;

/// The desk ends and leaves its last picture on the terminal, where the operator reads what it
/// did: the picture must claim nothing that did not go out. So every byte the monitor still
/// shows that never reached the line is marked (MarkUnsentEchoes), and when the way out could
/// not deliver its STOP or the switch-off of a solenoid, the row under the halt message says so.
void ShowWhatDidNotGoOut(LinkDesk& desk, bool stopUndelivered, bool switchOffUndelivered);
