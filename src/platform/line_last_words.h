// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

/// What the line to the interface must still get when the program dies of a fault: the rest of
/// a command that went out half, STOP, and the switch-off while a solenoid may be energised.
/// Kept ready from the bytes that really left, so that a signal handler can send it with
/// nothing but write and poll.
namespace line_last_words {

/// The descriptor of the line, -1 while there is none.
void SetLine(int fd);
/// `sent` left for the line, `unsent` of the same write did not (a time-out, a lost line).
void Note(std::span<const uint8_t> sent, std::span<const uint8_t> unsent = {});
/// The bytes the handler would send now.
std::span<const uint8_t> Pending();
/// Sends Pending() once, within about half a second whatever the line does. Async-signal-safe,
/// for the fault handler; also the way out of an exception nobody expected.
void Send();
/// Forgets everything noted; for tests.
void Reset();

}  // namespace line_last_words
