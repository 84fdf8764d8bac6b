// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/momentum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/errors.h"
#include "core/service_point.h"
#include "link/commands.h"
#include "loco/loco_desk.h"
#include "loco/speed_command.h"
#include "loco/speed_steps.h"

namespace {

constexpr float kDay = 86400.0f;
// The amount wraps at this many speed-value units, so a long gap between two updates moves the
// value by the remainder only.
constexpr long long kAmountWrap = 10000;

/// Seconds from the previous reading to `now`. The clock restarts at 0 at midnight, so a
/// reading below the previous one was taken on the next day.
float SecondsSince(float previous, float now) {
  const float elapsed = now - previous;
  return elapsed < 0 ? elapsed + kDay : elapsed;
}

/// valueRate x elapsed, rounded halves to even, wrapped. Never negative: momentum only ever
/// brings the value down toward its target, so a negative rate moves nothing.
int Amount(int16_t valueRate, float elapsed) {
  // A full day at the highest rate does not fit 32 bits; the wrap makes the width irrelevant.
  const long long rounded = std::llrint(static_cast<double>(valueRate) * elapsed);
  return static_cast<int>(std::max(rounded % kAmountWrap, 0LL));
}

/// The step of a speed value, limited to the driving steps. A value below 0 has no driving
/// step: it stands like 0, since its formula steps (2 for -1, below 0 further down) would set a
/// standing locomotive moving or could not be sent at all.
int16_t StepForValue(const LocoRecord& record) {
  if (record.speedValue <= 0) return 0;
  // 32-bit: the product of two 16-bit fields cannot overflow here.
  const int product = record.stepFactor * record.speedValue;
  const double step = record.baseStep + std::floor(product / 1000.0);
  return static_cast<int16_t>(std::clamp(step, 0.0, static_cast<double>(kTopSpeedStep)));
}

/// Halves to even; raises error 6 for a value that does not fit 16 bits (NaN included).
int16_t RoundToInt16(float value) {
  const float rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<int16_t>::min() &&
        rounded <= std::numeric_limits<int16_t>::max())) {
    RaiseError(error::kOverflow, ErrorModule::kLoco, 0, "target outside 16 bits");
  }
  return static_cast<int16_t>(rounded);
}

}  // namespace

void UpdateMomentum(LocoDesk& desk, LocoRecord& record) {
  ServeEvents(desk);
  const float previous = record.updateTime;
  const float now = desk.terminal.timeOfDay();
  record.updateTime = now;
  ServeEvents(desk);
  const int amount = Amount(record.valueRate, SecondsSince(previous, now));
  ServeEvents(desk);
  // Only a value above its target moves, and never past it; one below stays where it is.
  if (record.speedValue > record.targetValue) {
    record.speedValue =
        static_cast<int16_t>(std::max(record.speedValue - amount, int{record.targetValue}));
  }
  ServeEvents(desk);
  record.speedStep = StepForValue(record);
}

void SetMomentum(LocoDesk& desk, int16_t address, int16_t value) {
  ServeEvents(desk);
  RequireLocoAddress(address);
  LocoRecord& record = desk.loco.records[address];
  ServeEvents(desk);
  record.targetValue = value;
  record.speedValue = value;
  ServeEvents(desk);
  UpdateMomentum(desk, record);
  ServeEvents(desk);
  SendSpeedCommand(desk, address);
}

void SetMomentumTarget(LocoDesk& desk, float address, float target) {
  ServeEvents(desk);
  // Written so that NaN fails as well.
  if (!(address >= 1.0f && address <= 80.0f)) {
    RaiseError(error::kOutOfRange, ErrorModule::kLoco, 0, "momentum address outside 1 to 80");
  }
  const int16_t targetValue = RoundToInt16(target);
  ServeEvents(desk);
  LocoRecord& record = desk.loco.records[static_cast<int>(std::nearbyint(address))];
  ServeEvents(desk);
  record.updateTime = desk.terminal.timeOfDay();
  ServeEvents(desk);
  record.targetValue = targetValue;
}
