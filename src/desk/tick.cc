// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/tick.h"

#include <cstdint>

#include "core/service_point.h"
#include "desk/desk.h"
#include "layout/remembered_layout.h"
#include "layout/solenoid_switch_off.h"
#include "link/line_watch.h"
#include "loco/momentum_scan.h"

// Checks the line's answers first and leaves the momentum scan to last, with the solenoid
// switch-off and the remembered states in between.
void OneSecondTick(Desk& desk) {
  ServeEvents(desk);
  CheckLineAnswers(desk);
  ServeEvents(desk);
  EndSolenoidPulse(desk);
  KeepRememberedStates(desk);
  ServeEvents(desk);
  // The budget starts at 3 on every tick; nothing unspent carries over.
  int16_t budget = 3;
  ServeEvents(desk);
  MomentumScan(desk, budget);
}
