// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LinkDesk;

/// Marks a slot whose byte the line never got, right before the number (three digits at most,
/// so there is always room). A glyph, not a colour: the last picture stays on the terminal as
/// plain text.
inline constexpr uint8_t kUnsentMark = '!';
/// The monitor's ring on row 25: slots of four columns from column 1 to 72; the slot at 69
/// also blanks 73 to 76.
inline constexpr int kMonitorSlots = 18;

/// Writes one byte at the next monitor slot of row 25, right-aligned in four columns, blanks
/// the following four and moves to the next of the kMonitorSlots slots. Returns the echo's number
/// (see UnsentEchoes); with the interface switch on, the byte waits for the line from now on.
uint64_t EchoByte(LinkDesk& desk, uint8_t byte);
/// Marks every slot that still shows a byte which never reached the line (kUnsentMark), so that
/// the monitor does not show it as sent; the cursor stays where it is.
void MarkUnsentEchoes(LinkDesk& desk);
