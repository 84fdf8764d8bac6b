#include "layout/pulse_timing.h"

#include <limits>

#include "core/waits.h"

namespace {
constexpr float kStandardPulse = 0.15f;
constexpr float kMillisecond = 0.001f;
// The longest timed pulse (32767 ms) with a second to spare for the clock's rounding.
constexpr float kLongestPulse = std::numeric_limits<int16_t>::max() * kMillisecond + 1.0f;
}  // namespace

float PulseEndTime(float now, int16_t pulseLength) {
  if (pulseLength < 0) return kNoTimedEnd;
  if (pulseLength == 0) return now + kStandardPulse;
  return now + pulseLength * kMillisecond;
}

bool TimedPulseOver(float end, float now) {
  return SecondsBetween(end, now) > 0.0f || SecondsBetween(now, end) > kLongestPulse;
}
