// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

/// Pulse end time values that are not clock readings.
inline constexpr float kNoPulsePending = 0.0f;
inline constexpr float kNoTimedEnd = -1.0f;

/// How long the pulse of a solenoid command with `pulseLength` lasts, in seconds: 0 is the
/// standard pulse of 0.15 s, a positive value that many milliseconds; a negative value has no
/// timed end (the next command does not wait for it and the next tick switches it off).
std::optional<double> PulseSeconds(int16_t pulseLength);

/// The pulse end time of a solenoid energised at clock reading `now`: the reading at which it
/// is over, or kNoTimedEnd. An end past midnight is kept above 86400, never wrapped to 0, which
/// would read as no pulse pending.
float PulseEndTime(float now, int16_t pulseLength);

/// True while the pulse end time names a timed pulse, over or not.
bool TimedPulsePending(float pulseEndTime);
