// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/desk_probe.h"
#include "core/events.h"
#include "core/flight_recorder.h"
#include "core/keyboard.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "core/tick_timer.h"
#include "layout/layout_state.h"
#include "link/link_state.h"
#include "link/serial_line.h"
#include "link/traced_line.h"
#include "loco/loco_table.h"
#include "screen/tables.h"

/// The whole state of one desk: what the program keeps globally, gathered in one place so a
/// test can make a fresh desk on a fake platform.
struct Desk {
  Desk(Terminal& platform, SerialLine& device, Settings chosen)
      : terminal(platform), tracedLine(*this, device), line(tracedLine), settings(chosen) {}

  Terminal& terminal;
  /// The device as the desk writes it, with the commands that complete on it traced.
  TracedLine tracedLine;
  SerialLine& line;
  const Settings settings;

  Console console;
  EventService events;
  KeyboardBuffer keyboard;
  TickTimer tick;
  /// 1 = normal operation, 0 = emergency halt in force.
  int16_t runningFlag = 0;
  /// True once start-up has switched the key events on.
  bool started = false;
  /// Why an error end ended the desk, in plain words for the shell (the desk's own error line
  /// names only the error number's text).
  std::string errorReason;
  /// What the way out could not do (STOP or the switch-off not delivered), one line each.
  std::vector<std::string> wayOutNotes;
  /// Watches the desk for the fuzzer and the soak; nullptr in the shipped desk.
  DeskProbe* probe = nullptr;
  /// What went out and why; records nothing unless a trace was asked for.
  FlightRecorder trace;

  Tables tables;
  LinkState link;
  LocoState loco;
  LayoutState layout;
};
