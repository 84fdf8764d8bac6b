#pragma once

#include <cstdint>

/// Pulse end time values that are not clock readings.
inline constexpr float kNoPulsePending = 0.0f;
inline constexpr float kNoTimedEnd = -1.0f;

/// The pulse end time of a solenoid energised at clock reading `now`. `pulseLength` 0 is the
/// standard pulse of 0.15 s, a positive value a pulse of that many milliseconds, and a negative
/// value a pulse without a timed end (kNoTimedEnd): the next command does not wait for it and
/// the next tick switches it off. An end past midnight is kept above 86400, never wrapped to 0,
/// which would read as no pulse pending.
float PulseEndTime(float now, int16_t pulseLength);

/// True once the timed pulse ending at `end` is over at clock reading `now`, measured across
/// midnight. An end further ahead than any pulse can last means the clock was set back meanwhile;
/// that pulse counts as over too, so no wait and no energised solenoid outlasts the longest pulse.
bool TimedPulseOver(float end, float now);
