// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/console.h"
#include "core/desk_probe.h"
#include "core/events.h"
#include "core/flight_recorder.h"
#include "core/keyboard.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "core/tick_timer.h"
#include "core/unfinished_string_notice.h"

/// What the event model calls above itself without knowing who answers: bound once, when the
/// desk is put together, so that even start-up's first service point has them.
struct CoreHooks {
  /// At every service point, after the keys are read: acts on a hang-up of the line that the
  /// wait for a key has seen, which may start the line's recovery.
  std::function<void()> checkForHangUp;
  /// The line's recovery reports what the line does, and the desk's halt acts on it: the line
  /// stopped taking commands (`gone`: the device went away, not only slow), told at the fault
  /// and again at every attempt that fails.
  std::function<void(bool gone)> lineFailed;
  /// Between two attempts on a line that does not answer, while no event may be served: ends
  /// the desk (never returns) when F10 or a quit was asked for meanwhile.
  std::function<void()> lineAwaited;
  /// The line took its STOP again.
  std::function<void()> lineBack;
  /// The control area (from 1) whose elements the solenoid commands now switch, named in their
  /// trace lines; 0 for a station of one area, whose lines name none.
  std::function<int()> tracedArea;
  /// Draws the unfinished-string notice when it falls due, or takes it away (`shown` false)
  /// when the string has ended; the core decides when (`UnfinishedStringNotice`).
  std::function<void(bool shown)> drawStringNotice;
};

/// The event model's share of a desk: the terminal seam and the screen model, the events and
/// their service, the keys, the tick, the running flag, the flight recorder and the hooks.
/// Everything the service points, the waits and the keyboard need, and nothing of the folders
/// above, which add their own state to it.
struct DeskCore {
  DeskCore(Terminal& platform, Settings chosen) : terminal(platform), settings(std::move(chosen)) {}
  DeskCore(const DeskCore&) = delete;
  DeskCore& operator=(const DeskCore&) = delete;

  Terminal& terminal;
  /// Fixed before start-up; every folder reads its own switches in it.
  const Settings settings;

  Console console;
  EventService events;
  KeyboardBuffer keyboard;
  /// Tells the operator when the terminal's input is held in an unfinished string.
  UnfinishedStringNotice stringNotice;
  TickTimer tick;
  /// 1 = normal operation, 0 = emergency halt in force.
  int16_t runningFlag = 0;
  /// True once start-up has switched all key events on (F1 is on from its second GO).
  bool started = false;
  /// Watches the desk for the fuzzer and the soak; nullptr in the shipped desk.
  DeskProbe* probe = nullptr;
  /// What went out and why; records nothing unless a trace was asked for.
  FlightRecorder trace;
  CoreHooks hooks;
};
