// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tick_timer.h"

#include <cmath>

#include "core/desk_core.h"

void RestartTickPeriod(DeskCore& desk) {
  desk.tick.running = true;
  desk.tick.nextDue = desk.terminal.steadySeconds() + 1.0;
}

void DetectTick(DeskCore& desk) {
  TickTimer& tick = desk.tick;
  if (!tick.running) return;
  const double now = desk.terminal.steadySeconds();
  if (now < tick.nextDue) return;
  desk.events.occur(EventId::kTick);
  // Keep the rhythm of the period; a tick that was missed is not piled up.
  tick.nextDue += std::floor(now - tick.nextDue) + 1.0;
}
