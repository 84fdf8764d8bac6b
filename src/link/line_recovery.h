// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "link/serial_line.h"

struct LinkDesk;

/// Performs a step on the interface channel, an open or a write that tells how it ended. On a
/// time-out it shows the halt message, sets the running flag to 0 and, once the line answers,
/// sends STOP on it and performs the step again. When the line is lost it does the same, but
/// first closes the channel and reopens it every half second until the device answers. What the
/// line is owed (`LinkState::unsentTail`: the rest of a write that went out in part) goes before
/// the STOP, so that the STOP does not become the partner of a half-sent command's first byte.
/// The halt is the desk's: the fault, the waits and the line's return are reported through the
/// core's hooks. No event is served meanwhile (F1 and F2 are
/// remembered), but F10 and the quit signals end the desk between two attempts, during start-up
/// too. Once the line was found gone, F2 is dropped instead until it answers: only F2 pressed
/// after that lifts the halt. While the desk is ending, nothing is retried.
void RepeatUntilLineAnswers(LinkDesk& desk, const std::function<LineResult()>& step);
