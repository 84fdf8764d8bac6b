// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct DeskCore;

/// Serves events until the running flag reads 1: ends at once while the desk runs, and during an
/// emergency halt only when F2 lifts it.
void RunningFlagWait(DeskCore& desk);

/// Serves events until `seconds` have passed since the start, measured on the steady clock, so
/// it ends after `seconds` across midnight and when the time of day is set. It ends as the clock
/// reaches its end, not a moment later.
void ClockPause(DeskCore& desk, float seconds);

/// Shows the screen and gives up the processor until a key press, the next tick, the notice of
/// an unfinished terminal string falling due, or the steady clock reaching `deadline`.
void IdleUntil(DeskCore& desk, double deadline);

/// Shows the screen and gives up the processor until a key press, the next tick, or at most
/// `maxSeconds` from now.
void Idle(DeskCore& desk, double maxSeconds);
