// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/waits.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/desk_core.h"
#include "core/service_point.h"

void IdleUntil(DeskCore& desk, double deadline) {
  if (desk.events.anyReady()) return;
  if (desk.tick.running && !desk.events.occurred(EventId::kTick)) {
    deadline = std::min(deadline, desk.tick.nextDue);
  }
  if (const std::optional<double> due = desk.stringNotice.dueAt(desk.terminal)) {
    deadline = std::min(deadline, *due);
  }
  desk.terminal.present(desk.console);
  desk.terminal.waitForKeyOrDeadline(deadline);
}

void Idle(DeskCore& desk, double maxSeconds) {
  if (desk.events.anyReady()) return;
  double deadline = std::numeric_limits<double>::infinity();
  if (maxSeconds < deadline) deadline = desk.terminal.steadySeconds() + maxSeconds;
  IdleUntil(desk, deadline);
}

void RunningFlagWait(DeskCore& desk) {
  for (;;) {
    ServeEvents(desk);
    if (desk.runningFlag == 1) {
      if (desk.probe) desk.probe->runningFlagPassed();
      return;
    }
    Idle(desk, std::numeric_limits<double>::infinity());
  }
}

void ClockPause(DeskCore& desk, float seconds) {
  // Timed on the steady clock: the time of day jumps at midnight, when daylight saving time
  // ends or when the system clock is set, and a pause must still end after its own length.
  const double end = desk.terminal.steadySeconds() + seconds;
  for (;;) {
    ServeEvents(desk);
    if (desk.terminal.steadySeconds() >= end) return;
    IdleUntil(desk, end);
  }
}
