// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/pulse_timing.h"

namespace {
// Turns a pulse length into a duration and an end reading, with the sign choosing between timed
// and untimed.
constexpr double kStandardPulse = 0.15;
constexpr double kMillisecond = 0.001;
}  // namespace

std::optional<double> PulseSeconds(int16_t pulseLength) {
  if (pulseLength < 0) return std::nullopt;
  if (pulseLength == 0) return kStandardPulse;
  return pulseLength * kMillisecond;
}

float PulseEndTime(float now, int16_t pulseLength) {
  const std::optional<double> seconds = PulseSeconds(pulseLength);
  if (!seconds) return kNoTimedEnd;
  return now + static_cast<float>(*seconds);
}

bool TimedPulsePending(float pulseEndTime) {
  // Exact comparison works because both markers are stored as constants, not computed.
  return pulseEndTime != kNoPulsePending && pulseEndTime != kNoTimedEnd;
}
