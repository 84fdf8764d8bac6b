// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The one-second period of the tick event, on the steady clock.
struct TickTimer {
  bool running = false;
  double nextDue = 0;  ///< steady seconds at which the next tick falls due
};

struct DeskCore;

/// Restarts the period: the next tick falls one second from now.
void RestartTickPeriod(DeskCore& desk);
/// Marks the tick when it has fallen due; each tick falls due one second after the one before,
/// and ticks missed meanwhile are not piled up.
void DetectTick(DeskCore& desk);
