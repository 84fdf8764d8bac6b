// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/solenoid_switch_off.h"

#include "core/service_point.h"
#include "layout/accessory_switching.h"
#include "layout/layout_desk.h"
#include "layout/pulse_timing.h"

// A solenoid left energised burns out, so the tick switches it off as soon as its pulse is
// over: at once for a pulse without a timed end, and at the first tick after a timed end. A
// timed pulse still running is left alone, since a solenoid needs its full pulse to throw; with
// no pulse pending nothing is sent.
void EndSolenoidPulse(LayoutDesk& desk) {
  ServeEvents(desk);
  const float end = desk.layout.pulseEndTime;
  if (end == kNoPulsePending) return;
  if (end == kNoTimedEnd || desk.terminal.steadySeconds() >= desk.layout.pulseSteadyEnd) {
    SendAccessoryCommand(desk, 0, "Aus", -1);
  }
}

namespace {
bool SolenoidMayBeEnergised(const LayoutDesk& desk) {
  return desk.layout.pulseEndTime != kNoPulsePending || desk.layout.solenoidCommandGoingOut;
}
}  // namespace

std::optional<int16_t> EnergisedAccessory(const LayoutDesk& desk) {
  if (!SolenoidMayBeEnergised(desk)) return std::nullopt;
  return desk.layout.energisedAccessory;
}

void SwitchOffEnergisedSolenoid(LayoutDesk& desk) {
  if (!SolenoidMayBeEnergised(desk)) return;
  SendAccessoryCommand(desk, 0, "Aus", -1);
}
