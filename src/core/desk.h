// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "layout/layout_state.h"
#include "link/link_state.h"
#include "link/serial_line.h"
#include "link/traced_line.h"
#include "loco/loco_table.h"
#include "screen/tables.h"

/// The whole state of one desk: what the program keeps globally, gathered in one place so a
/// test can make a fresh desk on a fake platform.
struct Desk : DeskCore {
  /// Binds the core's hooks to this desk.
  Desk(Terminal& terminal, SerialLine& device, Settings settings);

  /// The device as the desk writes it, with the commands that complete on it traced.
  TracedLine tracedLine;
  SerialLine& line;

  /// Why an error end ended the desk, in plain words for the shell (the desk's own error line
  /// names only the error number's text).
  std::string errorReason;
  /// What the way out could not do (STOP or the switch-off not delivered), one line each.
  std::vector<std::string> wayOutNotes;

  Tables tables;
  LinkState link;
  LocoState loco;
  LayoutState layout;
};
