// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tick.h"

#include <cstdint>

#include "core/desk.h"
#include "core/service_point.h"
#include "layout/accessories.h"
#include "link/line_watch.h"
#include "loco/momentum.h"

// Does the once-a-second work with the solenoid switch-off ahead of the momentum scan's speed
// commands.
void OneSecondTick(Desk& desk) {
  ServeEvents(desk);
  LookAtLine(desk);
  ServeEvents(desk);
  EndSolenoidPulse(desk);
  ServeEvents(desk);
  // Set afresh on each tick, so an unspent rest does not carry over.
  int16_t budget = 3;
  ServeEvents(desk);
  MomentumScan(desk, budget);
}
