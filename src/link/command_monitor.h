// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LinkDesk;

/// The look of a slot whose byte the line never got: white on red, which nothing else on the
/// desk is drawn in.
inline constexpr int8_t kUnsentForeground = 15;
inline constexpr int8_t kUnsentBackground = 4;

/// Writes one byte at the next monitor slot of row 25, right-aligned in four columns, blanks
/// the following four and moves to the next of the 18 slots. Returns the echo's number (see
/// UnsentEchoes); with the interface switch on, the byte waits for the line from now on.
uint64_t EchoByte(LinkDesk& desk, uint8_t byte);
/// Marks every slot that still shows a byte which never reached the line: it is written in white
/// on red, digits kept, so that the monitor does not show it as sent.
void MarkUnsentEchoes(LinkDesk& desk);
