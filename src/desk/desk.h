// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "layout/layout_desk.h"
#include "link/serial_line.h"
#include "loco/loco_desk.h"

/// The whole state of one desk: what the program keeps globally, gathered in one place so a
/// test can make a fresh desk on a fake platform. Each folder's part of it is a base of its
/// own, so that a folder's code sees its own state and what lies below it, and nothing above.
struct Desk : LocoDesk, LayoutDesk {
  /// Binds the core's hooks and the locomotive panel's view to this desk.
  Desk(Terminal& terminal, SerialLine& device, Settings settings);

  /// Why an error end ended the desk, in plain words for the shell (the desk's own error line
  /// names only the error number's text).
  std::string errorReason;
  /// What the way out could not do (STOP or the switch-off not delivered), one line each.
  std::vector<std::string> wayOutNotes;
  /// The halt a line fault brought, from the fault until the line took its STOP again.
  struct LineHalt {
    bool inForce = false;
    /// While the line is gone, F2 lifts nothing.
    std::optional<EventRefused> resumeRefused;
  };
  LineHalt lineHalt;
};
