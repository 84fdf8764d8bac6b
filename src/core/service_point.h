// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct DeskCore;

/// A service point: detects what has happened and serves at most one ready event. Every
/// procedure calls it before each of its steps and on every pass of every wait.
void ServeEvents(DeskCore& desk);

/// Adds or removes one hold on the tick event; the tick is served only while no hold is in force.
void HoldTick(DeskCore& desk);
void ReleaseTick(DeskCore& desk);

/// Holds the tick for the lifetime of the guard.
class TickHold {
 public:
  explicit TickHold(DeskCore& desk);
  ~TickHold();
  TickHold(const TickHold&) = delete;
  TickHold& operator=(const TickHold&) = delete;

 private:
  DeskCore& desk_;
};
